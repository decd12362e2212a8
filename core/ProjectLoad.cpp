// Reading the project file and rebuilding the panel list from the panel
// files in the panel folder: missing files get placeholders, clashing uuids
// new ones, repeated references copies, and unused files are reported.
#include "AssetsDirectory.h"
#include "BoundedFileReader.h"
#include "Clip.h"
#include "G3D/BinaryInput.h"
#include "G3D/FileSystem.h"
#include "Guid.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "ProgressIndicator.h"
#include "Project.h"
#include "ProjectData.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "StreamFailure.h"
#include "Track.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace {

// Must equal the constant used for saving, which pads the header to this size.
constexpr int64_t headerBytes = 1024;
// Far beyond any storyboard. Every entry of the order becomes a panel with
// a canvas and a stage even when its file is missing, so a small damaged
// file must not be able to ask for millions of them.
constexpr int32_t maxPanelCount = 100000;

// Accepts a single path component, so that joining it to a folder stays inside that folder.
// "Panels" and "a..b" pass; "..", "../x" and "C:x" do not.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// Panel files directly in `folder`, by name; hidden files and folders do
// not count. Sorted, so that which of two clashing files keeps its uuid does
// not depend on the file system's order.
std::vector<std::string> panelFileNames(const std::string& folder) {
    std::vector<std::string> names;
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    // Uses the error_code forms throughout, so a missing or unreadable folder ends the loop
    // instead of throwing. A missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test comes before the comparison, as size() - 4 would wrap around for shorter
        // names. The name needs at least one character before ".qmn".
        if (name.empty() || name[0] == '.' || name.size() <= 4 || name.compare(name.size() - 4, 4, ".qmn") != 0)
            continue;
        std::error_code typeError;
        // Leaves out a folder that happens to be named like a panel file.
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void readExpandedMap(G3D::BinaryInput& in, std::map<std::string, bool>& map) {
    const int32_t count = in.readInt32();
    // A zero or negative count reads nothing. Entries are added to what the map already holds, and
    // a repeated name takes the last flag.
    for (int32_t i = 0; i < count; ++i) {
        std::string folder = in.readString();
        map[folder] = in.readBool8();
    }
}

} // namespace

// Mirrors saveSettings, with version tests for fields that came later. A version 4 file starts at
// the naming scheme, and a version 17 file has no in-between flag; the members concerned then keep
// their values.
bool Project::loadSettings(G3D::BinaryInput& in, int fileVersion, std::string& error) {
    if (fileVersion >= 5) {
        d->previewUnits = ProjectPreviewUnit(in.readInt32());
        d->previewSize = in.readFloat32();
    }
    d->namingScheme = in.readString();
    d->numSchemeStart = in.readInt32();
    d->numSchemeIncreament = in.readInt32();
    if (fileVersion >= 18) d->numSchemeInbetweenIncreament = in.readBool8();
    d->numSchemePadding = in.readInt32();
    if (!d->settings) d->settings = std::make_shared<ProjectSettings>(this);
    return d->settings->load(in, fileVersion, error);
}

// Puts a matched panel at the end of the project's list. The table entry holds the panel and how
// often it has been placed: the first use takes the loaded panel itself, later ones take copies. A
// name that differs from the stored one is reported but does not prevent the match.
bool Project::placePanel(UuidTable::iterator entry, const std::string& name, const char* via, std::string& error) {
    std::shared_ptr<Panel>& panel = entry->second.first;
    // A reference, so that the count goes back into the table. placePanels looks there afterwards
    // for panels nobody used.
    int& uses = entry->second.second;
    if (uses == 0) {
        uses = 1;
        d->panels.push_back(panel);
        if (panel->name() != name)
            error += "Panel filename conflicts with internal panel label \"" + name + "\" \"" + panel->name() +
                     "\". (" + via + ")\n";
        return true;
    }
    // The order names this panel again: it gets a copy of its own.
    auto copy = std::make_shared<Panel>(*panel, false);
    const std::string oldName = panel->name();
    // Numbered by earlier uses: a panel "Shot" named three times in the order gives "Shot",
    // "Shot_1" and "Shot_2".
    const std::string newName = oldName + "_" + std::to_string(uses);
    copy->setName(newName);
    // The copy must not point at the original's file. With no path and the changed mark set, it
    // counts as a panel that has yet to be stored.
    copy->setCurrentFilePath("");
    copy->setChangedSinceSave(true);
    d->panels.push_back(copy);
    error += "Panel referenced multiple times \"" + oldName + "\" renamed \"" + newName + "\". (" + via + ")\n";
    ++uses;
    return true;
}

