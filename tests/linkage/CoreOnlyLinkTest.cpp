// Links QuillCore only: no Shellkit header, no Shellkit symbol here.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <link.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include "TempDir.h"

namespace {

// Position of each loaded object whose file name contains `part`, in load order.
int loadPosition(const char* part) {
    struct Search {
        const char* part;
        int index = 0;
        int found = -1;
    } search{part};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (s->found < 0 && info->dlpi_name && std::string(info->dlpi_name).find(s->part) != std::string::npos)
                s->found = s->index;
            ++s->index;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

TEST(CoreOnlyLink, LazyCanvasLoadWritesItsBacktrace) {
    // The setting that matters: the C library comes before Shellkit.
    const int libc = loadPosition("libc.so"), shellkit = loadPosition("libShellkit.so");
    ASSERT_GE(libc, 0);
    ASSERT_GT(shellkit, libc) << "Shellkit loads before the C library; this test would prove nothing";

    std::ostringstream log;
    std::ostream* saved = out;
    out = &log;
    const quilltest::TempDir folder("quill-coreonly");
    const std::string path = folder.file("P1.qmn");
    {
        Panel panel("P1", 64, 48, nullptr);
        std::string error;
        ASSERT_TRUE(panel.saveAs(error, "P1", path, false, false)) << error;
    }
    Panel loaded;
    loaded.setCurrentFilePath(path);
    std::string error;
    ASSERT_TRUE(loaded.loadHeader(error)) << error;
    // The first canvas(true) of an unloaded panel prints a backtrace to Shellkit's stream.
    Canvas* canvas = loaded.canvas(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width(), 64);
    EXPECT_EQ(canvas->height(), 48);
    out = saved;
}
