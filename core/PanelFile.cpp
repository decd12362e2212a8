// The panel file: header, preview, panel data block, canvas and stage
// sections; saving through a temporary file and lazy loading.
#include "AssetsDirectory.h"
#include "BoundedFileReader.h"
#include "Canvas.h"
#include "Panel.h"
#include "PanelData.h"
#include "ParallelZlib.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StreamFailure.h"
#include "Tile.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Compression.h"
#include "G3D/FileSystem.h"
#include "G3D/LargeBuffer.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr int64_t headerBytes = 1024;
// Fields of the header other than the uuid take 32 bytes.
constexpr size_t maxHeaderUuidBytes = headerBytes - 32;
const char* const endMark = " OK!";

// Inflates one compressed block (content size, zlib stream). Null when the
// block is damaged: it does not inflate, inflates to nothing or to more than
// its content size.
std::unique_ptr<G3D::BinaryInput> inflateBlock(const G3D::LargeByteVector& block) {
    try {
        return std::make_unique<G3D::BinaryInput>(block.data(), int64_t(block.size()), G3D::G3D_LITTLE_ENDIAN, true);
    } catch (const char*) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A section read from its file and inflated into memory its tiles may keep
// (Tile::RecordMemory) as the reader asks for bytes: the file is read a
// little ahead of the inflater, on a thread of its own, so its bytes are
// inflated from the cache, and the tiles moved into place are moved while
// theirs are still there.
class SectionStream : public G3D::BinaryInput {
public:
    SectionStream(std::unique_ptr<Tile::RecordMemory> memory, std::unique_ptr<BoundedFileReader> file, int64_t streamAt,
                  uint64_t streamBytes)
        : G3D::BinaryInput(memory->data(), 0, G3D::G3D_LITTLE_ENDIAN, false, false), m_memory(std::move(memory)),
          m_file(std::move(file)), m_at(streamAt), m_end(streamAt + int64_t(streamBytes)),
          m_inflater([this](uint8_t* dst, size_t room) { return readFile(dst, room); }, readBytes, readsAhead()) {
        m_bound = m_memory->size();
    }
    Tile::RecordMemory& memory() { return *m_memory; }
    // Inflates what the reader left, checking the whole stream as a load
    // always has: false when it is damaged, fails its check, inflates to
    // nothing or to more than its content size, or its file cannot be read.
    bool finish() {
        while (extend(m_length + 1)) {}
        // The room may have ended just before the stream's trailer.
        if (!m_inflater.finished() && !m_inflater.failed()) m_inflater.next(m_memory->data() + m_length, 0);
        m_inflater.stopReading();
        m_file.reset();
        return m_inflater.finished() && m_length > 0;
    }
    // Whether the file failed (was cut short, say) rather than the stream.
    bool unreadable() const { return m_inflater.sourceFailed(); }

protected:
    bool extend(size_t end) override {
        // Half a megabyte at a time: the tiles moved into place still find
        // their bytes in the cache, and the inflater's copy of its window at
        // each call (32 KiB in, about as much out) stays a small cost.
        constexpr size_t step = size_t(512) << 10;
        while (m_length < end) {
            const size_t room = m_bound - m_length;
            if (room == 0) return false;
            const size_t want = std::min(room, std::max(end - m_length, step));
            const int64_t got = m_inflater.next(m_memory->data() + m_length, want);
            if (got <= 0) return false;
            m_length += size_t(got);
        }
        return true;
    }

private:
    // A read of the compressed stream: a little more than half a step's
    // worth at the canvases' usual ratio, so that it stays in the cache
    // beside the bytes it inflates to.
    static constexpr size_t readBytes = size_t(128) << 10;
    // Reads done ahead on the inflater's reading thread, which copies them
    // out of the page cache while the inflater works on the one before. On
    // one core the thread would only take turns with the inflater.
    static size_t readsAhead() {
#ifdef __linux__
        cpu_set_t cpus;
        if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) < 2) return 0;
#endif
        return 4;
    }
    int64_t readFile(uint8_t* dst, size_t room) {
        const size_t n = size_t(std::min<int64_t>(int64_t(room), m_end - m_at));
        if (!m_file || !m_file->readInto(m_at, n, dst)) return -1;
        m_at += int64_t(n);
        return int64_t(n);
    }
    std::unique_ptr<Tile::RecordMemory> m_memory;
    std::unique_ptr<BoundedFileReader> m_file;
    int64_t m_at, m_end;
    ParallelZlib::Inflater m_inflater;
};

