// Reads arbitrary bytes as a waste-bin restore file. A refusal must say why;
// whatever loads must hold only plain file names and must write and read
// back to the same entries.
#include "CBOROutput.h"
#include "PanelWasteBin.h"
#include "QuillCoreStreams.h"
#include <cstdlib>
#include <sstream>
#include <string>

// Loads the input into one bin, writes that bin as CBOR and loads the result into a second bin, so
// the comparison is between two loaded states and not with the raw input bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because `out` still points here after the return; emptied for each input so text
    // doesn't pile up over a run.
    static std::ostringstream sink;
    out = &sink;
    sink.str("");
    PanelWasteBin bin;
    std::string error;
    if (!bin.loadFromMemory(data, size, "fuzz.qmw", error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    // The null test comes first, since the names, and the comparison loop further down,
    // dereference the entry.
    for (const std::shared_ptr<WastePanel>& w : bin.wastePanels())
        if (!w || !PanelWasteBin::isPlainFileName(w->filenameInPanels) ||
            !PanelWasteBin::isPlainFileName(w->filenameInWasteBin))
            std::abort();

    CBOROutput cbor;
    bin.streamOut(cbor);
    // With 12 items expected the written count must be 13; one more or one fewer aborts.
    if (cbor.writtenItems != cbor.expectedItems + 1) std::abort();
    PanelWasteBin back;
    // Kept apart from `error`, which a successful first load may have filled: the reload must
    // succeed and also leave no text.
    std::string error2;
    if (!back.loadFromMemory(cbor.getCArray(), size_t(cbor.size()), "again", error2) || !error2.empty()) std::abort();
    // Equal sizes make index i valid in both bins below, where entries are compared by position,
    // so a changed order aborts too.
    if (back.wastePanels().size() != bin.wastePanels().size()) std::abort();
    for (size_t i = 0; i < bin.wastePanels().size(); ++i) {
        const WastePanel& a = *bin.wastePanels()[i];
        const WastePanel& b = *back.wastePanels()[i];
        if (a.filenameInPanels != b.filenameInPanels || a.filenameInWasteBin != b.filenameInWasteBin ||
            a.panelUuid != b.panelUuid || a.panelName != b.panelName || a.dateTime != b.dateTime ||
            a.prevUuid != b.prevUuid || a.prevName != b.prevName || a.nextUuid != b.nextUuid ||
            a.nextName != b.nextName)
            std::abort();
    }
    return 0;
}
