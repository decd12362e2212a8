/*
 * Reads, holds and writes a brush library made of three parts that must agree: a map of brushes by
 * uuid, a folder tree that arranges them and a store of textures that brushes name by uuid.
 * Loading checks the path and extension, then loadFrom() chooses where the brushes go and read()
 * picks the reader for the format. Readers report Ok, Damaged (some brushes may have been read) or
 * Failed, and loadFrom() turns that into the caller's bool. Saving writes a temporary file and
 * then moves it over the old one.
 */
#include "BrushPresets.h"
#include "CBORReading.h"
#include "CBORWriting.h"
#include "BrushAbrParser.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushTextures.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "FileReplacement.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <unordered_set>
#include <vector>

using namespace CBORReading;

namespace {

// Takes what follows the last dot, in lower case and without the dot: "Inks.old.QMB" gives "qmb".
// A name without a dot gives an empty string, which the callers reject as an unknown format.
std::string extensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : G3D::toLower(path.substr(dot + 1));
}

void appendLoadFailed(std::string& error, const char* message, const std::string& path) {
    error += "BrushPresets File load failed \"" + std::string(message) + "\" \"" + path + "\".";
}

// Smallest possible brush records of the version 1 file, to hold counts
// against the bytes left.
constexpr G3D::int64 minRecordCode1 = 34;
constexpr G3D::int64 minRecordCode200 = 138;

} // namespace

// A store passed in is shared with the caller; a null pointer gives the library a store of its
// own, which the staged load in loadFrom() relies on.
BrushPresets::BrushPresets(std::shared_ptr<BrushTextures> textures)
    : m_root(std::make_shared<BrushFolder>("")),
      m_textures(textures ? std::move(textures) : std::make_shared<BrushTextures>()) {}

BrushPresets::~BrushPresets() = default;

// Puts new objects in place of the old ones instead of emptying them, so anyone still holding the
// former folder tree or texture store keeps it intact. A store shared through the constructor is
// no longer shared afterwards.
void BrushPresets::clear() {
    m_root = std::make_shared<BrushFolder>("Untitled Folder");
    m_textures = std::make_shared<BrushTextures>();
    m_brushes.clear();
}

// Registers the brush and its images but puts it in no folder; append() does both. A brush already
// registered under the same uuid is replaced in the map.
void BrushPresets::add(std::shared_ptr<BrushPreset> brush) {
    if (!brush) return;
    m_brushes[brush->uuid()] = brush;
    auto keep = [&](std::shared_ptr<SimpleImage> image, const std::string& uuid, const char* suffix, bool tip) {
        if (!image) return;
        if (uuid.empty()) {
            // Without a uuid the image could never be saved with the brush.
            const std::string stored = m_textures->add(image, brush->label() + suffix, true);
            // The image is fetched back by its new uuid, so the brush refers to the object the
            // store keeps.
            if (tip)
                brush->setSampleTexture(stored, m_textures->get(stored));
            else
                brush->setPatternTexture(stored, m_textures->get(stored));
        } else if (!m_textures->get(uuid)) {
            // The uuid is kept, because the brush refers to its texture by it. If the store
            // already has an image under that uuid, the stored one stays and nothing is added.
            m_textures->add(image, brush->label() + suffix, uuid);
        }
    };
    keep(brush->sampleTexture(), brush->sampleTextureUuid(), " - Tip Texture", true);
    keep(brush->patternTexture(), brush->patternTextureUuid(), " - Pattern Texture", false);
}

void BrushPresets::append(std::shared_ptr<BrushPreset> brush) {
    if (!brush) return;
    add(brush);
    m_root->add(brush);
}

// Only the tree changes. Brushes inside the folder must be registered through add() as well, since
// write() takes the brush records from the map and not from the folders.
void BrushPresets::append(std::shared_ptr<BrushFolder> folder) {
    if (folder) m_root->add(folder);
}

// The result tells only whether the tree reported a removal. Textures stay in the store, but the
// next save leaves out those that no remaining brush names.
bool BrushPresets::remove(const std::string& uuid) {
    m_brushes.erase(uuid);
    return m_root->remove(uuid, true);
}

void BrushPresets::write(CBOROutput& o) {
    // The count must equal the keys written below: FileType, FileVersion, Brushes, Folders and
    // Textures. A new key needs a higher count, or a reader would stop one pair early.
    o.writeMapStart(5);
    CBORWriting::writePair(o, "FileType", "QuillmereBrush");
    CBORWriting::writePair(o, "FileVersion", "020021");
    o.writeString("Brushes");
    o.writeMapStart(m_brushes.size());
    // Filled while the brushes are written, so Textures has to come after Brushes. Being a set, it
    // lists a texture shared by several brushes once.
    std::unordered_set<std::string> used;
    for (auto& [uuid, brush] : m_brushes) {
        o.writeString(uuid);
        brush->save(o);
        if (!brush->sampleTextureUuid().empty()) used.insert(brush->sampleTextureUuid());
        if (!brush->patternTextureUuid().empty()) used.insert(brush->patternTextureUuid());
    }
    o.writeString("Folders");
    m_root->save(o);
    o.writeString("Textures");
    m_textures->save(o, used);
}

