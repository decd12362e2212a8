#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>
#include <string>

class Panel;

// One deleted panel in the project's waste bin: where its file lies now,
// where it came from and which panels stood around it, so that it can be
// put back in its place.
struct QUILLCORE_API WastePanel {
    std::string filenameInPanels;
    std::string filenameInWasteBin;
    // The entry's own identity, new for every entry made (also on loading).
    std::string uuid;
    std::string panelUuid;
    std::string panelName;
    // Seconds since 1970-01-01 UTC.
    int64_t dateTime = 0;
    std::string prevUuid;
    std::string prevName;
    std::string nextUuid;
    std::string nextName;
    // The removed panel while it is loaded; never stored.
    std::shared_ptr<Panel> panel;

    WastePanel();
    WastePanel(const WastePanel&) = default;
    WastePanel& operator=(const WastePanel&) = default;
    virtual ~WastePanel();
};