bool Project::addPanelViaUuidLookup(std::string& uuid, std::string& name, UuidTable& uuidTable, std::string& error) {
    auto it = uuidTable.find(uuid);
    // False means no match, not an error: the caller then tries the other lookup and reports only
    // if both fail.
    if (it == uuidTable.end()) return false;
    return placePanel(it, name, "via uuid match", error);
}

bool Project::addPanelViaNameLookup(std::string&, std::string& name, std::map<std::string, std::string>& nameTable,
                                    UuidTable& uuidTable, std::string& error) {
    // Goes from file name to uuid to panel. The uuid stored in the project is ignored here, so a
    // panel file whose uuid has changed is still found by its name. The table's names have no
    // ".qmn".
    auto named = nameTable.find(name);
    if (named == nameTable.end()) return false;
    auto it = uuidTable.find(named->second);
    if (it == uuidTable.end()) return false;
    return placePanel(it, name, "via filename match", error);
}

namespace {

// Reads the header and inflates the body of a project file; null, with the
// reason in `error`, when it cannot.
std::unique_ptr<G3D::BinaryInput> readProjectBody(const std::string& path, std::string& uuid, std::string& error) {
    BoundedFileReader file(path);
    if (!file.isOpen()) {
        error += "Project File could not load \"" + path + "\".\n";
        return nullptr;
    }
    G3D::LargeByteVector header;
    if (!file.read(0, headerBytes, header)) {
        error += "Project File Header could not load \"" + path + "\".\n";
        return nullptr;
    }
    int32_t bodyLength = 0;
    const bool headerRead = readStream(error, "Project File Header could not load", inFile(path), [&] {
        // The two flags say that the header is not compressed and is not to be copied. The reader
        // therefore works on the bytes of header, which must outlive it.
        G3D::BinaryInput in(header.data(), int64_t(header.size()), G3D::G3D_LITTLE_ENDIAN, false, false);
        const std::string magic = in.readString();
        // The length is tested first, and the version digits after the letters are not compared.
        if (magic.size() < 3 || magic.compare(0, 3, "QMZ") != 0) {
            error += "Project File is not recognised as valid Panel file type \"" + path + "\".\n";
            return false;
        }
        Project::headerVersion = in.readUInt16();
        // Goes straight to the caller, which passes the project's own uuid, so that is already set
        // if the body fails later.
        uuid = in.readString();
        bodyLength = in.readInt32();
        return true;
    });
    if (!headerRead) return nullptr;

    // The body is read whole and inflated in memory.
    G3D::LargeByteVector block;
    // The body starts right behind the fixed header. Going through uint32_t keeps a negative
    // length from being sign-extended: -1 asks for 4294967295 bytes, not for nearly 2 to the power
    // of 64.
    if (!file.read(headerBytes, uint64_t(uint32_t(bodyLength)), block)) {
        error += "Project File could not load.\n";
        return nullptr;
    }
    try {
        // The last argument has the data inflated into the reader's own memory, so block may go
        // away on return. A C string thrown during this is turned into a message and a null
        // result.
        return std::make_unique<G3D::BinaryInput>(block.data(), int64_t(block.size()), G3D::G3D_LITTLE_ENDIAN, true);
    } catch (const char*) {
        error += "Project File failed to decompress, file is corrupt \"" + path + "\".\n";
        return nullptr;
    }
}

} // namespace