void BrushPresets::save(const std::string& path, bool clearNeedSave) {
    if (path.empty()) return;
    const std::string temp = FileReplacement::tempPath(path);
    {
        // The inner block makes the output's destructor run before the temporary file is moved.
        CBOROutput o(temp);
        write(o);
        o.commit(true);
    }
    // The move runs whatever clearNeedSave says, since it stands first in the condition. If it
    // fails, m_needSave stays as it was, and the library still counts as unsaved.
    if (FileReplacement::moveIntoPlace(temp, path) && clearNeedSave) m_needSave = false;
}

// A true result does not mean that all went well: messages are appended to error even when part of
// a file was kept, so callers should look at both. An empty path counts as success and changes
// nothing.
bool BrushPresets::load(const std::string& path, std::string& error, BrushPresetsLoadMode mode, FileOrigin origin) {
    if (path.empty()) return true;
    if (!QuillCoreFileSystem::exists(path)) {
        error += "BrushPresets File does not exist \"" + path + "\".";
        return false;
    }
    const std::string ext = extensionOf(path);
    if (ext != "qmb" && ext != "qmh" && ext != "abr") {
        error += "Unknown Brush Format.";
        return false;
    }
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes)) {
        appendLoadFailed(error, "File could not be opened", path);
        // Nothing was read: Replace keeps the library as it was rather than
        // leave it empty, and says it failed.
        if (mode == BrushPresetsLoadMode::Replace) return false;
        // The unreadable file still gets an empty folder, named after it, at the top of the tree.
        if (mode == BrushPresetsLoadMode::NewFolder)
            m_root->insert(std::make_shared<BrushFolder>(G3D::FilePath::base(path)), 0);
        return true;
    }
    return loadFrom(bytes.data(), bytes.size(), path, error, mode, origin);
}

// Works on bytes already in memory. The path is not opened; it supplies the extension, the folder
// name and the text for messages. With the origin set to Outside, no copy of damaged data is kept.
bool BrushPresets::loadData(const unsigned char* data, size_t size, const std::string& path, std::string& error,
                            BrushPresetsLoadMode mode) {
    if (path.empty()) return true;
    const std::string ext = extensionOf(path);
    if (ext != "qmb" && ext != "qmh" && ext != "abr") {
        error += "Unknown Brush Format.";
        return false;
    }
    return loadFrom(data, size, path, error, mode, FileOrigin::Outside);
}

bool BrushPresets::loadFrom(const unsigned char* data, size_t size, const std::string& path, std::string& error,
                            BrushPresetsLoadMode mode, FileOrigin origin) {
    ReadResult result;
    if (mode == BrushPresetsLoadMode::Replace) {
        // Read into a library of its own first, so a file that cannot be read
        // whole leaves this one as it was.
        BrushPresets staged(nullptr);
        // clear() gives the staged root the label "Untitled Folder", which the constructor leaves
        // empty, so a replaced library has a name even if its file brings none.
        staged.clear();
        result = staged.read(data, size, path, *staged.m_root, error);
        if (result == ReadResult::Ok) {
            // All three parts are taken over together, because the new folders and brushes belong
            // with the new textures. The swap leaves the old map in staged, which releases it at
            // the end of this block.
            m_root = staged.m_root;
            m_brushes.swap(staged.m_brushes);
            m_textures = staged.m_textures;
        } else if (result == ReadResult::Damaged) {
            error += " Nothing was replaced.";
        }
    } else {
        std::shared_ptr<BrushFolder> target = m_root;
        if (mode == BrushPresetsLoadMode::NewFolder) {
            target = std::make_shared<BrushFolder>(G3D::FilePath::base(path));
            // Inserted before reading, so brushes read ahead of an error are already reachable in
            // the tree.
            m_root->insert(target, 0);
        }
        result = read(data, size, path, *target, error);
        // Reading a library loads the file's own root folder into target, so the label is set
        // again to make sure the file name wins.
        if (mode == BrushPresetsLoadMode::NewFolder) target->setLabel(G3D::FilePath::base(path));
    }
    if (result == ReadResult::Damaged && origin == FileOrigin::Own && extensionOf(path) == "qmb") {
        // The library files are written back at the end of a run: keep the
        // damaged bytes so what the reader could not reach is not lost.
        const std::string aside = FileReplacement::keepDamagedCopy(path);
        if (!aside.empty()) error += " The damaged file was kept as \"" + aside + "\".";
    }
    if (result == ReadResult::Failed) return false;
    // Damaged counts as success when the brushes read so far were kept, and as failure for
    // Replace, where they were thrown away with the staged library.
    if (result == ReadResult::Damaged) return mode != BrushPresetsLoadMode::Replace;
    return true;
}

