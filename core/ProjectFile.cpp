// Writing the project file: a 1024-byte header and one compressed body,
// written beside the target and moved onto it only when complete.
#include "AssetsDirectory.h"
#include "Clip.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectData.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// The loader has a constant of the same name and looks for the body at this offset, so the two
// must change together.
constexpr int64_t headerBytes = 1024;

// Writes the count first, then one name and flag per entry, as readExpandedMap expects. The
// selected panels have the same shape and go through here too.
void writeExpandedMap(G3D::BinaryOutput& s, const std::map<std::string, bool>& map) {
    s.writeInt32(int32_t(map.size()));
    for (const auto& [folder, expanded] : map) {
        s.writeString(folder);
        s.writeBool8(expanded);
    }
}

// The whole file on disk before it may replace the last good one.
bool writeFileSynced(const std::string& path, const G3D::BinaryOutput& header, const G3D::BinaryOutput& body,
                     std::string& reason) {
    // Opening with "wb" empties a temporary file left over from an earlier save.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bool good = std::fwrite(header.getCArray(), 1, size_t(header.size()), f) == size_t(header.size());
    // The body is skipped once the header has failed. The calls below put good last instead, so
    // the flush, sync and close run even after a failure and the handle is not leaked.
    good = good && std::fwrite(body.getCArray(), 1, size_t(body.size()), f) == size_t(body.size());
    good = std::fflush(f) == 0 && good;
    // fflush hands the data to the system and fsync sends it on to the disk. Without the sync, a
    // power cut shortly after the rename could leave the new name on incomplete contents.
    good = ::fsync(fileno(f)) == 0 && good;
    // errno is read before fclose, which may overwrite it.
    if (!good) reason = std::strerror(errno);
    good = std::fclose(f) == 0 && good;
    // Part of a file is no use to anyone, and on a full disk it takes the
    // room the next try needs.
    if (!good) std::remove(path.c_str());
    return good;
}

// One rename: the old file is replaced in a single step, so there is never a
// moment without a project file.
bool moveOnto(const std::string& temp, const std::string& path, std::string& reason) {
    // Held over the rename and both cache clears, so other users of this mutex do not see the
    // moved file together with old cached entries.
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    const bool moved = G3D::FileSystem::rename(temp, path);
    // The reason is taken before the cache calls, as they may change errno.
    if (!moved) reason = std::strerror(errno);
    G3D::FileSystem::clearCache(temp);
    G3D::FileSystem::clearCache(path);
    return moved;
}

} // namespace

// Writes the last part of the body in the order loadSettings reads it; a new field needs a version
// test there.
bool Project::saveSettings(G3D::BinaryOutput& s, std::string& error) {
    s.writeInt32(int32_t(d->previewUnits));
    s.writeFloat32(d->previewSize);
    s.writeString(d->namingScheme);
    s.writeInt32(d->numSchemeStart);
    s.writeInt32(d->numSchemeIncreament);
    s.writeBool8(d->numSchemeInbetweenIncreament);
    s.writeInt32(d->numSchemePadding);
    if (!d->settings) {
        // A project without settings still writes a full block of initial ones, because the loader
        // reads a block from every file.
        const ProjectSettings fallback(nullptr);
        return fallback.save(s, error);
    }
    return d->settings->save(s, error);
}

void Project::saveWasteBinInfoFile() { writeWasteBinInfoFile(); }

bool Project::writeWasteBinInfoFile() {
    // Having nothing to write counts as success, so a project without a bin or a path does not
    // fail its save here.
    if (!d->panelWasteBin || d->currentFilePath.empty()) return true;
    const std::string folder = wasteBinFolderPath();
    {
        // The inner block limits the lock to checking and creating the folder; it is released
        // before the bin writes its file.
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    }
    const std::string path = folder + "/PanelWasteBinRestoreInfo.qmw";
    *out << "wastePanelPath " << path << std::endl;
    return d->panelWasteBin->save(path);
}