// Opens one section (content size, zlib stream) for reading: null, with the
// error given, when its file cannot be read or its content size could not
// come from its stream. The reader must call finish() on it.
std::unique_ptr<SectionStream> readSection(const PanelData& d, const std::string& kind, int64_t offset, uint32_t size,
                                           std::string& error) {
    const std::string path = d.currentFilePath;
    if (!QuillCoreFileSystem::exists(path)) {
        error += "Panel File does not exist \"" + path + "\".\n";
        return nullptr;
    }
    *out << "+ --------------------------------- +" << std::endl;
    *out << "  LOAD " << kind << ":  " << d.name << "  |  " << d.uuid << std::endl;
    *out << "  " << path << std::endl;
    *out << "+ --------------------------------- +" << std::endl;
    *out << "  " << offset << "  " << size << std::endl;
    *out << "+ --------------------------------- +" << std::endl;

    auto file = std::make_unique<BoundedFileReader>(path);
    if (!file->isOpen()) {
        error += kind + " Panel File could not load.\n";
        return nullptr;
    }
    uint8_t sizeBytes[4] = {};
    if (!file->holds(offset, size) || (size >= 4 && !file->readInto(offset, 4, sizeBytes))) {
        error += "Panel File " + kind + " could not load.\n";
        return nullptr;
    }
    const std::string damaged = "Panel File " + kind + " failed to decompress, file is corrupt.\n";
    if (size < 4) {
        error += damaged;
        return nullptr;
    }
    const uint64_t content = uint64_t(sizeBytes[0]) | uint64_t(sizeBytes[1]) << 8 | uint64_t(sizeBytes[2]) << 16 |
                             uint64_t(sizeBytes[3]) << 24;
    const uint64_t zlen = size - 4;
    // Never allocate more than the stream could possibly inflate to.
    if (content == 0 || content > G3D::Compression::kMaxDeflateRatio * zlen + 64) {
        error += damaged;
        return nullptr;
    }
    auto memory = std::make_unique<Tile::RecordMemory>(size_t(content));
    if (!memory->data()) {
        error += damaged;
        return nullptr;
    }
    return std::make_unique<SectionStream>(std::move(memory), std::move(file), offset + 4, zlen);
}

// What differs between the canvas section and the stage section; the
// loader and the writer below are spelled out once for both.
template <class T>
struct SectionTraits;

template <>
struct SectionTraits<Canvas> {
    static constexpr const char* kind = "Canvas";
    // Every panel file has a canvas section.
    static constexpr bool mayBeAbsent = false;
    static unsigned int version() { return Panel::canvasVersion; }
    static uint64_t sizeHint(const Canvas& canvas) { return canvas.memSize() + 4096; }
    static std::unique_ptr<Canvas> makeEmpty() { return nullptr; }
    static void logNewerVersion(unsigned int, const PanelSection<Canvas>&) {}
    static std::unique_ptr<Canvas> makeReading() { return std::make_unique<Canvas>(); }
    // A canvas section older than version 2 carries the panel's texts.
    static bool read(Canvas& canvas, G3D::BinaryInput& in, unsigned int version, const PanelData& d,
                     std::vector<std::string>& legacyTexts, std::string& error) {
        if (version < 2) {
            // Kept one by one: the texts read before a failure still count.
            for (int i = 0; i < 5; ++i) legacyTexts.push_back(in.readString());
            *out << d.uuid << " " << legacyTexts[0] << std::endl;
        }
        return canvas.streamIn(in, error);
    }
};

template <>
struct SectionTraits<Stage> {
    static constexpr const char* kind = "Stage";
    // Files from before the stage have none; such a panel gets an empty one.
    static constexpr bool mayBeAbsent = true;
    static unsigned int version() { return Panel::stageVersion; }
    static uint64_t sizeHint(const Stage&) { return 0; }
    static std::unique_ptr<Stage> makeEmpty() { return std::make_unique<Stage>(std::shared_ptr<ProjectDefaults>()); }
    static void logNewerVersion(unsigned int version, const PanelSection<Stage>& section) {
        *out << version << " " << Panel::stageVersion << " " << section.dataOffset << " " << section.dataSize
             << std::endl;
    }
    static std::unique_ptr<Stage> makeReading() { return makeEmpty(); }
    static bool read(Stage& stage, G3D::BinaryInput& in, unsigned int version, const PanelData&,
                     std::vector<std::string>&, std::string& error) {
        *out << "Panel::loadStage " << version << std::endl;
        return stage.streamIn(in, error);
    }
};