// How far the load has come, for the caller's progress display.
struct Project::LoadProgress {
    // Null when the caller wants no display; the steps are still counted.
    ProgressIndicator* indicator = nullptr;
    int reported = 0;
    void start(int steps) {
        if (!indicator) return;
        indicator->setProgressMin(0);
        indicator->setProgressMax(steps);
        indicator->setProgress(0);
    }
    // Jumps to an absolute step, while step() moves on by one from the last one reported. Mixing
    // both works because the position is kept here.
    void reach(int step) {
        reported = step;
        if (indicator) indicator->setProgress(reported);
    }
    void step() { reach(reported + 1); }
};

// Reads the body from after the version up to the selected panels. Each version test marks where a
// field was added: a version 18 file has neither the lookup flag nor the notes, the defaults come
// with 25 and the expanded folders with 28. A wrong test would shift all reads after it.
bool Project::readProjectFields(G3D::BinaryInput& in, int v, const std::string& path, std::string& error) {
    if (v < 19) {
        // These files have no flag to read, so their panels are matched by file name before uuid.
        d->panelLookupByNameFirst = true;
    } else {
        d->panelLookupByNameFirst = in.readBool8();
        if (v >= 203) {
            d->projectNotesType = ProjectNotesType(in.readInt32());
            d->projectNotes = in.readString();
        }
    }
    d->defaultCanvasWidth = in.readInt32();
    d->defaultCanvasheight = in.readInt32();
    if (v >= 25) {
        if (!d->defaults) d->defaults = std::make_shared<ProjectDefaults>(this);
        if (!d->defaults->streamIn(in, error)) return false;
    }
    const std::string panelFolderName = in.readString();
    const std::string assetsFolderName = in.readString();
    // The folders are joined to the project's folder: a name that climbs
    // out of it would have us read and write elsewhere.
    for (const std::string* name : {&panelFolderName, &assetsFolderName}) {
        if (!isPlainName(*name)) {
            error += "Project File names a folder outside the project folder \"" + *name + "\"\n" + path + "\".\n";
            return false;
        }
    }
    // Assigned after both names have passed, so a refused file does not change the folder names.
    d->panelFilePath = panelFolderName;
    d->localAssetsFilePath = assetsFolderName;
    if (v >= 28) readExpandedMap(in, d->localAssetsExpandedDirectories);
    if (v >= 9) {
        // The list in the file replaces the present one; before version 9 there is none, and the
        // present one stays.
        d->externalAssetsFilePaths.clear();
        const int32_t count = in.readInt32();
        for (int32_t i = 0; i < count; ++i) {
            auto folder = std::make_shared<AssetsDirectory>();
            folder->streamInFolder(in);
            if (v >= 28) readExpandedMap(in, folder->expandedDirectories);
            d->externalAssetsFilePaths.push_back(std::move(folder));
        }
    }
    d->currentPanelUuid = in.readString();
    // Cleared for every version, so a file too old to store a selection ends up with none.
    d->selectedPanelUuids.clear();
    if (v >= 17) readExpandedMap(in, d->selectedPanelUuids);
    return true;
}

// Reads which panels the project expects and in what order; the panels themselves come from the
// panel folder.
bool Project::readStoredOrder(G3D::BinaryInput& in, std::vector<StoredPanel>& order, const std::string& path,
                              std::string& error) {
    const int32_t count = in.readInt32();
    *out << "panelCount: " << count << std::endl;
    // Checked before the loop, so an oversized count is refused before any entry is read. A
    // negative count passes and gives an empty order.
    if (count > maxPanelCount) {
        error += "Project File panel count is out of range \"" + path + "\".\n";
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        StoredPanel entry;
        // An absent entry is still added, without name or uuid, because it holds a place in the
        // order.
        entry.present = in.readBool8();
        if (entry.present) {
            entry.name = in.readString();
            entry.uuid = in.readString();
        }
        order.push_back(std::move(entry));
    }
    return true;
}

