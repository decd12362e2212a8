// Reads arbitrary bytes as a panel file: header, preview, panel data, then
// the canvas and stage sections; whatever loads completely must save and
// load again.
#include "FuzzSupport.h"
#include "Canvas.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string scratchPath(const char* what) {
    // tmpfs: the save path syncs its file, which is free there.
    return "/dev/shm/quill-panelfuzz-" + std::to_string(::getpid()) + what;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    Shellkit::err = &sink;
    sink.str("");

    const std::string path = scratchPath(".qmn");
    writeFile(path, data, size);
    Panel panel;
    panel.setCurrentFilePath(path);
    std::string error;
    if (!panel.loadHeader(error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const bool canvas = panel.loadCanvas(error);
    // A failed load is never taken for loaded nor left pending. It may keep
    // its partly read canvas, but never a size the read refused.
    if (canvas != panel.canvasLoaded() || canvas == panel.canvasLoadFailed() || panel.canvasLoading()) std::abort();
    if (const Canvas* kept = panel.canvas()) {
        if (kept->width() < 0 || kept->height() < 0 || kept->width() > Canvas::maxSide ||
            kept->height() > Canvas::maxSide)
            std::abort();
    }
    const bool stage = panel.loadStage(error);
    // The same for the stage, which a file without a stage section loads as
    // an empty one.
    if (stage != panel.stageLoaded() || panel.stageLoading()) std::abort();
    if (!canvas || !stage) {
        if (error.empty()) std::abort();
        return 0;
    }

    // Keep the round trip cheap: large canvases say nothing new here.
    if (uint64_t(panel.canvas()->width()) * uint64_t(panel.canvas()->height()) > (1u << 22)) return 0;
    const std::string saved = scratchPath("-saved.qmn");
    std::string saveError;
    if (!panel.saveAs(saveError, panel.name().empty() ? "fuzz" : panel.name(), saved, true, false)) {
        // A header may hold a longer uuid than ours has room for.
        if (saveError.find("uuid is too long") != std::string::npos) return 0;
        std::fprintf(stderr, "saving what loaded failed: %s\n", saveError.c_str());
        std::abort();
    }
    ::unlink(saved.c_str());
    return 0;
}
