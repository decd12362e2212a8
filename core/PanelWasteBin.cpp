#include "PanelWasteBin.h"
#include "StreamFailure.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "CBORReading.h"
#include "CBORWriting.h"
#include "FileReplacement.h"
#include "Panel.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unordered_set>
#include <unistd.h>

const char* const PanelWasteBin::restoreInfoFileName = "PanelWasteBinRestoreInfo.qmw";
const char* const PanelWasteBin::fileType = "QuillmerePanelWasteBin";
const char* const PanelWasteBin::fileVersion = "040000";

namespace {

// Pairs of the top map and of each entry map.
constexpr unsigned long long topPairs = 3;
constexpr unsigned long long entryPairs = 9;

using CBORReading::forEachPair;
using CBORReading::isInt;
using CBORReading::itemCount;
using CBORReading::takeText;
using CBORWriting::writeInt64Pair;
using CBORWriting::writePair;

std::string* textMember(WastePanel& w, const std::string& key) {
    if (key == "filenameInPanels") return &w.filenameInPanels;
    if (key == "filenameInWasteBin") return &w.filenameInWasteBin;
    if (key == "panelUuid") return &w.panelUuid;
    if (key == "panelName") return &w.panelName;
    if (key == "prevUuid") return &w.prevUuid;
    if (key == "prevName") return &w.prevName;
    if (key == "nextUuid") return &w.nextUuid;
    if (key == "nextName") return &w.nextName;
    return nullptr;
}

void readEntry(CBORInput& in, WastePanel& w) {
    forEachPair(in, [&](const std::string& key) {
        if (std::string* text = textMember(w, key)) return takeText(in, *text);
        if (key != "dateTime" || !isInt(in)) return false;
        w.dateTime = in.readInt64();
        return true;
    });
}

// Writes the finished bytes to disk before the rename can make them the
// restore file, and the rename itself before we report success.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool good = ::fsync(fd) == 0;
    ::close(fd);
    return good;
}

void syncFolder(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : path.substr(0, cut));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PanelWasteBin::PanelWasteBin() = default;

PanelWasteBin::~PanelWasteBin() = default;

std::shared_ptr<WastePanel> PanelWasteBin::wastePanel(const std::string& uuid) {
    for (const std::shared_ptr<WastePanel>& w : m_wastePanels)
        if (w && w->uuid == uuid) return w;
    return std::shared_ptr<WastePanel>();
}

const std::shared_ptr<WastePanel>& PanelWasteBin::wastePanel(const std::string& uuid) const {
    for (const std::shared_ptr<WastePanel>& w : m_wastePanels)
        if (w && w->uuid == uuid) return w;
    return m_none;
}

bool PanelWasteBin::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string PanelWasteBin::wasteBinFolderPath(const std::string& projectFilePath, const std::string& panelFolderName,
                                              const std::string& wasteBinFolderName) {
    if (!isPlainFileName(panelFolderName) || !isPlainFileName(wasteBinFolderName)) return std::string();
    // The project file's folder keeps its separator; a bare file name means
    // the current folder, never the root.
    const size_t cut = projectFilePath.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : projectFilePath.substr(0, cut + 1);
    return folder + panelFolderName + "/" + wasteBinFolderName;
}

std::string PanelWasteBin::restoreInfoPath(const std::string& projectFilePath, const std::string& panelFolderName,
                                           const std::string& wasteBinFolderName) {
    const std::string folder = wasteBinFolderPath(projectFilePath, panelFolderName, wasteBinFolderName);
    return folder.empty() ? folder : folder + "/" + restoreInfoFileName;
}

void PanelWasteBin::streamOut(CBOROutput& cbor) const {
    // Heads written with writeInt announce nothing to the writer; what they
    // hold is added to its expected count here, for the commit's check.
    cbor.writeInt(topPairs, CBORMajorType::Map);
    cbor.expectedItems += 2 * topPairs;
    writePair(cbor, "FileType", fileType);
    writePair(cbor, "FileVersion", fileVersion);
    cbor.writeString("WastePanels");
    unsigned long long count = 0;
    for (const std::shared_ptr<WastePanel>& entry : m_wastePanels)
        if (entry) ++count;
    cbor.writeInt(count, CBORMajorType::Array);
    cbor.expectedItems += count;
    for (const std::shared_ptr<WastePanel>& entry : m_wastePanels) {
        if (!entry) continue;
        const WastePanel& w = *entry;
        cbor.writeInt(entryPairs, CBORMajorType::Map);
        cbor.expectedItems += 2 * entryPairs;
        writePair(cbor, "filenameInPanels", w.filenameInPanels);
        writePair(cbor, "filenameInWasteBin", w.filenameInWasteBin);
        writePair(cbor, "panelUuid", w.panelUuid);
        writePair(cbor, "panelName", w.panelName);
        writeInt64Pair(cbor, "dateTime", w.dateTime);
        writePair(cbor, "prevUuid", w.prevUuid);
        writePair(cbor, "prevName", w.prevName);
        writePair(cbor, "nextUuid", w.nextUuid);
        writePair(cbor, "nextName", w.nextName);
    }
}