// Reads the header of every panel file in the folder into the tables the
// stored order is matched against. Files that claim one panel (a stale copy
// kept beside it, say): the file named as the project names the panel (as
// the panel names itself when the project does not know it) wins, then the
// newest. The others are kept apart under new uuids and reported.
void Project::readPanelFolder(const std::string& folder, const std::vector<StoredPanel>& order, UuidTable& uuidTable,
                              std::map<std::string, std::string>& nameTable, bool& repairedUuids, int wasteCount,
                              LoadProgress& progress, std::string& error) {
    const std::vector<std::string> files = panelFileNames(folder);
    // One step per panel file and per waste panel, then the order, the clips
    // and the settings.
    progress.start(wasteCount + int(files.size()) + 3);
    // One readable panel file: its name without extension, its panel and when it was last written.
    // The last two tests below need all of these together.
    struct Found {
        std::string base;
        std::shared_ptr<Panel> panel;
        std::filesystem::file_time_type written;
    };
    std::vector<Found> found;
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string base = files[k].substr(0, files[k].size() - 4);
        auto panel = std::make_shared<Panel>();
        std::string panelPath = folder;
        panelPath.append("/").append(base).append(".qmn");
        // The path is set first because the load call below takes no path of its own.
        panel->setCurrentFilePath(panelPath);
        *out << "  LOAD PANEL: " << panelPath << std::endl;
        // An unreadable file gets no entry in either table. A project that names it then gets a
        // placeholder, and loadFromPanelFiles reports files missing from the name table.
        if (!panel->loadHeaderRepairingPreview(error)) {
            *out << "   FALILED TO LOAD!! " << std::endl;
            continue;
        }
        *out << base << "   |||   " << panelPath << "   |||   " << panel->uuid() << std::endl;
        std::error_code ec;
        // If the time cannot be read, the standard library returns the earliest possible value, so
        // such a file loses the comparison of ages below.
        found.push_back({base, panel, std::filesystem::last_write_time(panelPath, ec)});
        // Set from the file's index, so the display catches up after unreadable files: if the
        // third fails, it goes from 2 to 4.
        progress.reach(int(k) + 1);
    }

    std::map<std::string, std::string> storedNames;
    // If the order names a uuid twice, the first name counts.
    for (const StoredPanel& entry : order)
        if (entry.present) storedNames.emplace(entry.uuid, entry.name);
    const auto namedAsStored = [&storedNames](const Found& f) {
        const auto stored = storedNames.find(f.panel->uuid());
        return f.base == (stored != storedNames.end() ? stored->second : f.panel->name());
    };
    // Maps each uuid to the index of the file that may keep it. The winners are settled for all
    // files before any uuid is changed, because the changes would upset this lookup.
    std::map<std::string, size_t> claimant;
    for (size_t i = 0; i < found.size(); ++i) {
        // emplace does not overwrite, so the first file to bring a uuid holds it until a better
        // one turns up.
        auto [it, first] = claimant.emplace(found[i].panel->uuid(), i);
        if (first) continue;
        const Found& held = found[it->second];
        const Found& other = found[i];
        const bool heldNamed = namedAsStored(held), otherNamed = namedAsStored(other);
        // If just one of the two has the expected name, it wins; otherwise the newer does, and
        // equal times keep the holder. Say the project knows a panel as "Shot 1": "Shot 1.qmn"
        // then beats a more recent "Shot 1 copy.qmn" with the same uuid.
        if (otherNamed != heldNamed ? otherNamed : other.written > held.written) it->second = i;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        const std::shared_ptr<Panel>& panel = found[i].panel;
        // Looked up while the panel still has the uuid from its file; generateNewUuid below would
        // make the lookup fail.
        const size_t winner = claimant.at(panel->uuid());
        if (winner != i) {
            error += "Panel file \"" + panel->currentFilePath() + "\" holds the same panel as \"" +
                     found[winner].panel->currentFilePath() + "\", which is used.\n";
            // Stays marked changed, so that the new uuid reaches its file on
            // the next save and the next load finds the same panels.
            panel->generateNewUuid();
            repairedUuids = true;
            *out << "   Generate new uuid: " << panel->uuid() << std::endl;
        }
        // The zero means not placed yet. Losing files are entered as well, under their new uuids,
        // so they can still be matched by name.
        uuidTable[panel->uuid()] = {panel, 0};
        nameTable[found[i].base] = panel->uuid();
    }
}