// Anything other than qmb and qmh goes to the ABR parser, which is right only because load() and
// loadData() have already turned away other extensions.
BrushPresets::ReadResult BrushPresets::read(const unsigned char* data, size_t size, const std::string& path,
                                            BrushFolder& target, std::string& error) {
    const std::string ext = extensionOf(path);
    if (ext == "qmb") return readLibrary(data, size, path, target, error);
    if (ext == "qmh") return readVersion1(data, size, path, target, error);
    *out << "ARB load: " << path << std::endl;
    *out << std::string(44, '-') << std::endl;
    BrushAbrParser parser;
    std::string message;
    if (!parser.loadData(data, size, message)) {
        error += "ARB Brush file Loading Error: " + message;
        return ReadResult::Failed;
    }
    // After a successful parse the same string carries warnings, so it is reported without failing
    // the load.
    if (!message.empty()) error += "ARB Brush file Loading Warning: " + message;
    std::string importMessage;
    if (!parser.apply(*this, target, importMessage)) {
        error += "ARB Brush Preset Import Error: " + importMessage;
        return ReadResult::Failed;
    }
    if (!importMessage.empty()) error += "ARB Brush Preset Import Warning: " + importMessage;
    return ReadResult::Ok;
}

void BrushPresets::readBrushes(CBORInput& in, std::vector<std::shared_ptr<BrushPreset>>& read) {
    in.readHeader();
    if (!isMap(in)) {
        // The item must be consumed even when it is useless, or the next key would be read from
        // the middle of it.
        in.skipItem();
        return;
    }
    const unsigned long long brushes = pairCount(in);
    for (unsigned long long b = 0; b < brushes; ++b) {
        // The key repeats the brush's uuid, which its record holds too.
        in.readHeader();
        if (isText(in))
            in.readString();
        else
            in.skipItem();
        auto brush = std::make_shared<BrushPreset>();
        // No readHeader() comes first, unlike for the key above, because load() fetches the
        // record's head itself.
        brush->load(in);
        // Keyed by the uuid the brush holds after loading, not by the key in the file. If load()
        // throws, this line is not reached: the broken brush is left out and the earlier ones
        // stay.
        m_brushes[brush->uuid()] = brush;
        read.push_back(brush);
        *out << "Loaded: " << brush->label() << " " << brush->uuid() << std::endl;
    }
}

BrushPresets::ReadResult BrushPresets::readLibrary(const unsigned char* data, size_t size, const std::string& path,
                                                   BrushFolder& target, std::string& error) {
    *out << "CBORInput " << path << " " << size << std::endl;
    ReadResult result = ReadResult::Ok;
    // Declared outside the try block so that the brushes read before an exception can still be
    // placed and given their textures below.
    std::vector<std::shared_ptr<BrushPreset>> read;
    try {
        CBORInput in(data, (long long)size, false);
        in.readHeader();
        if (isMap(in)) {
            forEachKey(in, [&](const std::string& key) {
                if (key == "Folders") {
                    target.load(in, *this);
                } else if (key == "Textures") {
                    m_textures->load(in);
                } else if (key == "Brushes") {
                    readBrushes(in, read);
                } else {
                    // FileType, FileVersion and keys this reader does not know pass through here,
                    // so a file with additional keys can still be read.
                    in.readHeader();
                    in.skipItem();
                }
            });
        } else {
            in.skipItem();
        }
    } catch (const char* message) {
        appendLoadFailed(error, message, path);
        result = ReadResult::Damaged;
    }
    // Without a folder tree the brushes would be in the map but invisible. If a file breaks off in
    // its fourth brush, Folders is never reached, and the first three are listed here in file
    // order.
    if (target.sizeBrushPresetBase() == 0) {
        for (auto& brush : read) target.add(brush);
    }
    // Images are attached in a pass of their own because write() puts Textures after Brushes. A
    // brush whose texture is not found keeps the uuid, so the reference is not lost.
    for (auto& brush : read) {
        const std::string tip = brush->sampleTextureUuid();
        if (!tip.empty()) {
            if (auto image = m_textures->get(tip)) brush->setSampleTexture(tip, image);
        }
        const std::string pattern = brush->patternTextureUuid();
        if (!pattern.empty()) {
            if (auto image = m_textures->get(pattern)) brush->setPatternTexture(pattern, image);
        }
    }
    return result;
}