bool PanelWasteBin::save(const std::string& path) const {
    if (path.empty()) return true;
    const std::string temp = FileReplacement::tempPath(path);
    CBOROutput cbor(temp);
    streamOut(cbor);
    bool good = cbor.commit(true) && syncFile(temp);
    if (good) {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        good = G3D::FileSystem::rename(temp, path);
        if (!good)
            *out << "PanelWasteBin::save ! could not move \"" << temp << "\" to \"" << path
                 << "\": " << std::strerror(errno) << std::endl;
        G3D::FileSystem::clearCache(path);
    } else {
        *out << "PanelWasteBin::save ! could not write \"" << temp << "\"; \"" << path << "\" left as it was"
             << std::endl;
    }
    if (good) {
        syncFolder(path);
    } else {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        G3D::FileSystem::removeFile(temp);
    }
    return good;
}

bool PanelWasteBin::load(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    if (!QuillCoreFileSystem::exists(path)) {
        error += "PanelWasteBin Restore Info File does not exist!.";
        return false;
    }
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || G3D::toLower(path.substr(dot + 1)) != "qmw") return true;

    const bool read = readStream(error, "WastePanel File could not load", inFile(path), [&] {
        CBORInput in(path);
        *out << "PanelWasteBin::load: " << path << " " << in.getLength() << std::endl;
        m_wastePanels.clear();
        readRestoreInfo(in, error);
        return true;
    });
    // The project writes the list back on its next save; keep the damaged
    // bytes before that happens.
    if (!read) FileReplacement::keepDamagedCopy(path);
    return read;
}

bool PanelWasteBin::loadFromMemory(const unsigned char* bytes, size_t size, const std::string& source,
                                   std::string& error) {
    return readStream(error, "WastePanel File could not load", inFile(source), [&] {
        CBORInput in(bytes, (long long)size, false);
        m_wastePanels.clear();
        readRestoreInfo(in, error);
        return true;
    });
}

void PanelWasteBin::readRestoreInfo(CBORInput& in, std::string& error) {
    in.readHeader();
    if (in.majorType() != CBORMajorType::Map) return;
    forEachPair(in, [&](const std::string& key) {
        if (key != "WastePanels" || in.majorType() != CBORMajorType::Array) return false;
        const unsigned long long n = itemCount(in, false);
        for (unsigned long long j = 0; j < n; ++j) {
            in.readHeader();
            if (in.majorType() != CBORMajorType::Map) {
                in.skipItem();
                continue;
            }
            // Listed only once read whole: an entry cut short by damage is
            // not kept half filled.
            auto entry = std::make_shared<WastePanel>();
            readEntry(in, *entry);
            // The names are joined to the panel and waste-bin folders; one
            // that could reach elsewhere is not followed.
            if (!isPlainFileName(entry->filenameInPanels) || !isPlainFileName(entry->filenameInWasteBin)) {
                error += "Waste Panel entry skipped, file name not allowed '" + entry->filenameInWasteBin + "' '" +
                         entry->filenameInPanels + "'.\n";
                continue;
            }
            m_wastePanels.push_back(entry);
            *out << "Loaded: " << entry->panelName << std::endl;
        }
        return true;
    });
}

bool PanelWasteBin::validateAgainstDirContents(const std::string& folder, std::string& error, bool reportOnly,
                                               bool checkEntries, bool checkFolder) {
    bool result = true;
    if (checkEntries) {
        std::deque<size_t> gone;
        for (size_t i = 0; i < m_wastePanels.size(); ++i) {
            const std::shared_ptr<WastePanel>& w = m_wastePanels[i];
            const std::string name = w ? w->filenameInWasteBin : std::string();
            bool found = false;
            if (isPlainFileName(name)) found = QuillCoreFileSystem::exists(folder + name);
            if (found) continue;
            error += "Waste Panel File not found '" + name + "'.\n";
            result = false;
            if (!reportOnly) gone.push_back(i);
        }
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            m_wastePanels.erase(m_wastePanels.begin() + std::ptrdiff_t(*it));
    }
    if (checkFolder) {
        std::vector<std::string> names;
        {
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            G3D::FileSystem::getFiles(folder + "*.qmn", names, false);
        }
        if (!names.empty()) {
            std::unordered_set<std::string> known;
            for (const std::shared_ptr<WastePanel>& w : m_wastePanels)
                if (w) known.insert(w->filenameInWasteBin);
            for (size_t j = 0; j < names.size(); ++j) {
                const std::string& name = names[j];
                if (known.count(name)) {
                    *out << "found " << j << " " << name << std::endl;
                    continue;
                }
                *out << "unknown " << j << " " << name << std::endl;
                error += "Unknown Waste Panel File '" + name + "'.\n";
                result = false;
                if (reportOnly) continue;
                auto panel = std::make_shared<Panel>();
                panel->setCurrentFilePath(folder + name);
                if (!panel->loadHeaderRepairingPreview(error)) continue;
                *out << "loaded!" << std::endl;
                auto w = std::make_shared<WastePanel>();
                w->filenameInPanels = panel->name() + ".qmn";
                // The name comes from the file's header; restoring must not
                // follow it out of the panel folder.
                if (!isPlainFileName(w->filenameInPanels)) w->filenameInPanels = name;
                w->filenameInWasteBin = name;
                w->panelUuid = panel->uuid();
                w->panelName = panel->name();
                w->dateTime = int64_t(std::time(nullptr));
                w->panel = panel;
                m_wastePanels.push_back(w);
            }
        }
    }
    return result;
}