// Reads one section into a new object under the section's lock. A section
// that fails after its version was accepted leaves the new, partly read
// object in place, unloaded (so a later load tries again); a newer version
// leaves the panel as it was.
template <class T>
bool loadSection(PanelData& d, PanelSection<T>& section, std::string& error) {
    using Traits = SectionTraits<T>;
    section.loading = true;
    const PanelSectionLock lock(section.ioMutex);
    auto finish = [&](bool ok) {
        section.loadFailed = !ok;
        section.loading = false;
        return ok;
    };
    // Another thread may have loaded it while we waited.
    if (section.loaded) return finish(true);

    if (Traits::mayBeAbsent && section.dataSize == 0) {
        section.reset(Traits::makeEmpty());
        section.loaded = true;
        section.loadFailed = true;
        section.loading = false;
        return true;
    }

    const std::string path = d.currentFilePath;
    const std::string kind = Traits::kind;
    std::unique_ptr<SectionStream> in = readSection(d, kind, section.dataOffset, section.dataSize, error);
    if (!in) return finish(false);

    std::unique_ptr<T> object;
    std::vector<std::string> legacyTexts;
    bool newer = false;
    // Full tiles keep their pixels in the section's memory.
    const size_t errorBefore = error.size();
    std::optional<Tile::RecordMemory::Reading> reading(std::in_place, in->memory());
    const bool read = readStream(error, "Panel " + kind + " could not load", inFile(path), [&] {
        const uint16_t version = in->readUInt16();
        if (version > Traits::version()) {
            Traits::logNewerVersion(version, section);
            error += "Panel File version not supported by this version of Quillmere.\n";
            newer = true;
            return false;
        }
        object = Traits::makeReading();
        if (!Traits::read(*object, *in, version, d, legacyTexts, error)) return false;
        if (in->readString() != endMark) {
            error += "Panel File " + kind + " is corrupt, restore from your most recent backup.\n";
            return false;
        }
        return true;
    });
    reading.reset();
    // The stream is checked whole whatever the reader made of it: a damaged
    // one loads nothing, as when it was inflated before reading.
    if (!in->finish()) {
        error.resize(errorBefore);
        error += in->unreadable() ? "Panel File " + kind + " could not load.\n"
                                  : "Panel File " + kind + " failed to decompress, file is corrupt.\n";
        return finish(false);
    }
    // A legacy section's texts are the panel's once read, whatever becomes
    // of the canvas record after them.
    std::string* texts[] = {&d.name, &d.actionText, &d.dialogueText, &d.cameraText, &d.notesText};
    for (size_t i = 0; i < legacyTexts.size(); ++i) *texts[i] = std::move(legacyTexts[i]);
    if (!read) {
        if (!newer && object) section.reset(std::move(object));
        return finish(false);
    }
    section.reset(std::move(object));
    section.loaded = true;
    return finish(true);
}

template <class T>
void closeSection(PanelSection<T>& section) {
    const PanelSectionLock lock(section.ioMutex);
    section.reset(nullptr);
    section.loaded = false;
}

void writeHeader(G3D::BinaryOutput& s, const PanelData& d, uint32_t panelDataSize, uint32_t canvasDataSize,
                 uint32_t stageDataSize) {
    const int64_t start = s.position();
    s.writeString(G3D::format("QMN-%03d ", int(Panel::headerVersion)));
    s.writeUInt16(uint16_t(Panel::headerVersion));
    s.writeString(d.uuid);
    if (d.previewImageCompressed) {
        s.writeUInt16(uint16_t(d.previewImageCompressed->width));
        s.writeUInt16(uint16_t(d.previewImageCompressed->height));
        s.writeUInt32(uint32_t(d.previewImageCompressed->size));
    } else {
        s.writeUInt16(0);
        s.writeUInt16(0);
        s.writeUInt32(0);
    }
    s.writeUInt32(panelDataSize);
    s.writeUInt32(canvasDataSize);
    s.writeUInt32(stageDataSize);
    s.setLength(start + headerBytes);
    s.setPosition(start + headerBytes);
}

// A section written fresh: version, record and end mark, compressed as one
// block. Compressed straight from the record's buffer, big records on every
// core: with canvases of a few hundred megabytes every extra pass shows.
struct FreshSection {
    G3D::LargeBuffer bytes;
    size_t size = 0;
};

