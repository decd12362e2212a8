#include "ColorSwatches.h"
#include "FileReplacement.h"
#include "QuillCoreStreams.h"
#include "TextUnits.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

enum ColorSpace : G3D::uint16 { RGB = 0, CMYK = 2, Grey = 8 };

G3D::uint16 component16(float c) {
    // Out-of-range or NaN components would wrap around in 16 bits.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 65535;
    return G3D::uint16(std::floor(double(c) * 65535.0));
}

void writeEntry(G3D::BinaryOutput& b, const ColorSwatch& s) {
    b.writeUInt16(RGB);
    b.writeUInt16(component16(s.color().r));
    b.writeUInt16(component16(s.color().g));
    b.writeUInt16(component16(s.color().b));
    b.writeUInt16(0);
}

// One section of `count` entries; names only in a version 2 section.
// Entries in other colour spaces (HSB, Lab, the swatch books) are passed over.
std::deque<std::shared_ptr<ColorSwatch>> readSection(G3D::BinaryInput& in, G3D::uint16 version, G3D::uint16& count) {
    std::deque<std::shared_ptr<ColorSwatch>> got;
    count = in.readUInt16();
    if (int64_t(count) * 10 > in.remaining()) throw "Swatch count exceeds the data";
    for (int i = 0; i < count; ++i) {
        const G3D::uint16 space = in.readUInt16();
        const G3D::uint16 w = in.readUInt16();
        const G3D::uint16 x = in.readUInt16();
        const G3D::uint16 y = in.readUInt16();
        const G3D::uint16 z = in.readUInt16();
        std::string name;
        if (version == 2) {
            const G3D::uint32 units = in.readUInt32();
            if (int64_t(units) * 2 > in.remaining()) throw "Swatch name exceeds the data";
            // UTF-16 up to the first zero unit; writers that leave the
            // terminator out still keep their last character.
            std::u16string text(units, u'\0');
            for (char16_t& u : text) u = char16_t(in.readUInt16());
            name = TextUnits::utf8FromUtf16(text);
        }
        G3D::Color3 c;
        if (space == RGB) {
            c = G3D::Color3(w / 65535.0f, x / 65535.0f, y / 65535.0f);
        } else if (space == CMYK) {
            const float k = z / 65535.0f;
            c = G3D::Color3(w / 65535.0f * k, x / 65535.0f * k, y / 65535.0f * k);
        } else if (space == Grey) {
            // 0 (white) to 10000 (black); larger values are black too.
            const float v = 1.0f - std::min<G3D::uint16>(w, 10000) / 10000.0f;
            c = G3D::Color3(v, v, v);
        } else {
            continue;
        }
        if (name.empty()) name = G3D::format("Red: %.2f, Green: %.2f, Blue: %.2f", c.r, c.g, c.b);
        got.push_back(std::make_shared<ColorSwatch>(name, c));
    }
    return got;
}

// A version 1 section, optionally followed by a version 2 section of the
// same swatches with names. Both are read by their counts: what follows
// (Photoshop's swatch-group block, for one) is not ours to read. A file
// that does not start with a section is no swatch file: passing over its
// words to the first 1 or 2 would read anything as an empty list.
std::deque<std::shared_ptr<ColorSwatch>> parse(G3D::BinaryInput& in) {
    if (in.getLength() == 0) throw "The file is empty";
    if (in.getLength() < 4) throw "The file is too short for a colour swatch file";
    const G3D::uint16 version = in.readUInt16();
    if (version != 1 && version != 2)
        throw "The file is not a colour swatch file: it does not start with version 1 or 2";
    G3D::uint16 count = 0;
    std::deque<std::shared_ptr<ColorSwatch>> got = readSection(in, version, count);
    if (version == 1 && in.remaining() >= 4 && in.readUInt16() == 2) {
        // A section with entries replaces what the one before gave, even
        // when none of its entries is kept.
        std::deque<std::shared_ptr<ColorSwatch>> named = readSection(in, 2, count);
        if (count > 0) got = std::move(named);
    }
    return got;
}

} // namespace

std::string ColorSwatches::encode() const {
    G3D::BinaryOutput b("<memory>", G3D::G3D_BIG_ENDIAN);
    const size_t n = std::min(m_colors.size(), maxSwatches);
    if (n < m_colors.size())
        *out << "ColorSwatches::save ! only the first " << n << " of " << m_colors.size() << " swatches fit the file"
             << std::endl;
    b.writeUInt16(1);
    b.writeUInt16(G3D::uint16(n));
    for (size_t i = 0; i < n; ++i) writeEntry(b, *m_colors[i]);
    b.writeUInt16(2);
    b.writeUInt16(G3D::uint16(n));
    for (size_t i = 0; i < n; ++i) {
        const ColorSwatch& s = *m_colors[i];
        writeEntry(b, s);
        const std::u16string label = TextUnits::utf16FromUtf8(s.label().substr(0, s.label().find('\0')));
        b.writeUInt32(G3D::uint32(label.size() + 1));
        for (char16_t u : label) b.writeUInt16(G3D::uint16(u));
        b.writeUInt16(0);
    }
    return std::string(reinterpret_cast<const char*>(b.getCArray()), size_t(b.size()));
}

void ColorSwatches::save(const std::string& path) const {
    if (path.empty()) return;
    const std::string bytes = encode();
    const std::string temp = FileReplacement::tempPath(path);
    {
        G3D::BinaryOutput b(temp, G3D::G3D_BIG_ENDIAN);
        b.writeBytes(bytes.data(), int64_t(bytes.size()));
        b.commit(true);
    }
    FileReplacement::moveIntoPlace(temp, path);
}

bool ColorSwatches::decode(const unsigned char* data, size_t size, const std::string& source, std::string& error,
                           bool append) {
    std::deque<std::shared_ptr<ColorSwatch>> got;
    try {
        G3D::BinaryInput in(data, int64_t(size), G3D::G3D_BIG_ENDIAN, false, false);
        got = parse(in);
    } catch (const char* message) {
        error += "ColorSwatch File load failed \"" + std::string(message) + "\" \"" + source + "\".";
        return false;
    }
    if (!got.empty()) {
        if (!append) m_colors.clear();
        m_colors.insert(m_colors.end(), got.begin(), got.end());
    }
    return true;
}

bool ColorSwatches::load(const std::string& path, std::string& error, bool append, FileOrigin origin) {
    if (path.empty()) return false;
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes)) {
        error += "ColorSwatch File load failed \"File could not be opened\" \"" + path + "\".";
        return false;
    }
    if (decode(bytes.data(), bytes.size(), path, error, append)) return true;
    if (origin != FileOrigin::Own) return false;
    const std::string aside = FileReplacement::keepDamagedCopy(path);
    if (!aside.empty()) error += " The damaged file was kept as \"" + aside + "\".";
    return false;
}