// The panels in the stored order, each matched to a panel file.
void Project::placePanels(std::vector<StoredPanel>& order, UuidTable& uuidTable,
                          std::map<std::string, std::string>& nameTable, std::string& error) {
    for (StoredPanel& entry : order) {
        if (!entry.present) {
            // The project was saved with an empty slot here. A placeholder fills it, so the panels
            // after it keep their positions.
            d->panels.push_back(std::make_shared<Panel>("Unknown Missing Panel", d->defaultCanvasWidth,
                                                        d->defaultCanvasheight, d->defaults));
            continue;
        }
        std::string& name = entry.name;
        std::string& uuid = entry.uuid;
        *out << "  name: " << name << std::endl;
        *out << "  uuid: " << uuid << std::endl;
        // The flag decides which table is asked first; the second is asked only if the first has
        // no match. This matters when the stored name and uuid lead to different files.
        const bool placed = d->panelLookupByNameFirst
                                ? (addPanelViaNameLookup(uuid, name, nameTable, uuidTable, error) ||
                                   addPanelViaUuidLookup(uuid, name, uuidTable, error))
                                : (addPanelViaUuidLookup(uuid, name, uuidTable, error) ||
                                   addPanelViaNameLookup(uuid, name, nameTable, uuidTable, error));
        if (!placed) {
            error += "Panel file not Found \"" + name + "\".\n";
            // The stored name goes into the placeholder's, so the user can see which panel is
            // missing and where it belongs.
            d->panels.push_back(std::make_shared<Panel>("Missing! " + name, d->defaultCanvasWidth,
                                                        d->defaultCanvasheight, d->defaults));
        }
    }
    // Files whose count is still zero were named by no entry. They are reported and not added to
    // the project.
    for (const auto& [uuid, entry] : uuidTable)
        if (entry.second == 0)
            error += "Panel file unused in Project Panel Directory \"" + entry.first->name() + "\"  \"" +
                     entry.first->currentFilePath() + "\".\n";
}

// Needs a waste bin; callers make sure of it by calling this only when the bin listed panels.
void Project::loadWastePanelHeaders(const std::string& panelFolder, LoadProgress& progress, std::string& error) {
    for (const std::shared_ptr<WastePanel>& waste : d->panelWasteBin->wastePanels()) {
        if (waste) {
            const std::string wastePath = panelFolder + "/" + d->wasteBinFilePath + "/" + waste->filenameInWasteBin;
            // The file name comes from the restore file, so it must be a plain name before it is
            // joined to the folder; otherwise it could lead out of the waste bin.
            if (isPlainName(waste->filenameInWasteBin) && QuillCoreFileSystem::exists(wastePath)) {
                auto panel = std::make_shared<Panel>();
                // Attached before its header is read, so the entry has a panel even if that read
                // fails.
                waste->panel = panel;
                panel->setCurrentFilePath(wastePath);
                panel->setChangedSinceSave(false);
                *out << "  LOAD WASTE PANEL: " << wastePath << std::endl;
                if (!panel->loadHeaderRepairingPreview(error)) *out << "   FALILED TO LOAD!! " << std::endl;
            } else {
                *out << "  WASTE PANEL MISSING: " << wastePath << std::endl;
            }
        }
        // Counted for null and missing entries too, because the range set at the start includes
        // every one of them.
        progress.step();
    }
}

void Project::readClipsAndTracks(G3D::BinaryInput& in, int v, std::string& error) {
    // Older files hold neither clips nor tracks, and nothing is consumed or changed for them.
    if (v < 200) return;
    const int32_t clipCount = in.readInt32();
    for (int32_t i = 0; i < clipCount; ++i) {
        // A false flag stands for an empty entry with no data behind it. Unlike panels, such clips
        // and tracks get no placeholder.
        if (!in.readBool8()) continue;
        const std::string key = in.readString();
        auto clip = std::make_shared<Clip>(std::string(), std::string());
        if (clip->streamIn(in, error)) {
            clip->setProject(this);
            // Filed under the stored key, as saved, not under a uuid asked from the clip.
            d->clips[key] = clip;
        }
    }
    // The old tracks may be held elsewhere and outlive the list, so their back pointers are
    // cleared before it is emptied. Tracks that now belong to another project are left alone.
    for (const std::shared_ptr<Track>& track : d->tracks)
        if (track && track->project() == this) track->setProject(nullptr);
    d->tracks.clear();
    const int32_t trackCount = in.readInt32();
    for (int32_t i = 0; i < trackCount; ++i) {
        if (!in.readBool8()) continue;
        auto track = std::make_shared<Track>(std::string());
        if (track->streamIn(in, error)) {
            track->setProject(this);
            d->tracks.push_back(track);
        }
    }
}