template <class Writer>
bool compressedSection(FreshSection& section, unsigned int version, uint64_t sizeHint, std::string& error,
                       Writer&& writeRecord) {
    try {
        G3D::BinaryOutput s;
        // Room up front so the record is not copied while its buffer grows
        // (and not cleared: the record overwrites every byte).
        if (sizeHint > 0) s.reserve(G3D::int64(sizeHint));
        s.writeUInt16(uint16_t(version));
        if (!writeRecord(s)) return false;
        s.writeString(endMark);
        const size_t contentSize = size_t(s.position());
        if (contentSize > UINT32_MAX) {
            error += "Panel File section is too large to save.\n";
            return false;
        }
        ParallelZlib::Stream z = ParallelZlib::compress(s.getCArray(), contentSize, 4);
        section.bytes = std::move(z.bytes);
        for (int i = 0; i < 4; ++i) section.bytes[size_t(i)] = uint8_t(uint32_t(contentSize) >> (8 * i));
        section.size = z.size;
        return true;
    } catch (const std::bad_alloc&) {
        error += "Panel File could not be saved: out of memory.\n";
        return false;
    }
}

// Bytes of one part of the file being written: either a stream of ours or
// a raw section copied from the old file.
struct Piece {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// `reason` gets the system's words for the first step that failed.
bool writeWholeFile(const std::string& path, const std::vector<Piece>& pieces, std::string& reason) {
    {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        const std::string folder = G3D::FilePath::parent(path);
        if (!folder.empty() && !G3D::FileSystem::isDirectory(folder)) G3D::FileSystem::createDirectory(folder);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bool good = true;
    auto check = [&](bool ok) {
        if (!ok && good) reason = std::strerror(errno);
        good = good && ok;
    };
    for (const Piece& p : pieces)
        if (p.size) check(std::fwrite(p.data, 1, size_t(p.size), f) == p.size);
    check(std::fflush(f) == 0);
    // On disk before it can replace the last good file.
    check(::fsync(fileno(f)) == 0);
    check(std::fclose(f) == 0);
    if (!good) {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        G3D::FileSystem::removeFile(path);
    }
    return good;
}

// Moves a finished temporary file onto `target`. With `replace` an existing
// target is swapped out in one step (never a moment without a file);
// without it the move fails when anything is at `target`. A temporary file
// on another file system is first copied beside the target.
bool moveIntoPlace(const std::string& temp, const std::string& target, bool replace, std::string& reason) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::string from = temp;
    bool moved = replace ? G3D::FileSystem::rename(from, target) : G3D::FileSystem::renameNoReplace(from, target);
    if (!moved && errno == EXDEV) {
        const std::string beside = target + ".temp";
        if (G3D::FileSystem::copyFile(temp, beside)) {
            from = beside;
            moved = replace ? G3D::FileSystem::rename(from, target) : G3D::FileSystem::renameNoReplace(from, target);
            if (moved) G3D::FileSystem::removeFile(temp);
        }
    }
    if (!moved) reason = std::strerror(errno);
    G3D::FileSystem::clearCache(temp);
    G3D::FileSystem::clearCache(target);
    return moved;
}

// One section of the file being written: written fresh from the loaded
// object, or copied byte for byte from the old file when not loaded (a file
// without a stage section keeps having none).
struct SectionPiece {
    FreshSection fresh;
    G3D::LargeByteVector raw;
    Piece piece;
};

template <class T>
bool sectionPiece(SectionPiece& out, const PanelSection<T>& section, BoundedFileReader& source, std::string& error) {
    using Traits = SectionTraits<T>;
    const std::string kind = Traits::kind;
    if (const T* object = section.loaded ? section.get() : nullptr) {
        if (!compressedSection(out.fresh, Traits::version(), Traits::sizeHint(*object), error,
                               [&](G3D::BinaryOutput& s) { return object->streamOut(s, error); }))
            return false;
        out.piece = {out.fresh.bytes.get(), out.fresh.size};
        return true;
    }
    if (!source.isOpen()) {
        error += "Panel File " + kind + " does not Exist.\n";
        return false;
    }
    const bool absent = Traits::mayBeAbsent && section.dataSize == 0;
    if (!absent && !source.read(section.dataOffset, section.dataSize, out.raw)) {
        error += "Panel File " + kind + " could not load.\n";
        return false;
    }
    out.piece = {out.raw.data(), out.raw.size()};
    return true;
}

// A uuid longer than the header has room for cannot be written.
bool uuidFitsHeader(const PanelData& d, std::string& error) {
    if (d.uuid.substr(0, d.uuid.find('\0')).size() <= maxHeaderUuidBytes) return true;
    error += "Panel uuid is too long for the Panel file header.\n";
    return false;
}

// Where the parts of a written panel file lie.
struct FileLayout {
    uint32_t panelDataSize = 0;
    uint32_t canvasSize = 0;
    uint32_t stageSize = 0;
    int64_t canvasOffset = 0;
    int64_t stageOffset = 0;
};

// Writes the whole panel file into `path`: header, preview and panel data
// from the panel, then the two sections as given. False when the file could
// not be written; `layout` describes it either way.
bool writePanelFile(const Panel& panel, const PanelData& d, const std::string& path, const Piece& canvas,
                    const Piece& stage, FileLayout& layout, std::string& reason) {
    G3D::BinaryOutput panelData;
    panel.streamOutPanelData(panelData);
    layout.panelDataSize = uint32_t(panelData.size());
    layout.canvasSize = uint32_t(canvas.size);
    layout.stageSize = uint32_t(stage.size);
    G3D::BinaryOutput header;
    writeHeader(header, d, layout.panelDataSize, layout.canvasSize, layout.stageSize);

    std::shared_ptr<SimpleImage> preview = panel.previewImageCompressed();
    const uint64_t previewSize = preview && preview->data ? preview->size : 0;
    layout.canvasOffset = headerBytes + int64_t(previewSize) + int64_t(layout.panelDataSize);
    layout.stageOffset = layout.canvasOffset + int64_t(canvas.size);
    return writeWholeFile(path,
                          {{header.getCArray(), uint64_t(header.size())},
                           {previewSize ? preview->data : nullptr, previewSize},
                           {panelData.getCArray(), layout.panelDataSize},
                           canvas,
                           stage},
                          reason);
}

// The text of a panel file that could not be written: which file and the
// system's reason (no space, no permission, a read-only file system).
std::string writeFailure(const std::string& path, const std::string& reason) {
    return "Error occurred saving Panel file to disk.\n\"" + path + "\" could not be written: " + reason + ".\n";
}

// Reads a written file back whole, as a later load would.
bool validateWritten(const std::string& path, std::string& error) {
    std::string text;
    Panel shell;
    shell.setCurrentFilePath(path);
    const bool valid = shell.loadHeader(text) && shell.loadCanvas(text) && shell.loadStage(text);
    if (valid) return true;
    error += "Error occurred validating saved file.\n";
    error += "\n";
    error += text;
    return false;
}

void adoptLayout(PanelData& d, const FileLayout& layout) {
    d.panelDataSize = layout.panelDataSize;
    d.canvas.dataSize = layout.canvasSize;
    d.stage.dataSize = layout.stageSize;
    d.canvas.dataOffset = layout.canvasOffset;
    d.stage.dataOffset = layout.stageOffset;
}

std::string systemTemporaryPath(const std::string& target) {
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty()) folder = "/tmp";
    if (folder.back() != '/') folder += '/';
    const size_t cut = target.find_last_of("/\\:");
    return folder + (cut == std::string::npos ? target : target.substr(cut + 1)) + ".temp";
}

} // namespace

