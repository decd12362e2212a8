/*
 * Renders the chosen panels into image files, one for each panel and picture kind. The run plans
 * the file names, then takes the panels in turn: load, wait for the canvas, write each kind,
 * unload. Flat pictures are drawn by Workspace and saved by PanelImageExport, while PSD files are
 * written from the locked canvas with its layers. A panel or file that fails adds an error line,
 * and the run goes on with the next.
 */
#include "ExportImageSequenceJob.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "ExportFile.h"
#include "ExportRules.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "PanelImageExport.h"
#include "PanelImageExportRules.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <ostream>

namespace {

// The context name is the lookup key for the translations, so changing it would leave these texts
// untranslated.
QString tr(const char* text) { return QCoreApplication::translate("QExportProgressBarThread", text); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// One line per file that was not written: its path once, and the cause in
// the system's words when the writer gave none.
std::string writeFailure(const std::string& path, std::string said) {
    // The writers' own "could not write" lines only repeat the path.
    for (const std::string& plain : {"Could not write the PSD file '" + path + "'", "Could not write '" + path + "'"})
        if (const size_t at = said.find(plain); at != std::string::npos) {
            // For the path a.psd, "Could not write 'a.psd': disk error." first loses the phrase,
            // then the ": " after it; the trimming below takes the full stop, which leaves "disk
            // error".
            said.erase(at, plain.size());
            if (said.compare(at, 2, ": ") == 0) said.erase(at, 2);
        }
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ' || said.back() == '.')) said.pop_back();
    while (!said.empty() && said.front() == ' ') said.erase(0, 1);
    // The system is asked only if the writer left no cause. It reports the state of the disk at
    // this moment, so the call belongs right after the failure.
    std::string why = said.empty() ? ExportFile::failureCause(path) : said;
    if (why.empty()) why = "the write failed";
    return "Could not write " + quoted(path) + ": " + why + ".\n";
}

// The guides and captions of the settings on a transparent picture of the
// canvas's size, as a layer; null when nothing is drawn.
std::shared_ptr<Layer> overlaysLayer(const CanvasBaseSettings& settings, const Project& project, const Panel& panel,
                                     int width, int height) {
    QImage picture(width, height, QImage::Format_RGBA8888);
    // QImage is null if the size is invalid or memory runs out.
    if (picture.isNull()) return nullptr;
    picture.fill(Qt::transparent);
    {
        // The painter has a scope of its own, so it has finished with the picture before the rows
        // are copied.
        QPainter painter(&picture);
        const QRectF frame(0, 0, width, height);
        CanvasGuidesOverlaysPainter::drawGuides(painter, frame, 1.0f, settings, &project, panel);
        CanvasGuidesOverlaysPainter::drawOverlays(painter, frame, 1.0f, settings, &project, panel);
    }
    // Layers keep straight alpha, as this format does.
    SimpleImage pixels(width, height, 4);
    if (!pixels.data) return nullptr;
    // Each row is fetched by constScanLine, so the copy does not depend on QImage's line stride;
    // the target rows are packed at width * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data + size_t(y) * size_t(width) * 4, picture.constScanLine(y), size_t(width) * 4);
    auto layer = std::make_shared<Layer>(pixels, "Overlays & Guides Layer");
    layer->generateBoundingBox();
    return layer;
}

// Every layer and group under `group`, depth first.
void listLayers(const std::shared_ptr<Layer>& group, std::vector<std::string>& uuids) {
    if (!group) return;
    for (const std::shared_ptr<Layer>& layer : group->children()) {
        if (!layer) continue;
        // A group comes before its children. The group the walk starts from is not listed itself.
        uuids.push_back(layer->uuid());
        if (layer->type() == LayerType::Group) listLayers(layer, uuids);
    }
}

// The kind decides what goes in: a full picture has canvas layers, stage and overlays, the other
// kinds list either the canvas layers without the stage or the stage alone. The canvas stays
// locked until the return, because it is altered during the save.
void writePsd(const ExportContext& c, const std::shared_ptr<Panel>& panel, const ExportRules::ImageKind& kind,
              const CanvasBaseSettings& settings, const std::string& path) {
    const ExportOptions& o = c.options;
    PSD::Settings psd;
    psd.backgroundColorLayer = o.pngSaveBackgroundColorLayerCheckBox;
    const auto background = PanelImageExportRules::psdBackground(c.project->settings()->canvasBackgroundColor());
    psd.backgroundColorRed = background[0];
    psd.backgroundColorGreen = background[1];
    psd.backgroundColorBlue = background[2];
    psd.cropLayers = o.psdSaveCropLayersCheckBox;

    const PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
    Canvas* canvas = guard.get();
    if (!canvas) {
        c.error("Could not write " + quoted(path) + ": the canvas of panel " + quoted(panel->name()) +
                " is not loaded.\n");
        return;
    }
    const std::shared_ptr<Layer> stage = canvas->getStageLayer();
    std::shared_ptr<Layer> overlays;
    if (kind.drawCanvasLayers && kind.drawStageLayer) {
        if (settings.anyGuides() || settings.anyOverlays())
            overlays = overlaysLayer(settings, *c.project, *panel, canvas->width(), canvas->height());
    } else if (stage) {
        // A partial picture goes without the background colour layer, whatever the option says.
        psd.backgroundColorLayer = false;
        if (kind.drawCanvasLayers) {
            for (const std::shared_ptr<Layer>& layer : canvas->getLayers())
                if (layer && layer != stage) psd.layerUuids.push_back(layer->uuid());
        } else {
            psd.layerUuids.push_back(stage->uuid());
        }
    }
    if (out) *out << "SAVE PSD: " << path << std::endl;
    // The overlays layer lies in the canvas for this save alone; the canvas
    // stays locked meanwhile, so nothing else sees it.
    std::shared_ptr<Layer>& root = canvas->getRootLayerGroup();
    // The overlays go in at the front before the layers are listed, so their uuid joins the list.
    // Without a root the pointer is cleared, which also skips the removal after the save.
    if (overlays && root) {
        overlays->setParent(root);
        root->children().push_front(overlays);
    } else {
        overlays.reset();
    }
    // The full picture holds the stage as the PNG shows it: listed, its
    // layer is written and drawn into the merged image as well.
    if (kind.drawCanvasLayers && kind.drawStageLayer && stage) listLayers(root, psd.layerUuids);
    std::string error;
    PSD writer;
    const bool saved = writer.save(path, error, canvas, psd);
    // Must run whether or not the save worked, and before the lock ends, or the overlays would
    // stay in the panel as a real layer. It removes the front entry, so nothing may be put ahead
    // of it in between.
    if (overlays) root->children().pop_front();
    if (!saved) c.error(writeFailure(path, error));
    if (out) *out << "  Done: " << saved << std::endl;
}

} // namespace

void ExportImageSequenceJob::renderSettings(const ExportOptions& o, int width, int height,
                                            CanvasBaseSettings& settings) {
    // The reset comes first, as it would wipe the values set below.
    if (auto* gl = dynamic_cast<CanvasGLSettings*>(&settings)) gl->resetSettings();
    settings.setWidth(width);
    settings.setHeight(height);
    // Needs both the PNG type and the alpha option; an option left ticked while another type is
    // chosen has no effect.
    settings.setTransparentBackground(ExportRules::imageExtension(o.fileTypeComboBox) == "png" &&
                                      o.pngSaveAlphaChannelCheckBox);
    settings.setShowCanvasOrigin(o.canvasOriginCheckBox);
    settings.setShowActionSafeRegion(o.actionSafeRegionCheckBox);
    settings.setShowTitleSafeRegion(o.titleSafeRegionCheckBox);
    settings.setShowPanelName(o.panelNameCheckBox);
    settings.setShowPanelTimeCode(o.panelTimecodeCheckBox);
    settings.setShowPanelFocalLength(o.panelFocalLengthCheckBox);
    settings.setShowPanelDialogue(o.panelDialogueCheckBox);
    settings.setShowPanelAction(o.panelActionCheckBox);
    settings.setShowPanelCamera(o.panelCameraCheckBox);
    settings.setShowPanelTagColor(o.panelColourTagCheckBox);
}

void ExportImageSequenceJob::run(ExportContext& c) {
    Project* project = c.project;
    const ExportOptions& o = c.options;
    const std::vector<ExportRules::ImageKind> kinds = ExportRules::imageKinds(o);
    if (!project || project->panels().empty() || kinds.empty()) return;
    // Refreshes the timing list before the plan reads it.
    project->settings()->updateTimingPanelDurationsList();
    const ExportRules::ImagePlan plan = ExportRules::planImageFiles(
        ExportRules::panelSlots(*project), project->settings()->timingPanelDurationsList(), c.panelUuids, o);
    if (c.setLabel) c.setLabel(tr("Exporting Image Files..."));
    for (const std::string& line : plan.renamed) c.error(line + "\n");

    const QString extension = ExportRules::imageExtension(o.fileTypeComboBox);
    const bool psd = extension == "psd", jpeg = extension == "jpg";
    const int flags = jpeg ? ExportRules::jpegSaveFlags(o.jpegQualityComboBox, o.jpegHiQualityChromaCheckBox) : 0;
    const G3D::Color3 background = project->settings()->canvasBackgroundColor();
    // This run's own settings: nothing else renders with them.
    CanvasGLSettings settings;
    renderSettings(o, project->defaultCanvasWidth(), project->defaultCanvasheight(), settings);
    // Noted once at the start, so the panel that was current then is spared from unloading.
    const std::string current = project->currentPanelUuid();

    for (size_t p = 0; p < plan.panels.size(); ++p) {
        const ExportRules::PlannedPanel& planned = plan.panels[p];
        const std::shared_ptr<Panel> panel = project->panel(planned.uuid);
        if (!panel) continue;
        if (c.manager) {
            // What a load reports goes into the job's errors as it is.
            std::string loadError;
            // The first load is a normal one, so its messages come back now;
            // the next panel loads ahead while this one is written.
            if (p == 0) c.manager->loadPanel(planned.uuid, true, false, loadError);
            // Each round requests the panel after it. With three panels, round 0 loads the first
            // and the second, round 1 the third, and round 2 nothing, since its panel was
            // requested a round earlier.
            if (p + 1 < plan.panels.size())
                c.manager->loadPanel(plan.panels[p + 1].uuid, true, false, PanelLoadPriority::LoadAhead, loadError);
            if (!loadError.empty()) c.error(loadError);
        }
        std::string why;
        if (!waitForPanelCanvas(c, panel, why)) {
            c.error("Panel " + quoted(planned.name) + " was not exported: " + why + ".\n");
            continue;
        }
        {
            // A panel can differ in size from the project's default. The lock ends with this
            // block, before writePsd takes it again.
            const PanelSectionGuard<const Canvas> guard = std::as_const(*panel).lockCanvas();
            if (const Canvas* canvas = guard.get()) {
                settings.setWidth(canvas->width());
                settings.setHeight(canvas->height());
            }
        }
        for (size_t k = 0; k < kinds.size(); ++k) {
            // The paths run parallel to the kinds, as both come from the same options: entry k is
            // the file for kind k.
            const std::string& path = planned.paths[k];
            // A copy for each kind keeps its layer switches from leaking into the next.
            CanvasGLSettings kindSettings = settings;
            kindSettings.drawCanvasLayers = kinds[k].drawCanvasLayers;
            kindSettings.drawStageLayer = kinds[k].drawStageLayer;
            if (psd) {
                writePsd(c, panel, kinds[k], kindSettings, path);
                continue;
            }
            std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(kindSettings, project, panel);
            if (!image) {
                c.error("Could not write " + quoted(path) + ": panel " + quoted(planned.name) +
                        " could not be drawn.\n");
                continue;
            }
            std::string error;
            if (!PanelImageExport::savePicture(*image, jpeg, flags, background, path, error))
                c.error(writeFailure(path, error));
        }
        // Unloading keeps a long export from holding every canvas at once. Panels with unsaved
        // changes stay loaded.
        if (!panel->changedSinceSave() && planned.uuid != current && c.manager) c.manager->unloadPanel(planned.uuid);
        c.advance();
    }
}
