/*
 * Saves the workspace's current panel as a PNG, JPEG or PSD file. exportCurrentPanel drives the
 * run: it finishes tool work, loads the panel, asks for a path and then for the format's options,
 * and hands both to write. From there PNG and JPEG are drawn into one flat picture and go through
 * savePicture, while PSD is built from the canvas's layers. The steps below report failure by
 * returning false and appending to a shared error string, which exportCurrentPanel shows once at
 * the end.
 */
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
#include "UI/Dialogs/QExportImageSettingsJPGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPNGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPSDDialog.h"
#include <QDialog>
#include <memory>
#include <utility>
#include <ostream>

namespace {

// One key for all three formats, so they share the last used folder.
const char* folderKey = "exportPanelAsImage";

// Draws the panel at the canvas's own pixel size and passes the result to savePicture. Nothing is
// written when drawing fails.
bool writePicture(const Project& project, const std::shared_ptr<Panel>& panel, const Canvas& canvas,
                  PanelImageFormat format, const PanelImageOptions& options, const std::string& path,
                  std::string& error) {
    CanvasGLSettings settings;
    settings.resetSettings();
    settings.setWidth(canvas.width());
    settings.setHeight(canvas.height());
    // Only PNG can ask for a transparent background; for JPEG the option is ignored here.
    settings.setTransparentBackground(format == PanelImageFormat::PNG && options.transparency);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &project, panel);
    if (!image) {
        error += "The panel could not be drawn.\n";
        return false;
    }
    // The quality and chroma choices matter to JPEG alone; PNG is saved with flags 0.
    const int flags = format == PanelImageFormat::JPEG
                          ? PanelImageExportRules::jpegSaveFlags(options.jpegQuality, options.highQualityChroma)
                          : 0;
    return PanelImageExport::savePicture(*image, format == PanelImageFormat::JPEG, flags,
                                         project.settings()->canvasBackgroundColor(), path, error);
}

// Works from the canvas's layers instead of a drawn picture, so no GL settings are needed.
bool writePsd(const Project& project, const Canvas& canvas, const PanelImageOptions& options, const std::string& path,
              std::string& error) {
    PSD::Settings settings;
    // The 3D stage layer never reaches the file; without one every layer
    // does (an empty list).
    if (const std::shared_ptr<Layer> stage = canvas.getStageLayer())
        for (const std::shared_ptr<Layer>& layer : canvas.getLayers())
            if (layer && layer != stage) settings.layerUuids.push_back(layer->uuid());
    settings.backgroundColorLayer = options.backgroundColorLayer;
    // The project's colour is passed on whether or not the background layer was asked for;
    // backgroundColorLayer carries that choice.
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

// Fills in only the options of the given format and leaves the rest as they came. False means the
// user cancelled, and options is then unchanged.
bool QPanelImageOptionsDialogs::ask(PanelImageFormat format, PanelImageOptions& options, QWidget* parent) {
    // Each dialog restores its choices from the settings and keeps them when
    // it closes.
    switch (format) {
        case PanelImageFormat::PNG: {
            QExportImageSettingsPNGDialog dialog(parent);
            if (dialog.exec() != QDialog::Accepted) return false;
            options.transparency = dialog.alphaChannel();
            return true;
        }
        case PanelImageFormat::JPEG: {
            QExportImageSettingsJPGDialog dialog(parent);
            if (dialog.exec() != QDialog::Accepted) return false;
            options.jpegQuality = dialog.quality();
            options.highQualityChroma = dialog.hiQualityChroma();
            return true;
        }
        case PanelImageFormat::PSD: {
            QExportImageSettingsPSDDialog dialog(parent);
            if (dialog.exec() != QDialog::Accepted) return false;
            options.cropToCanvas = dialog.cropLayers();
            options.backgroundColorLayer = dialog.backgroundColorLayer();
            return true;
        }
    }
    // Reached only for a value outside the three formats, which then counts as a cancel.
    return false;
}

namespace PanelImageExport {

// Swaps the colour order inside the caller's image, so after a direct save its pixels are no
// longer in the renderer's order. A picture that is flattened first stays untouched, as only the
// copy is swapped.
bool savePicture(SimpleImage& image, bool jpeg, int flags, const G3D::Color3& background, const std::string& path,
                 std::string& error) {
    // JPEG keeps no alpha: a transparent picture goes over the background.
    if (jpeg && image.channels() == 4) {
        SimpleImage flat(image.width, image.height, 3);
        if (!flat.data) {
            error += "Not enough memory to write '" + path + "'.\n";
            return false;
        }
        const float back[3] = {background.r * 255.0f, background.g * 255.0f, background.b * 255.0f};
        // Widened before multiplying: 50000 x 50000 pixels would overflow a 32-bit int.
        const size_t count = size_t(image.width) * size_t(image.height);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* s = image.data + i * 4;
            const float a = s[3] / 255.0f;
            // Straight alpha blend, with 0.5 added so the cast rounds to nearest. A value of 200
            // with alpha 128 over a background of 255 gives 100.4 + 127 + 0.5 = 227.9, stored as
            // 227.
            for (int c = 0; c < 3; ++c) flat.data[i * 3 + c] = uint8_t(s[c] * a + back[c] * (1.0f - a) + 0.5f);
        }
        // The copy has three channels, so the second call skips this branch and goes on to the
        // swap and the save.
        return savePicture(flat, jpeg, flags, background, path, error);
    }
    // The renderer gives RGB(A) rows; FreeImage keeps BGR(A).
    // The swap is its own inverse.
    if (image.channels() == 4)
        image.bgraToRgba();
    else
        image.bgrToRgb();
    // The bitmap is owned here and may be null; the save below is then skipped and reported as a
    // failed write.
    std::unique_ptr<fipImage> bitmap(image.toFreeImage());
    if (out) *out << "SAVE IMAGE: " << path << std::endl;
    // Written beside the target and moved into place, so a failed or short
    // write keeps the file that was there.
    const bool saved = bitmap && ImageFileIO::save(*bitmap, path, jpeg ? FIF_JPEG : FIF_PNG, flags);
    if (!saved) error += "Could not write '" + path + "'.\n";
    if (out) *out << "  Done: " << saved << std::endl;
    return saved;
}

// A null panel and a panel without a canvas end in the same message, before any file is touched.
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

// Returns true only once the file is written. False covers a cancelled dialog as well as a failed
// write, but only the failed write shows a message.
bool exportCurrentPanel(Workspace& workspace, FileAccessUtils& files, PanelImageOptionsPresenter& options,
                        PanelImageFormat format, const QString& productName, const QString& documentsPath,
                        QWidget* parent) {
    // Comes before the panel is read, so that work still open in a tool is completed first.
    workspace.completeTools(true);
    const std::shared_ptr<Panel> panel = workspace.panel();
    Application* app = Application::current();
    if (!panel || !app || !app->project()) return false;
    const Project& project = *app->project();
    if (ProjectPanelManager* manager = app->projectPanelManager()) {
        std::string ignored;
        // The load's message is dropped and its outcome not checked; a panel still without a
        // canvas is caught in write.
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
    // Done before the options dialog, so the folder is remembered even if the user cancels there.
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