BrushPresets::ReadResult BrushPresets::readVersion1(const unsigned char* data, size_t size, const std::string& path,
                                                    BrushFolder& target, std::string& error) {
    try {
        // The stream may not claim more than 500 times its own size.
        if (size >= 4) {
            // The first four bytes give the unpacked length, lowest byte first, and are checked
            // before the stream is unpacked. Bytes 00 10 00 00 claim 4096: a file of 8 bytes is
            // refused, as its limit is 4000, while one of 9 bytes may clam up to 4499. Widening
            // before the shifts keeps the top byte from reaching a sign bit.
            const G3D::uint64 claimed = G3D::uint64(data[0]) | G3D::uint64(data[1]) << 8 | G3D::uint64(data[2]) << 16 |
                                        G3D::uint64(data[3]) << 24;
            if (claimed >= 500 * G3D::uint64(size)) throw "Compressed data is corrupt";
        }
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, true, true);
        const G3D::int32 code = in.readInt32();
        *out << "BrushPresets::load " << code << " " << path << std::endl;
        if (code != 1 && code != 200) {
            // Failed and not Damaged: no brush has been read yet, so there is nothing to keep.
            error += "File is unreadable.";
            return ReadResult::Failed;
        }
        const G3D::int32 count = in.readInt32();
        // For code 1 the 34 bytes are 31 of fixed-size fields plus one for each of the three
        // strings. With 3400 bytes left, a count above 100 is therefore impossible. Dividing the
        // remaining bytes, not multiplying the count, also avoids overflow.
        const G3D::int64 minRecord = code == 1 ? minRecordCode1 : minRecordCode200;
        if (count > 0 && G3D::int64(count) > in.remaining() / minRecord) throw "Brush count exceeds the data";
        for (G3D::int32 i = 0; i < count; ++i) {
            auto brush = std::make_shared<BrushPreset>();
            if (code == 200) {
                brush->loadLegacy(in, m_textures);
            } else {
                // The calls follow the field order of the record, so none may be moved or dropped.
                // The third string is read only to step past it.
                brush->setLabel(in.readString());
                brush->setAbbreviatedLabel(in.readString());
                in.readString();
                brush->setFlow(in.readFloat32());
                brush->setOpacity(in.readFloat32());
                brush->setRadius(in.readFloat32());
                brush->setFallOff(in.readFloat32());
                brush->setSpacing(in.readFloat32());
                brush->setSmoothing(in.readBool8());
                brush->setStabilisation(in.readInt32());
                brush->setBehind(in.readBool8());
                const G3D::int32 dynamics = in.readInt32();
                if (dynamics == 1 || dynamics == 3) brush->setFlowDynamics(BrushDynamicsMode::PenPressure);
                if (dynamics == 2 || dynamics == 3) brush->setRadiusDynamics(BrushDynamicsMode::PenPressure);
                if (in.readBool8()) {
                    const G3D::int32 w = in.readInt32();
                    const G3D::int32 h = in.readInt32();
                    const G3D::int64 bytes = in.readInt64();
                    // Checked before the size is used for reading or skipping. The throw ends the
                    // file here: this brush is not registered yet, but those before it stay.
                    if (bytes < 0 || bytes > in.remaining()) throw "Brush tip larger than the data left";
                    const G3D::int64 pixels = G3D::int64(w) * G3D::int64(h);
                    // The tests on w and h come before the remainder, which would otherwise divide
                    // by zero. The quotient is the channel count: 64 x 64 with 12288 bytes gives 3
                    // and is accepted, with 20480 bytes it gives 5 and is not.
                    const bool usable = bytes > 0 && w > 0 && h > 0 && bytes % pixels == 0 && bytes / pixels <= 4 &&
                                        bytes < (G3D::int64(1) << 31);
                    if (usable) {
                        auto image = std::make_shared<SimpleImage>(w, h, int(bytes / pixels));
                        in.readBytes(image->data, bytes);
                        // Tips in this format are stored inverted compared with SimpleImage tips
                        // here: 0 becomes 255 and 200 becomes 55, in every channel.
                        for (G3D::int64 p = 0; p < bytes; ++p) image->data[p] = (unsigned char)(255 - image->data[p]);
                        const std::string uuid = m_textures->add(image, brush->label(), true);
                        brush->setSampleTexture(uuid, m_textures->get(uuid));
                    } else {
                        if (bytes > 0)
                            *out << "BrushPresets::load ! dropped a tip of " << w << " x " << h << " with " << bytes
                                 << " bytes" << std::endl;
                        // Steps over the pixels so that the next record starts at the right byte.
                        // The brush itself is kept, without a tip.
                        in.skip(bytes);
                    }
                }
            }
            // A code 1 record sets no uuid, so the brush keeps the one from its constructor, and
            // reading the same file twice gives separate brushes.
            m_brushes[brush->uuid()] = brush;
            target.add(brush);
        }
    } catch (const char* message) {
        appendLoadFailed(error, message, path);
        return ReadResult::Damaged;
    }
    return ReadResult::Ok;
}
