/*
 * Turns the export options into one 3D scene export through a plug-in. The run builds the output
 * path, gathers the names of the run's panels, converts the options into a settings object and
 * asks the context for an exporter. The file type index is tested both in the run and in the
 * settings, and the two must agree on 0 meaning USD. Without an exporter the run ends with an
 * error text.
 */
#include "ExportScene3DJob.h"
#include "ExportRules.h"
#include "ModelExportBase.h"
#include "Panel.h"
#include "Project.h"
#include <QCoreApplication>

class ModelUSDExportSettings : public ModelExportBaseSettings {
public:
    ~ModelUSDExportSettings() override = default;
};

class ModelAlembicExportSettings : public ModelExportBaseSettings {
public:
    ~ModelAlembicExportSettings() override = default;
};

// Alembic indexes map to the archive type as 2 to 0 and the rest to 1. USD also carries 0, so the
// class of the object, not this number, tells the two formats apart.
std::unique_ptr<ModelExportBaseSettings> ExportScene3DJob::settings(const ExportOptions& o) {
    std::unique_ptr<ModelExportBaseSettings> s;
    if (o.scene3DFileTypeComboBox == 0) {
        s = std::make_unique<ModelUSDExportSettings>();
        s->archiveType = 0;
        s->addStepKeyframes = o.scene3DAddStepKeyframesCheckBox;
    } else {
        // The dialog keeps step keyframes on for Alembic; the record's own
        // value stands.
        s = std::make_unique<ModelAlembicExportSettings>();
        s->archiveType = o.scene3DFileTypeComboBox == 2 ? 0 : 1;
    }
    s->exportPanelCamera = o.scene3DExportPanelCameraCheckBox;
    s->exportStageObjects = o.scene3DExportStageObjectsCheckBox;
    s->visibilityAsZeroScale = o.scene3DVisibilityZeroScaleCheckBox;
    return s;
}

void ExportScene3DJob::run(ExportContext& c) {
    if (c.setLabel) c.setLabel(QCoreApplication::translate("QExportProgressBarThread", "Exporting 3D Scene File..."));
    const bool usd = c.options.scene3DFileTypeComboBox == 0;
    const std::string path =
        ExportRules::outputPath(c.options, c.options.scene3DNameLineEdit, usd ? QStringLiteral("usd") : "abc");
    // Uuids that no longer resolve to a panel are passed over, and without a project the map stays
    // empty.
    std::map<std::string, std::string> names;
    if (c.project)
        for (const std::string& uuid : c.panelUuids)
            if (const std::shared_ptr<Panel> panel = c.project->panel(uuid)) names[uuid] = panel->name();
    const std::unique_ptr<ModelExportBaseSettings> options = settings(c.options);
    // An unset callback and a callback that returns null end the same way, in the error below.
    std::shared_ptr<ModelExportBase> exporter = c.sceneExporter ? c.sceneExporter(usd) : nullptr;
    if (!exporter) {
        c.error(std::string("No 3D scene was written: the ") + (usd ? "USD" : "Alembic") + " export plug-in (" +
                (usd ? "QuillPluginUSD" : "QuillPluginAlembic") +
                ") is not installed beside the program. Install it, or export the other scene type.\n");
        return;
    }
    exporter->exportPanels(path, names, *options, c.progress);
}
