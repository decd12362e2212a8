// The export end-to-end test's hands into the libraries: a project whose
// panels carry the given names and a coloured block each, and the picture
// the panel renderer draws of a saved panel, to compare exported files with.
//
//   QuillExportCheckTool make-project FOLDER NAME WIDTH HEIGHT PANEL...
//   QuillExportCheckTool panel-image PANEL.qmn OUT.png   (full image, opaque)
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Needs at least one name, because the first panel is made the current one at the end; main sees
// to that with its argument count. The names go into the panels only, while the files are numbered
// "1.qmn", "2.qmn" and so on.
int makeProject(const std::string& folder, const std::string& name, int width, int height,
                const std::vector<std::string>& names) {
    std::filesystem::create_directories(folder + "/Panels");
    Project project(width, height);
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    project.setPanelFilePath("Panels");
    int i = 0;
    for (const std::string& panelName : names) {
        auto panel = std::make_shared<Panel>(panelName, width, height, project.defaults());
        Canvas* canvas = panel->canvas(false);
        // A block of its own colour and place on each panel.
        std::vector<unsigned char> block(size_t(width / 4) * size_t(height / 4) * 4);
        for (size_t p = 0; p < block.size() / 4; ++p) {
            // The casts wrap at 256, so the colours do not simply rise or fall with i. Red is 240
            // for the fifth panel, and for the sixth 290 becomes 34.
            block[p * 4 + 0] = uint8_t(40 + 50 * i);
            block[p * 4 + 1] = uint8_t(200 - 30 * i);
            block[p * 4 + 2] = uint8_t(90 + 20 * i);
            block[p * 4 + 3] = 255;
        }
        // On a 640 by 360 canvas the block is 160 by 90 and starts at 80, 45. The third panel,
        // with i = 2, has it at 96, 53.
        canvas->getLayer(0)->setPixels(block.data(), width / 8 + i * 8, height / 8 + i * 4, width / 4, height / 4);
        canvas->getLayer(0)->generateBoundingBox();
        // The increment comes after the last use of i for colour and place, so those count from 0
        // and the file names from 1.
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + std::to_string(++i) + ".qmn");
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        project.panelPushBack(panel);
    }
    project.setCurrentPanelUuid(project.panels().front()->uuid(), true, false);
    std::string error;
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

int panelImage(const std::string& path, const std::string& out) {
    auto panel = std::make_shared<Panel>();
    panel->setCurrentFilePath(path);
    std::string error;
    if (!panel->loadHeader(error) || !panel->loadCanvas(error)) {
        std::cerr << "panel not read: " << error << "\n";
        return 1;
    }
    CanvasGLSettings settings;
    // The reset comes first so that the size set after it stands.
    settings.resetSettings();
    settings.setWidth(panel->canvas(false)->width());
    settings.setHeight(panel->canvas(false)->height());
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, nullptr, panel);
    if (!image) return 1;
    // QImage uses the renderer's buffer without copying it, so image must outlive picture. The row
    // length is given because the rows are packed: at width 10 they take 30 bytes, where QImage
    // would otherwise assume 32.
    const QImage picture(image->data, image->width, image->height, image->width * 3, QImage::Format_RGB888);
    return picture.save(QString::fromStdString(out)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Copied before QGuiApplication is built, since Qt removes the options it recognises from
    // argv.
    const std::vector<std::string> a(argv + 1, argv + argc);
    QGuiApplication app(argc, argv);
    if (a.size() >= 6 && a[0] == "make-project")
        return makeProject(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]), {a.begin() + 5, a.end()});
    if (a.size() == 3 && a[0] == "panel-image") return panelImage(a[1], a[2]);
    std::cerr << "usage: QuillExportCheckTool make-project FOLDER NAME WIDTH HEIGHT PANEL...\n"
                 "       QuillExportCheckTool panel-image PANEL.qmn OUT.png\n";
    return 2;
}
