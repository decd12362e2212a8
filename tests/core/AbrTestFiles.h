#pragma once
// Builds Photoshop brush files byte by byte (big-endian) for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace abrtest {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Bytes& f64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        return u32(uint32_t(v >> 32)).u32(uint32_t(v));
    }
    Bytes& tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Bytes& pad() {
        while (b.size() % 4) b.push_back(0);
        return *this;
    }
    // Unicode string with its terminating zero unit.
    Bytes& ustr(const std::string& s) {
        u32(uint32_t(s.size() + 1));
        for (char c : s) u16(uint8_t(c));
        return u16(0);
    }
    // Unicode string of UTF-16 units, terminated.
    Bytes& ustr16(const std::u16string& s) {
        u32(uint32_t(s.size() + 1));
        for (char16_t c : s) u16(uint16_t(c));
        return u16(0);
    }
    // Key string: four-character codes as length 0 and the code.
    Bytes& key(const std::string& s) {
        if (s.size() == 4) return u32(0).tag(s.c_str());
        u32(uint32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A record: its length, then its bytes, padded.
    Bytes& record(const Bytes& content) {
        u32(uint32_t(content.b.size())).raw(content.b);
        return pad();
    }
};

// One descriptor's items.
struct Desc {
    Bytes items;
    uint32_t count = 0;
    std::string classId = "brushPreset";

    Desc& unit(const std::string& k, const char* u, double v) {
        ++count;
        items.key(k).tag("UntF").tag(u).f64(v);
        return *this;
    }
    Desc& doub(const std::string& k, double v) {
        ++count;
        items.key(k).tag("doub").f64(v);
        return *this;
    }
    Desc& lng(const std::string& k, int32_t v) {
        ++count;
        items.key(k).tag("long").u32(uint32_t(v));
        return *this;
    }
    Desc& boolean(const std::string& k, bool v) {
        ++count;
        items.key(k).tag("bool").u8(v ? 1 : 0);
        return *this;
    }
    Desc& text(const std::string& k, const std::string& v) {
        ++count;
        items.key(k).tag("TEXT").ustr(v);
        return *this;
    }
    Desc& text16(const std::string& k, const std::u16string& v) {
        ++count;
        items.key(k).tag("TEXT").ustr16(v);
        return *this;
    }
    Desc& enm(const std::string& k, const std::string& type, const std::string& v) {
        ++count;
        items.key(k).tag("enum").key(type).key(v);
        return *this;
    }
    Desc& obj(const std::string& k, const Desc& child) {
        ++count;
        items.key(k).tag("Objc");
        child.write(items);
        return *this;
    }
    Desc& rawItem(const std::string& k, const char* t, const std::vector<uint8_t>& bytes) {
        ++count;
        items.key(k).tag(t).raw(bytes);
        return *this;
    }
    void write(Bytes& out) const { out.ustr("").key(classId).u32(count).raw(items.b); }
};

// Rows packed as literal runs of at most 128 bytes.
inline std::vector<uint8_t> packRow(const uint8_t* row, size_t n) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n;) {
        const size_t run = std::min<size_t>(128, n - i);
        out.push_back(uint8_t(run - 1));
        out.insert(out.end(), row + i, row + i + run);
        i += run;
    }
    return out;
}

// Counts then rows of a PackBits plane of `width` bytes per row.
inline Bytes packPlane(const std::vector<uint8_t>& plane, size_t width, size_t height) {
    Bytes counts, rows;
    for (size_t r = 0; r < height; ++r) {
        auto p = packRow(plane.data() + r * width, width);
        counts.u16(uint16_t(p.size()));
        rows.raw(p);
    }
    return counts.raw(rows.b);
}

// Sampled-brush record content (without its length).
inline Bytes sampleRecord(const std::string& id, int subVersion, int width, int height, int depth, bool packed,
                          const std::vector<uint8_t>& plane) {
    Bytes c;
    c.u8(uint8_t(id.size())).raw(std::vector<uint8_t>(id.begin(), id.end()));
    c.zeros(subVersion == 1 ? 10 : subVersion == 2 ? 264 : 0);
    c.u32(0).u32(0).u32(uint32_t(height)).u32(uint32_t(width)).u16(uint16_t(depth)).u8(packed ? 1 : 0);
    if (packed)
        c.raw(packPlane(plane, size_t(width) * size_t(depth / 8), size_t(height)).b);
    else
        c.raw(plane);
    return c;
}

struct Channel {
    bool written = true;
    bool packed = true;
    std::vector<uint8_t> plane; // H rows of W bytes
};

// Pattern record content: sizes A (vertical first) and B, rectangle W x H.
inline Bytes patternRecord(const std::string& id, uint32_t mode, int A, int B, int W, int H,
                           const std::vector<Channel>& channels, uint32_t channelCount) {
    Bytes c;
    c.u32(1).u32(mode).u16(uint16_t(A)).u16(uint16_t(B)).ustr("Paper");
    c.u8(uint8_t(id.size())).raw(std::vector<uint8_t>(id.begin(), id.end()));
    c.u32(3).u32(0).u32(0).u32(0).u32(uint32_t(H)).u32(uint32_t(W)).u32(channelCount);
    for (const Channel& ch : channels) {
        if (!ch.written) {
            c.u32(0);
            continue;
        }
        Bytes data = ch.packed ? packPlane(ch.plane, size_t(W), size_t(H)) : Bytes{ch.plane};
        c.u32(1).u32(uint32_t(data.b.size() + 23)).u32(8);
        c.u32(0).u32(0).u32(uint32_t(H)).u32(uint32_t(W)).u16(8).u8(ch.packed ? 1 : 0).raw(data.b);
    }
    return c;
}

struct File {
    uint16_t version = 6;
    uint16_t subVersion = 2;
    std::vector<Bytes> samples;
    std::vector<Bytes> patterns;
    std::vector<Desc> brushes;
    bool withPatterns = true;

    std::vector<uint8_t> bytes() const {
        Bytes f;
        f.u16(version).u16(subVersion);
        Bytes s;
        for (const auto& r : samples) s.record(r);
        f.tag("8BIM").tag("samp").u32(uint32_t(s.b.size())).raw(s.b);
        if (withPatterns) {
            Bytes p;
            for (const auto& r : patterns) p.record(r);
            f.tag("8BIM").tag("patt").u32(uint32_t(p.b.size())).raw(p.b);
        }
        Bytes d;
        for (const auto& brush : brushes) {
            d.tag("Objc");
            brush.write(d);
        }
        f.tag("8BIM").tag("desc").zeros(30).tag("Brsh").tag("VlLs").u32(uint32_t(brushes.size())).raw(d.b);
        return f.b;
    }
};

} // namespace abrtest
