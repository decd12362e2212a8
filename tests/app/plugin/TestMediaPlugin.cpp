// A stand-in for the movie and scene-export plug-ins in the application's
// plug-in tests: it exports both function pairs, so a copy of it named
// after either plug-in is found as that plug-in.
#include "ClipDataBase.h"
#include "ModelExportBase.h"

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
    bool exportPanels(std::string, std::map<std::string, std::string>, const ModelExportBaseSettings&,
                      ProgressIndicator*) override {
        return true;
    }
    bool exportStageEntries(const std::string&, const std::vector<std::shared_ptr<StageEntry>>&,
                            const ModelExportBaseSettings&) override {
        return true;
    }
};

} // namespace

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED ClipDataBase* allocateClipData() { return new PluginClip(); }
EXPORTED void deleterClipData(ClipDataBase* clip) { delete clip; }
EXPORTED ModelExportBase* allocateExport() { return new PluginExport(); }
EXPORTED void deleterExport(ModelExportBase* exporter) { delete exporter; }
