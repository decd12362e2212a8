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
#include <map>

namespace {

enum ColorSpace : G3D::uint16 { RGB = 0, HSB = 1, CMYK = 2, Lab = 7, Grey = 8 };

// The spaces of swatch books, which hold catalogue numbers, not colours.
const char* spaceName(G3D::uint16 space) {
    switch (space) {
        case 3: return "Pantone";
        case 4: return "Focoltone";
        case 5: return "Trumatch";
        case 6: return "Toyo";
        case 9: return "wide CMYK";
        case 10: return "HKS";
        default: return nullptr;
    }
}

G3D::Color3 fromHsb(float h, float s, float v) {
    const float sector = h * 6.0f;
    const int i = int(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

float srgbEncoded(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    return float(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

// CIE Lab against the D50 white, as Photoshop stores it, to sRGB through
// sRGB's Bradford-adapted D50 matrix; colours outside sRGB are clipped.
G3D::Color3 fromLab(double L, double a, double b) {
    const double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    const auto inverse = [](double f) {
        constexpr double epsilon = 6.0 / 29.0;
        return f > epsilon ? f * f * f : 3.0 * epsilon * epsilon * (f - 4.0 / 29.0);
    };
    const double X = 0.96422 * inverse(fx), Y = inverse(fy), Z = 0.82521 * inverse(fz);
    return {srgbEncoded(3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z),
            srgbEncoded(-0.9787684 * X + 1.9161415 * Y + 0.0334540 * Z),
            srgbEncoded(0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z)};
}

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

// How many swatches each colour space we cannot convert held.
using LeftOut = std::map<std::string, int>;

// One section of `count` entries; names only in a version 2 section.
std::deque<std::shared_ptr<ColorSwatch>> readSection(G3D::BinaryInput& in, G3D::uint16 version, LeftOut& leftOut) {
    std::deque<std::shared_ptr<ColorSwatch>> got;
    leftOut.clear();
    const G3D::uint16 count = in.readUInt16();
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
        } else if (space == HSB) {
            c = fromHsb(w / 65535.0f, x / 65535.0f, y / 65535.0f);
        } else if (space == Lab) {
            // Lightness 0..10000, a and b signed hundredths.
            c = fromLab(w / 100.0, int16_t(x) / 100.0, int16_t(y) / 100.0);
        } else {
            const char* known = spaceName(space);
            ++leftOut[known ? std::string(known) : G3D::format("unknown (%u)", unsigned(space))];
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
std::deque<std::shared_ptr<ColorSwatch>> parse(G3D::BinaryInput& in, LeftOut& leftOut) {
    if (in.getLength() == 0) throw "The file is empty";
    if (in.getLength() < 4) throw "The file is too short for a colour swatch file";
    const G3D::uint16 version = in.readUInt16();
    if (version != 1 && version != 2)
        throw "The file is not a colour swatch file: it does not start with version 1 or 2";
    std::deque<std::shared_ptr<ColorSwatch>> got = readSection(in, version, leftOut);
    if (version == 1 && in.remaining() >= 4 && in.readUInt16() == 2) {
        LeftOut namedLeftOut;
        std::deque<std::shared_ptr<ColorSwatch>> named = readSection(in, 2, namedLeftOut);
        if (!named.empty()) {
            got = std::move(named);
            leftOut = std::move(namedLeftOut);
        }
    }
    return got;
}

std::string leftOutNotice(const LeftOut& leftOut, const std::string& source) {
    std::string spaces;
    int total = 0;
    for (const auto& [space, count] : leftOut) {
        if (!spaces.empty()) spaces += ", ";
        spaces += G3D::format("%d in %s", count, space.c_str());
        total += count;
    }
    return G3D::format("%d %s of \"%s\" %s left out: colour space%s with no RGB conversion (%s).", total,
                       total == 1 ? "swatch" : "swatches", source.c_str(), total == 1 ? "was" : "were",
                       leftOut.size() == 1 ? "" : "s", spaces.c_str());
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
    LeftOut leftOut;
    try {
        G3D::BinaryInput in(data, int64_t(size), G3D::G3D_BIG_ENDIAN, false, false);
        got = parse(in, leftOut);
    } catch (const char* message) {
        error += "ColorSwatch File load failed \"" + std::string(message) + "\" \"" + source + "\".";
        return false;
    }
    if (!leftOut.empty()) {
        error += leftOutNotice(leftOut, source);
        // A file none of whose colours could be read leaves the list alone.
        if (got.empty()) return false;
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
