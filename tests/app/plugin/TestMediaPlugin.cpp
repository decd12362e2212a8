// A stand-in for the movie and scene-export plug-ins in the application's
// plug-in tests: it exports both function pairs, so a copy of it named
// after either plug-in is found as that plug-in.
#include "ClipDataBase.h"
#include "ModelExportBase.h"
#include "ProgressIndicator.h"
#include "StageEntry.h"
#include <fstream>

namespace {

class PluginClip : public ClipDataBase {
public:
    bool bufferClipMaxBytes(uint64_t) override {
        m_loaded = true;
        return true;
    }
};

class PluginExport : public ModelExportBase {
public:
    // Writes what it was handed in place of a scene, one "key=value" a line,
    // and takes one progress step per panel.
    bool exportPanels(std::string path, std::map<std::string, std::string> names, const ModelExportBaseSettings& s,
                      ProgressIndicator* progress) override {
        std::ofstream file(path);
        file << "archiveType=" << s.archiveType << "\nexportPanelCamera=" << s.exportPanelCamera
             << "\nexportStageObjects=" << s.exportStageObjects << "\nvisibilityAsZeroScale=" << s.visibilityAsZeroScale
             << "\naddStepKeyframes=" << s.addStepKeyframes << "\n";
        for (const auto& [uuid, name] : names) {
            file << "panel=" << uuid << "\t" << name << "\n";
            if (progress) progress->setProgress(progress->progress() + 1);
        }
        return bool(file);
    }
    // Writes what it was handed, the entries' labels in order; a path
    // naming "fail" stands for a writer that failed.
    bool exportStageEntries(const std::string& path, const std::vector<std::shared_ptr<StageEntry>>& entries,
                            const ModelExportBaseSettings& s) override {
        if (path.find("fail") != std::string::npos) return false;
        std::ofstream file(path);
        file << "archiveType=" << s.archiveType << "\nexportPanelCamera=" << s.exportPanelCamera
             << "\nexportStageObjects=" << s.exportStageObjects << "\nvisibilityAsZeroScale=" << s.visibilityAsZeroScale
             << "\n";
        for (const std::shared_ptr<StageEntry>& entry : entries) file << "entry=" << entry->label() << "\n";
        return bool(file);
    }
};

} // namespace

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED ClipDataBase* allocateClipData() { return new PluginClip(); }
EXPORTED void deleterClipData(ClipDataBase* clip) { delete clip; }
EXPORTED ModelExportBase* allocateExport() { return new PluginExport(); }
EXPORTED void deleterExport(ModelExportBase* exporter) { delete exporter; }
