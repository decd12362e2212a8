#include "CBOROutput.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "TextUnits.h"
#include <algorithm>
#include <cstring>
#include <ostream>

CBOROutput::CBOROutput() : G3D::BinaryOutput() {}

CBOROutput::CBOROutput(std::string const& path) : G3D::BinaryOutput(path, G3D::G3D_LITTLE_ENDIAN) {}

CBOROutput::~CBOROutput() = default;

void CBOROutput::commit(unsigned char* destination) {
    G3D::BinaryOutput::commit(destination);
    expectedItems = 0;
    writtenItems = 0;
}

bool CBOROutput::commit(bool flush) {
    if (writtenItems != expectedItems + 1) {
        *out << (expectedItems + 1) << " " << writtenItems
             << "  FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL!" << std::endl;
        Shellkit::printBacktrace();
    }
    expectedItems = 0;
    writtenItems = 0;
    return G3D::BinaryOutput::commit(flush);
}

void CBOROutput::putFixed(unsigned char header, unsigned long long value, int bytes) {
    unsigned char buf[9];
    buf[0] = header;
    for (int i = 0; i < bytes; ++i) buf[1 + i] = (unsigned char)(value >> (8 * (bytes - 1 - i)));
    put(buf, 1 + size_t(bytes));
}

void CBOROutput::putHeader(CBORMajorType major, unsigned long long value) {
    if (value <= 23) {
        putFixed(mkHeader(major, (unsigned char)value), 0, 0);
    } else if (value <= 0xFFull) {
        putFixed(mkHeader(major, 24), value, 1);
    } else if (value <= 0xFFFFull) {
        putFixed(mkHeader(major, 25), value, 2);
    } else if (value <= 0xFFFFFFFFull) {
        putFixed(mkHeader(major, 26), value, 4);
    } else {
        putFixed(mkHeader(major, 27), value, 8);
    }
}

void CBOROutput::putFloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putFixed(0xFA, bits, 4);
}

void CBOROutput::writeNull() {
    putFixed(0xF6, 0, 0);
    ++writtenItems;
}

void CBOROutput::writeBool(bool b) {
    putFixed(b ? 0xF5 : 0xF4, 0, 0);
    ++writtenItems;
}

void CBOROutput::writeUInt8(unsigned char v) {
    putHeader(CBORMajorType::UnsignedInt, v);
    ++writtenItems;
}

void CBOROutput::writeInt8(signed char v) {
    if (v >= 0) {
        putHeader(CBORMajorType::UnsignedInt, (unsigned long long)v);
    } else {
        putHeader(CBORMajorType::NegativeInt, (unsigned long long)(-1 - int(v)));
    }
    ++writtenItems;
}

void CBOROutput::writeUInt16(unsigned short v) {
    putFixed(0x19, v, 2);
    ++writtenItems;
}

void CBOROutput::writeInt16(short v) {
    if (v >= 0) {
        putFixed(0x19, (unsigned long long)v, 2);
    } else {
        putFixed(0x39, (unsigned long long)(-1 - int(v)), 2);
    }
    ++writtenItems;
}

void CBOROutput::writeUInt32(unsigned int v) {
    putFixed(0x1A, v, 4);
    ++writtenItems;
}

void CBOROutput::writeInt32(int v) {
    // -1 - v as ~v: no overflow for INT_MIN.
    if (v >= 0) {
        putFixed(0x1A, (unsigned long long)v, 4);
    } else {
        putFixed(0x3A, ~(unsigned int)v, 4);
    }
    ++writtenItems;
}

void CBOROutput::writeUInt64(unsigned long long v) {
    putFixed(0x1B, v, 8);
    ++writtenItems;
}

void CBOROutput::writeInt64(long long v) {
    if (v >= 0) {
        putFixed(0x1B, (unsigned long long)v, 8);
    } else {
        putFixed(0x3B, ~(unsigned long long)v, 8);
    }
    ++writtenItems;
}

void CBOROutput::writeFloat(float v) {
    putFloatBits(v);
    ++writtenItems;
}

void CBOROutput::writeDouble(double v) {
    unsigned long long bits;
    std::memcpy(&bits, &v, 8);
    putFixed(0xFB, bits, 8);
    ++writtenItems;
}

void CBOROutput::writeInt(unsigned long long value, CBORMajorType major) {
    putHeader(major, value);
    ++writtenItems;
}

void CBOROutput::writeBytes(void const* data, unsigned long long n) {
    putHeader(CBORMajorType::ByteString, n);
    if (n) put(data, size_t(n));
    ++writtenItems;
}

void CBOROutput::putText(const char* s, size_t n) {
    // A text string must be UTF-8; readers refuse the whole file otherwise.
    const std::string text = TextUnits::validUtf8(std::string(s, n));
    putHeader(CBORMajorType::TextString, text.size());
    if (!text.empty()) put(text.data(), text.size());
    ++writtenItems;
}

void CBOROutput::writeString(std::string const& s) { putText(s.data(), ::strnlen(s.data(), s.size())); }

void CBOROutput::writeString(std::string const& s, int maxLength) {
    const size_t limit = std::min(s.size(), size_t(std::max(maxLength, 0)));
    size_t k = ::strnlen(s.data(), limit);
    // A cut through a character drops the whole character.
    if (k < s.size()) {
        size_t lead = k;
        while (lead > 0 && k - lead < 3 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
        if (lead < k && TextUnits::sequenceLength(s, lead) > k - lead) k = lead;
    }
    putText(s.data(), k);
}

void CBOROutput::writeString(char const* s) { putText(s, s ? std::strlen(s) : 0); }

void CBOROutput::writeListStart(unsigned long long n) {
    putHeader(CBORMajorType::Array, n);
    expectedItems += n;
    ++writtenItems;
}

void CBOROutput::writeMapStart(unsigned long long n) {
    putHeader(CBORMajorType::Map, n);
    expectedItems += 2 * n;
    ++writtenItems;
}

void CBOROutput::writeVector2(G3D::Vector2 const& v) {
    writeListStart(2);
    writeFloat(v.x);
    writeFloat(v.y);
}

void CBOROutput::writeVector3(G3D::Vector3 const& v) {
    writeListStart(3);
    writeFloat(v.x);
    writeFloat(v.y);
    writeFloat(v.z);
}

void CBOROutput::writeVector4(G3D::Vector4 const& v) {
    writeListStart(4);
    writeFloat(v.x);
    writeFloat(v.y);
    writeFloat(v.z);
    writeFloat(v.w);
}

void CBOROutput::writeColor3(G3D::Color3 const& c) {
    writeListStart(3);
    writeFloat(c.r);
    writeFloat(c.g);
    writeFloat(c.b);
}

void CBOROutput::writeColor4(G3D::Color4 const& c) {
    writeListStart(4);
    writeFloat(c.r);
    writeFloat(c.g);
    writeFloat(c.b);
    writeFloat(c.a);
}