// Header and panel data block.

bool Panel::streamOutHeader(G3D::BinaryOutput& stream) const {
    const PanelData& d = *m_data;
    if (d.uuid.substr(0, d.uuid.find('\0')).size() > maxHeaderUuidBytes) return false;
    writeHeader(stream, d, d.panelDataSize, d.canvas.dataSize, d.stage.dataSize);
    stream.commit(true);
    return true;
}

bool Panel::streamOutPanelData(G3D::BinaryOutput& stream) const {
    PanelData& d = *m_data;
    stream.writeUInt16(uint16_t(panelVersion));
    stream.writeString(d.name);
    stream.writeString(d.actionText);
    stream.writeString(d.dialogueText);
    stream.writeString(d.cameraText);
    stream.writeString(d.notesText);
    if (const Canvas* canvas = d.canvas.loaded ? d.canvas.get() : nullptr) {
        d.canvasWidth = uint32_t(canvas->width());
        d.canvasHeight = uint32_t(canvas->height());
    }
    stream.writeUInt32(d.canvasWidth);
    stream.writeUInt32(d.canvasHeight);
    stream.writeFloat32(d.stageCameraFocalLength);
    stream.writeUInt32(uint32_t(d.stageUsedexternalAssetsFilePaths.size()));
    for (const std::shared_ptr<AssetsDirectory>& folder : d.stageUsedexternalAssetsFilePaths) {
        const AssetsDirectory empty;
        (folder ? *folder : empty).streamOutFolder(stream);
    }
    stream.compress(6);
    stream.commit(true);
    return true;
}

