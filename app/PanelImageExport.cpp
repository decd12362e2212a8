#include "PanelImageExport.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "FileAccessUtils.h"
#include "ImageFileIO.h"
#include "ImportUtils.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <FreeImagePlus.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <ostream>

namespace {

const char* folderKey = "exportPanelAsImage";

bool writePicture(const Project& project, const std::shared_ptr<Panel>& panel, const Canvas& canvas,
                  PanelImageFormat format, const PanelImageOptions& options, const std::string& path,
                  std::string& error) {
    CanvasGLSettings settings;
    settings.resetSettings();
    settings.setWidth(canvas.width());
    settings.setHeight(canvas.height());
    settings.setTransparentBackground(format == PanelImageFormat::PNG && options.transparency);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &project, panel);
    if (!image) {
        error += "The panel could not be drawn.\n";
        return false;
    }
    // The renderer gives RGB(A) rows; FreeImage keeps BGR(A).
    // The swap is its own inverse.
    if (image->channels() == 4)
        image->bgraToRgba();
    else
        image->bgrToRgb();
    std::unique_ptr<fipImage> bitmap(image->toFreeImage());
    const int flags = format == PanelImageFormat::JPEG
                          ? PanelImageExportRules::jpegSaveFlags(options.jpegQuality, options.highQualityChroma)
                          : 0;
    const FREE_IMAGE_FORMAT fif = format == PanelImageFormat::JPEG ? FIF_JPEG : FIF_PNG;
    if (out) *out << "SAVE IMAGE: " << path << std::endl;
    // Written beside the target and moved into place, so a failed or short
    // write keeps the file that was there.
    const bool saved = bitmap && ImageFileIO::save(*bitmap, path, fif, flags);
    if (!saved) error += "Could not write '" + path + "'.\n";
    if (out) *out << "  Done: " << saved << std::endl;
    return saved;
}

bool writePsd(const Project& project, const Canvas& canvas, const PanelImageOptions& options, const std::string& path,
              std::string& error) {
    PSD::Settings settings;
    // The 3D stage layer never reaches the file; without one every layer
    // does (an empty list).
    if (const std::shared_ptr<Layer> stage = canvas.getStageLayer())
        for (const std::shared_ptr<Layer>& layer : canvas.getLayers())
            if (layer && layer != stage) settings.layerUuids.push_back(layer->uuid());
    settings.backgroundColorLayer = options.backgroundColorLayer;
    const auto background = PanelImageExportRules::psdBackground(project.settings()->canvasBackgroundColor());
    settings.backgroundColorRed = background[0];
    settings.backgroundColorGreen = background[1];
    settings.backgroundColorBlue = background[2];
    settings.cropLayers = options.cropToCanvas;
    if (out) *out << "SAVE PSD: " << path << std::endl;
    PSD psd;
    return psd.save(path, error, &canvas, settings);
}

} // namespace

bool QPanelImageOptionsDialogs::ask(PanelImageFormat format, PanelImageOptions& options, QWidget* parent) {
    QDialog dialog(parent);
    auto* layout = new QVBoxLayout(&dialog);
    QCheckBox* first = nullptr;
    QCheckBox* second = nullptr;
    QComboBox* quality = nullptr;
    const double qualities[] = {1.0, 0.75, 0.5, 0.25, 0.1};
    switch (format) {
        case PanelImageFormat::PNG:
            dialog.setWindowTitle(QDialog::tr("PNG Options"));
            first = new QCheckBox(QDialog::tr("Save Transparency (Alpha Channel)"));
            first->setChecked(options.transparency);
            break;
        case PanelImageFormat::JPEG:
            dialog.setWindowTitle(QDialog::tr("JPEG Options"));
            quality = new QComboBox;
            for (double q : qualities) quality->addItem(QString::number(int(q * 100)) + "%", q);
            quality->setCurrentIndex(std::max(0, quality->findData(options.jpegQuality)));
            layout->addWidget(quality);
            first = new QCheckBox(QDialog::tr("High Quality Chroma"));
            first->setChecked(options.highQualityChroma);
            break;
        case PanelImageFormat::PSD:
            dialog.setWindowTitle(QDialog::tr("PSD Options"));
            first = new QCheckBox(QDialog::tr("Crop Layers to Canvas"));
            first->setChecked(options.cropToCanvas);
            second = new QCheckBox(QDialog::tr("Background Colour Layer"));
            second->setChecked(options.backgroundColorLayer);
            break;
    }
    layout->addWidget(first);
    if (second) layout->addWidget(second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    switch (format) {
        case PanelImageFormat::PNG: options.transparency = first->isChecked(); break;
        case PanelImageFormat::JPEG:
            options.jpegQuality = quality->currentData().toDouble();
            options.highQualityChroma = first->isChecked();
            break;
        case PanelImageFormat::PSD:
            options.cropToCanvas = first->isChecked();
            options.backgroundColorLayer = second->isChecked();
            break;
    }
    return true;
}

namespace PanelImageExport {

bool write(const Project& project, const std::shared_ptr<Panel>& panel, PanelImageFormat format,
           const PanelImageOptions& options, const std::string& path, std::string& error) {
    const Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    if (!canvas) {
        error += "The panel has no canvas.\n";
        return false;
    }
    if (format == PanelImageFormat::PSD) return writePsd(project, *canvas, options, path, error);
    return writePicture(project, panel, *canvas, format, options, path, error);
}

bool exportCurrentPanel(Workspace& workspace, FileAccessUtils& files, PanelImageOptionsPresenter& options,
                        PanelImageFormat format, const QString& productName, const QString& documentsPath,
                        QWidget* parent) {
    workspace.completeTools(true);
    const std::shared_ptr<Panel> panel = workspace.panel();
    Application* app = Application::current();
    if (!panel || !app || !app->project()) return false;
    const Project& project = *app->project();
    if (ProjectPanelManager* manager = app->projectPanelManager()) {
        std::string ignored;
        manager->loadPanel(panel->uuid(), true, false, PanelLoadPriority::LoadAhead, ignored);
    }

    const QString start =
        PanelImageExportRules::proposedPath(QString::fromStdString(startFolder(folderKey, documentsPath.toStdString())),
                                            documentsPath, QString::fromStdString(panel->name()), format);
    const QString description = PanelImageExportRules::description(format);
    const QString title = productName + QDialog::tr(": Save ") + description;
    std::string chosen;
    if (!files.saveFile(start.toStdString(), chosen, PanelImageExportRules::extension(format).toStdString(),
                        description.toStdString(), title.toStdString()))
        return false;
    rememberFolder(folderKey, chosen);

    PanelImageOptions choices;
    if (!options.ask(format, choices, parent)) return false;
    std::string error;
    if (write(project, panel, format, choices, chosen, error)) return true;
    // Says what failed; the old file, if any, is still there.
    workspace.showMessage(2, (productName + QDialog::tr(": Save ") + description).toStdString(), error);
    return false;
}

} // namespace PanelImageExport