bool Project::save(std::string& error, bool validate, bool writeWasteBinInfo) {
    return save(error, validate, writeWasteBinInfo, {});
}

// Builds the body in memory, compresses it, writes header and body to a temporary file, optionally
// loads that file as a test, and then renames it over the target. A failure before the rename
// leaves the previous project file as it was. Messages are added to error and can be there after a
// successful save too, so callers must go by the result.
bool Project::save(std::string& error, bool validate, bool writeWasteBinInfo, const std::set<std::string>& leaveOut) {
    *out << "Project::save" << std::endl;
    // A restore file that could not be written makes the save fail (after
    // the project file is written): the bin would be lost on the next load.
    const bool wasteBinWritten = !writeWasteBinInfo || writeWasteBinInfoFile();
    const std::string path = d->currentFilePath;
    if (path.empty()) {
        error += "No Project file path specified.\n";
        return false;
    }
    // In the same folder as the target, since a rename replaces a file in one step only within one
    // file system.
    const std::string temp = path + ".temp";

    G3D::BinaryOutput body;
    // The version opens the body because the loader needs it to know which of the following fields
    // exist. The fields carry no tags, so their order here must match the loader's.
    body.writeUInt16(uint16_t(fileVersion));
    body.writeBool8(d->panelLookupByNameFirst);
    body.writeInt32(int32_t(d->projectNotesType));
    body.writeString(d->projectNotes);
    body.writeInt32(d->defaultCanvasWidth);
    body.writeInt32(d->defaultCanvasheight);
    {
        // Stands in when the project has no defaults, so that the block is in the file either way.
        const ProjectDefaults fallback(this);
        const ProjectDefaults& defaults = d->defaults ? *d->defaults : fallback;
        if (!defaults.streamOut(body, error)) return false;
    }
    body.writeString(d->panelFilePath);
    body.writeString(d->localAssetsFilePath);
    writeExpandedMap(body, d->localAssetsExpandedDirectories);
    body.writeInt32(int32_t(d->externalAssetsFilePaths.size()));
    for (const std::shared_ptr<AssetsDirectory>& entry : d->externalAssetsFilePaths) {
        // Folder entries have no presence flag as panels do, so a null one is written as an empty
        // folder to keep the count true.
        const AssetsDirectory empty;
        const AssetsDirectory& folder = entry ? *entry : empty;
        folder.streamOutFolder(body);
        writeExpandedMap(body, folder.expandedDirectories);
    }
    // Works on a copy of the list: panels in leaveOut are missing from the file but stay in the
    // open project. Null entries are kept and hold their place in the order.
    std::vector<std::shared_ptr<Panel>> kept;
    for (const std::shared_ptr<Panel>& panel : d->panels)
        if (!panel || !leaveOut.count(panel->uuid())) kept.push_back(panel);
    std::string current = d->currentPanelUuid;
    // The file must not name a current panel it does not contain. With panels A, B and C, leaving
    // out the current A makes B current in the file; if no panel remains, the uuid is written
    // empty.
    if (leaveOut.count(current)) {
        current.clear();
        for (const std::shared_ptr<Panel>& panel : kept)
            if (panel) {
                current = panel->uuid();
                break;
            }
    }
    std::map<std::string, bool> selected;
    for (const auto& [uuid, on] : d->selectedPanelUuids)
        if (!leaveOut.count(uuid)) selected.emplace(uuid, on);
    body.writeString(current);
    writeExpandedMap(body, selected);

    body.writeInt32(int32_t(kept.size()));
    *out << "int(m->panels.size()) " << int(kept.size()) << std::endl;
    for (const std::shared_ptr<Panel>& panel : kept) {
        // The flag tells the loader whether a name and uuid follow; a false one becomes a
        // placeholder panel there. The drawings stay in the panel files.
        body.writeBool8(bool(panel));
        if (!panel) continue;
        body.writeString(panel->name());
        body.writeString(panel->uuid());
    }
    // The project's own panels, not those written: panels left out have had
    // their failures named by the caller.
    if (d->panels.empty()) error += "Project has no Panels (Saved Project will not be valid).";

    body.writeInt32(int32_t(d->clips.size()));
    for (const auto& [key, clip] : d->clips) {
        body.writeBool8(bool(clip));
        if (!clip) continue;
        // The map key is written beside the clip because the loader files the clip under it.
        body.writeString(key);
        clip->streamOut(body, error);
    }
    body.writeInt32(int32_t(d->tracks.size()));
    for (const std::shared_ptr<Track>& track : d->tracks) {
        body.writeBool8(bool(track));
        if (track) track->streamOut(body, error);
    }
    if (!saveSettings(body, error)) return false;
    // The loader compares this closing text to tell whether it read the whole body in step.
    body.writeString(" OK!");

    if (uint64_t(body.size()) > UINT32_MAX) {
        error += "Project File is too large to save.\n";
        return false;
    }
    body.compress(6);
    // The header stores the compressed length as a signed 32-bit number, so 2147483647 bytes is
    // the most it can describe.
    if (body.size() > INT32_MAX) {
        error += "Project File is too large to save.\n";
        return false;
    }

    G3D::BinaryOutput header;
    // A version of 7 would give "QMZ-007 ". The loader compares the first three letters and takes
    // the number from the next field.
    header.writeString(G3D::format("QMZ-%03d ", int(headerVersion)));
    header.writeUInt16(uint16_t(headerVersion));
    header.writeString(d->uuid);
    header.writeInt32(int32_t(body.size()));
    // The uuid is the part of the header that can grow. Cutting it off at 1024 bytes would also
    // lose the body length written after it.
    if (header.size() > headerBytes) {
        error += "Project uuid is too long for the Project file header.\n";
        return false;
    }
    // Pads the header to its full size, so that the body starts at byte 1024.
    header.setLength(headerBytes);

    std::string reason;
    if (!writeFileSynced(temp, header, body, reason)) {
        error += "Error occured writing Project file to disk \"" + temp + "\" (" + reason + ").\n";
        return false;
    }

    if (validate) {
        std::string text;
        bool valid = false;
        {
            // A second project reads the temporary file the way a user's load would, so this one
            // keeps its state. It is destroyed at the end of the block, before the file is moved.
            // If it cannot read the file, the target is not replaced and the temporary file stays.
            Project check(1920, 1080);
            check.setCurrentFilePath(temp);
            valid = check.load(text, nullptr);
        }
        if (!valid) {
            error += "Error occured validating saved file.\n";
            error += "\n";
            error += text;
            return false;
        }
    } else if (!QuillCoreFileSystem::exists(temp)) {
        error += "Error occured finalizing Project file to disk \"" + temp + "\" -> \"" + path + "\".\n";
        return false;
    }
    // A file that did not reach its place is not saved: the temporary file
    // stays for the user, and the project stays marked changed.
    if (!moveOnto(temp, path, reason)) {
        error +=
            "Error occured finalizing Project file to disk \"" + temp + "\" -> \"" + path + "\" (" + reason + ").\n";
        return false;
    }
    // Reported this late so that the project file is in place even though the save returns false.
    // The changed flag stays as it was.
    if (!wasteBinWritten) {
        error += "Waste bin restore file could not be saved \"" + wasteBinFolderPath() +
                 "/PanelWasteBinRestoreInfo.qmw\".\n";
        return false;
    }
    // If panels were left out, the file does not hold the whole project: 8 of 10 written keeps it
    // marked changed, 10 of 10 clears the mark.
    d->changedSinceSave = kept.size() != d->panels.size();
    return true;
}

std::string Project::save(bool validate, bool writeWasteBinInfo) {
    std::string error;
    // The result is dropped, so callers get the text alone. Text does not prove failure: a project
    // without panels can be saved and still return a message.
    save(error, validate, writeWasteBinInfo);
    return error;
}