// Loads the project file at the current path and rebuilds the panel list. Missing, clashing or
// unused panel files add messages but do not fail the load, so error can hold text when the result
// is true. After a false result, the fields read up to that point keep their new values.
bool Project::load(std::string& error, ProgressIndicator* progress) {
    *out << "Project::load" << std::endl;
    const std::string path = d->currentFilePath;
    if (!QuillCoreFileSystem::exists(path)) {
        error += "Project File does not exist \"" + path + "\".\n";
        return false;
    }
    const std::unique_ptr<G3D::BinaryInput> body = readProjectBody(path, d->uuid, error);
    if (!body) return false;
    G3D::BinaryInput& in = *body;

    bool repairedUuids = false;
    const bool read = readStream(error, "Project File failed load", inFile(path), [&] {
        // Taken as a signed 16-bit number, so a stored 65535 becomes -1 and is refused together
        // with versions newer than this program knows.
        const int v = int16_t(in.readUInt16());
        if (v > int(fileVersion) || v < 0) {
            error += "Project File version not supported by this version of Quillmere \"" + path + "\".\n";
            return false;
        }
        if (!readProjectFields(in, v, path, error)) return false;

        // The waste bin of the panel folder this file names (not of the
        // default one, or a project with its own panel folder would lose its
        // bin on the next save).
        const std::string panelFolder = panelFolderPath();
        int wasteCount = 0;
        const std::string restorePath = panelFolder + "/" + d->wasteBinFilePath + "/PanelWasteBinRestoreInfo.qmw";
        // wasteCount stays 0 without a bin or a restore file, which adds no progress steps and
        // skips the waste panels below.
        if (d->panelWasteBin && QuillCoreFileSystem::exists(restorePath)) {
            d->panelWasteBin->load(restorePath, error);
            wasteCount = int(d->panelWasteBin->wastePanels().size());
        }

        // The stored order comes before the folder is scanned: files that
        // claim one panel are told apart by the name the project knows it by.
        std::vector<StoredPanel> order;
        if (!readStoredOrder(in, order, path, error)) return false;
        // Only the headers of the panel files are read.
        LoadProgress steps{progress};
        UuidTable uuidTable;
        std::map<std::string, std::string> nameTable;
        // Reads other files and does not touch the project stream, which stays positioned at the
        // clips that follow the stored order.
        readPanelFolder(panelFolder, order, uuidTable, nameTable, repairedUuids, wasteCount, steps, error);
        placePanels(order, uuidTable, nameTable, error);
        steps.step();
        if (wasteCount > 0) loadWastePanelHeaders(panelFolder, steps, error);
        readClipsAndTracks(in, v, error);
        steps.step();
        if (!loadSettings(in, v, error)) return false;
        steps.step();

        // Written last by save. If any read above took too many or too few bytes, this text will
        // hardly match.
        if (in.readString() != " OK!") {
            if (!error.empty()) error += "\n";
            error += "Project File is corrupt, hope you have a backup.\n";
            return false;
        }
        return true;
    });
    if (!read) return false;

    // The stored current panel may have no match, for instance when its file is missing and a
    // placeholder took its place. The first panel is then selected instead.
    if (!currentPanel()) {
        *out << "Missing selected Panel: " << d->currentPanelUuid << "  " << d->panels.size() << std::endl;
        if (!d->panels.empty() && d->panels.front()) {
            const std::string first = d->panels.front()->uuid();
            *out << "  Set new selected: " << first << std::endl;
            setCurrentPanelUuid(first, true, true);
        }
    }
    // A repaired uuid clash must be saved, or the next load repairs it
    // differently and no longer finds the same panels.
    d->changedSinceSave = repairedUuids;
    return true;
}

