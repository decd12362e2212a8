// Reads arbitrary bytes as a project file (".qmz"): header, compressed body,
// defaults, folders, panel order, clips, tracks and settings. A refused file
// must say why; one that loads must save (validated) and load again with the
// same panels. The first byte picks the form of the rest: even, the whole
// file; odd, the inflated body, which gets a valid header and compression
// here, so that mutations reach the body's records.
#include "FuzzSupport.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "G3D/BinaryOutput.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// tmpfs: saving syncs its file, which is free there.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        const std::string f = "/dev/shm/quill-projectfuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    Shellkit::err = &sink;
    sink.str("");

    if (size == 0) return 0;
    const std::string path = scratchFolder() + "/Story.qmz";
    if (data[0] & 1) {
        G3D::BinaryOutput body;
        body.writeBytes(data + 1, int64_t(size - 1));
        body.compress(6);
        G3D::BinaryOutput file;
        file.writeString("QMZ-001 ");
        file.writeUInt16(1);
        file.writeString("{00000000-0000-0000-0000-0000000000f0}");
        file.writeInt32(int32_t(body.size()));
        file.setLength(1024);
        file.setPosition(1024);
        file.writeBytes(body.getCArray(), body.size());
        writeFile(path, file.getCArray(), size_t(file.size()));
    } else {
        writeFile(path, data + 1, size - 1);
    }
    std::string error;
    uint64_t panels = 0;
    std::string uuid;
    {
        Project project;
        project.setCurrentFilePath(path);
        if (!project.load(error, nullptr)) {
            if (error.empty()) std::abort();
            return 0;
        }
        // Whatever the file names, the panel folder stays in the project's.
        if (project.panelFolderPath().compare(0, scratchFolder().size() + 1, scratchFolder() + "/") != 0) std::abort();
        panels = project.panelCount();
        uuid = project.uuid();
        if (panels > 200) return 0; // keep the round trip cheap

        const std::string copy = scratchFolder() + "/Copy.qmz";
        project.setCurrentFilePath(copy);
        std::string saveError;
        if (!project.save(saveError, true, true)) {
            // A header may hold a longer uuid than a saved header has room for.
            if (saveError.find("uuid is too long") != std::string::npos) return 0;
            std::fprintf(stderr, "saving what loaded failed: %s\n", saveError.c_str());
            std::abort();
        }
    }
    Project again;
    again.setCurrentFilePath(scratchFolder() + "/Copy.qmz");
    std::string againError;
    if (!again.load(againError, nullptr) || again.panelCount() != panels || again.uuid() != uuid) {
        std::fprintf(stderr, "reloading the saved copy failed: %s\n", againError.c_str());
        std::abort();
    }
    return 0;
}