bool Panel::streamInPanelData(G3D::BinaryInput& in, std::string& error, bool legacy) const {
    PanelData& d = *m_data;
    // Read completely before anything changes, so a short block leaves the
    // panel as it was.
    const unsigned int version = legacy ? 1 : in.readUInt16();
    std::string texts[5];
    for (std::string& t : texts) t = in.readString();
    const uint32_t width = in.readUInt32();
    const uint32_t height = in.readUInt32();
    // The program would make a canvas, a stage view and a preview this size.
    if (width > uint32_t(Canvas::maxSide) || height > uint32_t(Canvas::maxSide)) {
        error += G3D::format("Panel File canvas size %u x %u is larger than the largest canvas (%d pixels a side) "
                             "\"%s\".\n",
                             width, height, Canvas::maxSide, d.currentFilePath.c_str());
        return false;
    }
    float focalLength = 0.0f;
    std::deque<std::shared_ptr<AssetsDirectory>> folders;
    if (version >= 4) focalLength = in.readFloat32();
    if (version >= 5) {
        const int32_t count = in.readInt32();
        // An entry takes at least three NUL bytes and two 32-bit times.
        constexpr int64_t minEntryBytes = 3 + 4 + 4;
        if (count > 0 && int64_t(count) > in.remaining() / minEntryBytes) throw "Read past end of data";
        for (int32_t i = 0; i < count; ++i) {
            auto folder = std::make_shared<AssetsDirectory>();
            folder->streamInFolder(in);
            folders.push_back(std::move(folder));
        }
    }
    d.name = std::move(texts[0]);
    d.actionText = std::move(texts[1]);
    d.dialogueText = std::move(texts[2]);
    d.cameraText = std::move(texts[3]);
    d.notesText = std::move(texts[4]);
    d.canvasWidth = width;
    d.canvasHeight = height;
    d.stageCameraFocalLength = focalLength;
    if (version >= 5) d.stageUsedexternalAssetsFilePaths = std::move(folders);
    return true;
}

// Loading.

bool Panel::loadHeader(std::string& error) {
    PanelData& d = *m_data;
    const std::string path = d.currentFilePath;
    if (!QuillCoreFileSystem::exists(path)) {
        error += "Panel File does not exist \"" + path + "\".\n";
        return false;
    }
    d.panelDataSize = 0;
    d.canvas.dataSize = 0;
    d.canvas.dataOffset = 0;
    d.stage.dataSize = 0;
    d.stage.dataOffset = 0;
    d.canvas.loaded = false;
    d.stage.loaded = false;

    BoundedFileReader file(path);
    if (!file.isOpen()) {
        error += "Panel File could not load.\n";
        return false;
    }
    G3D::LargeByteVector header;
    if (!file.read(0, headerBytes, header)) {
        error += "Panel File Header could not load.\n";
        return false;
    }

    uint16_t version = 0, previewWidth = 0, previewHeight = 0;
    uint32_t previewSize = 0, panelDataSize = 0, canvasDataSize = 0, stageDataSize = 0;
    const bool headerRead = readStream(error, "Panel File Header could not load", inFile(path), [&] {
        G3D::BinaryInput in(header.data(), int64_t(header.size()), G3D::G3D_LITTLE_ENDIAN, false, false);
        const std::string magic = in.readString();
        if (magic.size() < 3 || magic.compare(0, 3, "QMN") != 0) {
            error += "Panel File is not reconised as valid Panel file type.\n";
            return false;
        }
        version = in.readUInt16();
        d.uuid = in.readString();
        previewWidth = in.readUInt16();
        previewHeight = in.readUInt16();
        previewSize = in.readUInt32();
        if (version >= 2) panelDataSize = in.readUInt32();
        canvasDataSize = in.readUInt32();
        if (version >= 3) stageDataSize = in.readUInt32();
        return true;
    });
    if (!headerRead) return false;
    d.panelDataSize = panelDataSize;
    d.canvas.dataSize = canvasDataSize;
    d.stage.dataSize = stageDataSize;

    if (previewSize != 0) {
        if (int64_t(previewSize) > file.length() - headerBytes) {
            error += "Panel File Preview could not load.\n";
            return false;
        }
        unsigned char* bytes = SimpleImage::allocateBuffer(previewSize);
        if (!bytes) {
            error += "Panel File Preview could not load into memory.\n";
            return false;
        }
        if (!file.readInto(headerBytes, previewSize, bytes)) {
            SimpleImage::releaseBuffer(bytes);
            error += "Panel File Preview could not load.\n";
            return false;
        }
        auto preview = std::make_shared<SimpleImage>(bytes, previewSize, int(previewWidth), int(previewHeight), false);
        preview->rowsPadded = false;
        std::lock_guard<std::mutex> lock(d.previewMutex);
        d.previewImageCompressed = std::move(preview);
    } else {
        error += "Panel File Preview does not exist.\n";
    }

    if (version >= 2) {
        G3D::LargeByteVector block;
        if (!file.read(headerBytes + previewSize, panelDataSize, block)) {
            error += "Panel File Data could not load.\n";
            return false;
        }
        std::unique_ptr<G3D::BinaryInput> in = inflateBlock(block);
        if (!in) {
            error += "Panel File Data failed to decompress, file is corrupt.\n";
            return false;
        }
        if (!readStream(error, "Panel File Data is incomplete", inFile(path),
                        [&] { return streamInPanelData(*in, error, version < 4); }))
            return false;
    }

    d.canvas.dataOffset = headerBytes + int64_t(previewSize) + int64_t(panelDataSize);
    d.stage.dataOffset = d.canvas.dataOffset + int64_t(canvasDataSize);
    d.changedSinceSave = false;

    if (version < 2) {
        // The texts of such a file live in its canvas section.
        const bool loaded = loadCanvas();
        d.changedSinceSave = true;
        if (const Canvas* canvas = loaded ? d.canvas.get() : nullptr) {
            d.canvasWidth = uint32_t(canvas->width());
            d.canvasHeight = uint32_t(canvas->height());
        }
        error += "The Panel \"" + d.name + "\" is in a legacy file format, it has been updated.\n";
    }
    return true;
}