namespace {

// "Panel 2" before "Panel 10": runs of digits compare by their value.
bool numberAwareLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Both ends are found first, so that whole numbers are compared and not digit by
            // digit.
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Skips leading zeros but keeps the last digit, so "000" counts as 0 and not as an
            // empty number.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // Without leading zeros, more digits mean a larger number: 2 comes before 10. The
            // digits are never converted, so very long runs cannot overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            if (const int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0;
            // Equal values, such as "02" and "2", move on to the text behind them, each by its own
            // length.
            i = ei;
            j = ej;
        } else {
            // Compared as unsigned, so that bytes above 127, as in accented UTF-8 letters, sort
            // after ASCII on every platform.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One name has run out; the one with less left comes first, so "Panel" goes before "Panel 2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Reached when the names differ at most in leading zeros. The plain comparison puts "02"
    // before "2", so two different names never count as equal and the order stays fixed.
    return a < b;
}

} // namespace

// Builds a project from the panel files alone, without reading a project file. The order comes
// from the file names, and the current panel and default canvas size from the first panel.
bool Project::loadFromPanelFiles(std::string& error, ProgressIndicator* progress) {
    *out << "Project::loadFromPanelFiles" << std::endl;
    const std::string panelFolder = panelFolderPath();
    int wasteCount = 0;
    const std::string restorePath = panelFolder + "/" + d->wasteBinFilePath + "/PanelWasteBinRestoreInfo.qmw";
    if (d->panelWasteBin && QuillCoreFileSystem::exists(restorePath)) {
        d->panelWasteBin->load(restorePath, error);
        wasteCount = int(d->panelWasteBin->wastePanels().size());
    }
    LoadProgress steps{progress};
    UuidTable uuidTable;
    std::map<std::string, std::string> nameTable;
    bool repairedUuids = false;
    // There is no stored order, so clashing files are judged by the name each panel gives itself,
    // then by age.
    readPanelFolder(panelFolder, {}, uuidTable, nameTable, repairedUuids, wasteCount, steps, error);
    // The map is sorted byte by byte, which puts "Panel 10" before "Panel 2", so its entries are
    // copied out and sorted again.
    std::vector<std::pair<std::string, std::string>> byFileName(nameTable.begin(), nameTable.end());
    std::sort(byFileName.begin(), byFileName.end(),
              [](const auto& a, const auto& b) { return numberAwareLess(a.first, b.first); });
    for (const auto& [base, uuid] : byFileName) {
        auto entry = uuidTable.find(uuid);
        // A count above zero means the panel is already in the list; this keeps it from being
        // added twice.
        if (entry == uuidTable.end() || entry->second.second) continue;
        entry->second.second = 1;
        d->panels.push_back(entry->second.first);
    }
    // The header's own text does not say which file it was.
    for (const std::string& file : panelFileNames(panelFolder)) {
        const std::string base = file.substr(0, file.size() - 4);
        if (!nameTable.count(base))
            error += "Panel file could not be read and is left out \"" + panelFolder + "/" + file + "\".\n";
    }
    steps.step();
    if (d->panels.empty()) {
        error += "No Panel file could be read in \"" + panelFolder + "\".\n";
        return false;
    }
    if (wasteCount > 0) loadWastePanelHeaders(panelFolder, steps, error);
    const std::shared_ptr<Panel>& first = d->panels.front();
    // A size is taken over only if both sides are positive; otherwise the project keeps its
    // present default.
    if (first->canvasWidth() > 0 && first->canvasHeight() > 0) {
        d->defaultCanvasWidth = int32_t(first->canvasWidth());
        d->defaultCanvasheight = int32_t(first->canvasHeight());
    }
    setCurrentPanelUuid(first->uuid(), true, true);
    steps.step();
    // The panel list was put together here and is in no project file yet, so the project must be
    // saved to keep it.
    d->changedSinceSave = true;
    return true;
}

std::string Project::load() {
    std::string error;
    // Runs without a progress display and returns the messages alone. They may be mere notes about
    // panel files, so text does not prove that the load failed.
    load(error, nullptr);
    return error;
}
