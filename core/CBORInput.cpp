#include "CBORInput.h"
#include "TextUnits.h"
#include <cstring>

CBORInput::CBORInput(std::string const& path) : G3D::BinaryInput(path, G3D::G3D_LITTLE_ENDIAN, false) {}

CBORInput::CBORInput(unsigned char const* data, long long size, bool copyMemory)
    : G3D::BinaryInput(data, size, G3D::G3D_LITTLE_ENDIAN, false, copyMemory) {}

CBORInput::~CBORInput() = default;

unsigned char CBORInput::readHeader() {
    header = readUInt8();
    return header;
}

unsigned long long CBORInput::readArgument(bool lowHalfOnly) {
    const unsigned info = header & 31u;
    if (info < 24) return info;
    if (info > 27) return 0;
    size_t n = size_t(1) << (info - 24);
    need(n);
    if (lowHalfOnly && n == 8) {
        m_pos += 4;
        n = 4;
    }
    unsigned long long v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | m_data[m_pos + i];
    m_pos += n;
    return v;
}

unsigned long long CBORInput::readLength() { return readArgument(false); }

int CBORInput::readInt() {
    const CBORMajorType major = majorType();
    if (major != CBORMajorType::UnsignedInt && major != CBORMajorType::NegativeInt) return 0;
    const uint32_t arg = uint32_t(readArgument(true));
    // -1 - arg wraps in 32 bits, as ~arg.
    return int(major == CBORMajorType::NegativeInt ? ~arg : arg);
}

long long CBORInput::readInt64() {
    const CBORMajorType major = majorType();
    if (major != CBORMajorType::UnsignedInt && major != CBORMajorType::NegativeInt) return 0;
    const unsigned long long arg = readArgument(false);
    return (long long)(major == CBORMajorType::NegativeInt ? ~arg : arg);
}

float CBORInput::readFloat() {
    if (header != 0xFA) return 0.0f;
    need(4);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | m_data[m_pos + i];
    m_pos += 4;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string CBORInput::readString() {
    if (majorType() != CBORMajorType::TextString) return std::string();
    const unsigned long long n = readLength();
    if (n == 0) return std::string();
    // A declared length is only believed as far as the data reaches.
    if (n > (unsigned long long)remaining()) throw "Read past end of data";
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    m_pos += size_t(n);
    // Read as the writer writes text, so what loads saves unchanged (a name
    // saved otherwise than read would name another file).
    return TextUnits::validUtf8(std::string(p, ::strnlen(p, size_t(n))));
}

void CBORInput::skipItem() { skipItem(0); }

void CBORInput::skipItem(int depth) {
    switch (majorType()) {
        case CBORMajorType::UnsignedInt:
        case CBORMajorType::NegativeInt: readLength(); break;
        case CBORMajorType::ByteString:
        case CBORMajorType::TextString: {
            const unsigned long long n = readLength();
            if (n > (unsigned long long)remaining()) throw "Read past end of data";
            m_pos += size_t(n);
            break;
        }
        case CBORMajorType::Array:
        case CBORMajorType::Map: {
            if (depth >= maxNesting) throw "CBOR items nested too deeply";
            const bool map = majorType() == CBORMajorType::Map;
            const unsigned long long n = readLength();
            // Every item takes at least its header byte, so a count beyond the
            // bytes left can only come from damaged data.
            const unsigned long long left = (unsigned long long)remaining();
            if (map ? n > left / 2 : n > left) throw "CBOR item count exceeds the data";
            const unsigned long long items = map ? 2 * n : n;
            for (unsigned long long i = 0; i < items; ++i) {
                readHeader();
                skipItem(depth + 1);
            }
            break;
        }
        case CBORMajorType::Tag:
            // We never write tags, but a foreign writer may: step over the tag
            // number and the item it tags so the rest of the document stays in step.
            if (depth >= maxNesting) throw "CBOR items nested too deeply";
            readLength();
            readHeader();
            skipItem(depth + 1);
            break;
        case CBORMajorType::SimpleFloat:
            if (header == 0xF8) {
                skip(1);
            } else if (header == 0xF9) {
                skip(2);
            } else if (header == 0xFA) {
                skip(4);
            } else if (header == 0xFB) {
                skip(8);
            }
            break;
    }
}