bool Panel::loadHeaderRepairingPreview(std::string& error) {
    static const std::string missingPreview = "Panel File Preview does not exist.\n";
    std::string text;
    const bool loaded = loadHeader(text);
    if (const size_t at = text.find(missingPreview); at != std::string::npos) {
        text.erase(at, missingPreview.size());
        if (loaded) {
            m_data->changedSinceSave = true;
            m_data->canvasPreviewChanged = true;
        }
    }
    error += text;
    return loaded;
}

bool Panel::loadCanvas() const {
    if (m_data->canvas.loaded) return true;
    std::string ignored;
    return loadCanvas(ignored);
}

bool Panel::loadCanvas(std::string& error) const { return loadSection(*m_data, m_data->canvas, error); }

bool Panel::loadStage() const {
    if (m_data->stage.loaded) return true;
    std::string ignored;
    return loadStage(ignored);
}

bool Panel::loadStage(std::string& error) const { return loadSection(*m_data, m_data->stage, error); }

void Panel::closeCanvas() { closeSection(m_data->canvas); }

void Panel::closeStage() { closeSection(m_data->stage); }

// Saving and renaming.

bool Panel::saveAs(std::string& error, const std::string& newName, const std::string& newFilePath, bool validate,
                   bool useSystemTemporaryFolder) {
    PanelData& d = *m_data;
    const std::string sourcePath = d.currentFilePath;
    if (!newFilePath.empty()) {
        if (newName.empty()) {
            error += "'New Name' and 'New File Path' not specified.\n";
            return false;
        }
        d.name = newName;
        d.currentFilePath = newFilePath;
    }
    // A failed save to a new path must not leave the panel pointing at a
    // file that holds none of it: the old path and its sections stay.
    auto fail = [&]() {
        d.currentFilePath = sourcePath;
        return false;
    };
    if (d.currentFilePath.empty()) {
        error += "No Panel file path specified.\n";
        return fail();
    }
    const std::string target = d.currentFilePath;
    const std::string temp = useSystemTemporaryFolder ? systemTemporaryPath(target) : target + ".temp";

    BoundedFileReader source(sourcePath);
    SectionPiece canvas, stage;
    if (!sectionPiece(canvas, d.canvas, source, error) || !sectionPiece(stage, d.stage, source, error)) return fail();
    source.close();
    if (canvas.piece.size > UINT32_MAX || stage.piece.size > UINT32_MAX) {
        error += "Panel File sections are too large to save.\n";
        return fail();
    }
    if (!uuidFitsHeader(d, error)) return fail();

    FileLayout layout;
    std::string reason;
    if (!writePanelFile(*this, d, temp, canvas.piece, stage.piece, layout, reason)) {
        error += writeFailure(temp, reason);
        return fail();
    }
    if (validate) {
        if (!validateWritten(temp, error)) return fail();
    } else if (!QuillCoreFileSystem::exists(temp)) {
        error += "Error occurred saving Panel file to disk.\n";
        return fail();
    }

    if (!moveIntoPlace(temp, target, true, reason)) {
        error += "Panel File could not be moved into place \"" + temp + "\" -> \"" + target + "\" (" + reason +
                 "); the saved file was kept as \"" + temp + "\".\n";
        return fail();
    }
    adoptLayout(d, layout);
    d.changedSinceSave = false;
    return true;
}

