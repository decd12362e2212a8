#pragma once
#include "QuillAppExport.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProgressIndicator;
class StageEntry;

// What a scene export is asked to write; the Alembic and USD settings add
// nothing but their type.
class QUILLAPP_API ModelExportBaseSettings {
public:
    ModelExportBaseSettings();
    virtual ~ModelExportBaseSettings();
    // 1 Ogawa, 0 HDF5 (Alembic); 0 for USD.
    int32_t archiveType = 0;
    bool exportPanelCamera = true;
    bool exportStageObjects = true;
    bool visibilityAsZeroScale = false;
    bool addStepKeyframes = false;
};

// A scene exporter made by the Alembic or USD plug-in ("allocateExport")
// and given back to it ("deleterExport").
class QUILLAPP_API ModelExportBase {
public:
    virtual ~ModelExportBase();
    // The panels' stages, one sequence; `uuidToName` names the panels.
    virtual bool exportPanels(std::string path, std::map<std::string, std::string> uuidToName,
                              const ModelExportBaseSettings& settings, ProgressIndicator* progress) = 0;
    virtual bool exportStageEntries(const std::string& path, const std::vector<std::shared_ptr<StageEntry>>& entries,
                                    const ModelExportBaseSettings& settings) = 0;
};