bool Panel::save(std::string& error, bool validate, bool useSystemTemporaryFolder) {
    return saveAs(error, std::string(), std::string(), validate, useSystemTemporaryFolder);
}

bool Panel::rename(std::string& error, const std::string& newName, const std::string& newFilePath) {
    PanelData& d = *m_data;
    *out << "Panel::rename " << d.name << " -> " << newName << " | " << d.currentFilePath << " -> " << newFilePath
         << std::endl;
    const std::string oldPath = d.currentFilePath;
    if (!QuillCoreFileSystem::exists(oldPath)) {
        error += "Panel file not found \"" + oldPath + "\".\n";
        return false;
    }
    const std::string temp = oldPath + ".temp";

    G3D::LargeByteVector rawCanvas, rawStage;
    {
        BoundedFileReader file(oldPath);
        if (!file.isOpen()) {
            error += "Panel File could not load.\n";
            return false;
        }
        if (!file.read(d.canvas.dataOffset, d.canvas.dataSize, rawCanvas)) {
            error += "Panel File Canvas could not load.\n";
            return false;
        }
        // A file without a stage section keeps having none.
        if (d.stage.dataSize != 0 && !file.read(d.stage.dataOffset, d.stage.dataSize, rawStage)) {
            error += "Panel File Stage could not load.\n";
            return false;
        }
    }
    // The new name stays even when the file keeps the old one.
    d.name = newName;
    if (!uuidFitsHeader(d, error)) return false;

    FileLayout layout;
    std::string reason;
    const bool written = writePanelFile(*this, d, temp, {rawCanvas.data(), rawCanvas.size()},
                                        {rawStage.data(), rawStage.size()}, layout, reason);
    if (!written || !QuillCoreFileSystem::exists(temp)) {
        error += "Error occurred renaming Panel file to disk.\n";
        if (!written) error += "\"" + temp + "\" could not be written: " + reason + ".\n";
        return false;
    }
    // The old file is still whole, so a copy that cannot take its place goes.
    auto dropTemp = [&]() {
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        G3D::FileSystem::removeFile(temp);
        G3D::FileSystem::clearCache(temp);
    };

    const std::string target = newFilePath.empty() ? oldPath : newFilePath;
    if (target == oldPath) {
        *out << "Move File: " << temp << " -> " << target << std::endl;
        if (!moveIntoPlace(temp, target, true, reason)) {
            error += "Panel File could not be moved into place \"" + temp + "\" -> \"" + target + "\" (" + reason +
                     "); the panel keeps its file.\n";
            dropTemp();
            return false;
        }
    } else {
        // Never over another file (another panel's): the old file goes only
        // once the new one is in place.
        *out << "Move File: " << temp << " -> " << target << std::endl;
        if (!moveIntoPlace(temp, target, false, reason)) {
            error += "Panel File could not be moved into place \"" + temp + "\" -> \"" + target + "\" (" + reason +
                     "); the panel keeps its file.\n";
            dropTemp();
            return false;
        }
        *out << "Remove File: " << oldPath << std::endl;
        G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
        G3D::FileSystem::removeFile(oldPath);
        G3D::FileSystem::clearCache(oldPath);
    }
    d.currentFilePath = target;
    adoptLayout(d, layout);
    return true;
}

std::string Panel::save(bool validate, bool useSystemTemporaryFolder) {
    std::string error;
    save(error, validate, useSystemTemporaryFolder);
    return error;
}

std::string Panel::saveAs(const std::string& newName, const std::string& newFilePath, bool validate,
                          bool useSystemTemporaryFolder) {
    std::string error;
    saveAs(error, newName, newFilePath, validate, useSystemTemporaryFolder);
    return error;
}

std::string Panel::rename(const std::string& newName, const std::string& newFilePath) {
    std::string error;
    rename(error, newName, newFilePath);
    return error;
}
