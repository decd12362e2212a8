#include "PackBits.h"
#include "G3D/BinaryOutput.h"
#include "G3D/ImageDeclaredSize.h"
#include <cstring>

namespace {

void emitLiteral(std::vector<char>& out, const unsigned char* bytes, size_t n) {
    out.push_back(char(n - 1));
    out.insert(out.end(), bytes, bytes + n);
}

} // namespace

void PackBits::packBitsRow(const unsigned char* row, int count, std::vector<char>& out) {
    if (count < 1) return;
    unsigned char literal[130];
    size_t lit = 0;
    int next = 1;
    unsigned char c = row[0];
    for (;;) {
        literal[lit++] = c;
        bool pending = false;
        if (lit >= 3 && literal[lit - 2] == c && literal[lit - 3] == c) {
            if (lit > 3) emitLiteral(out, literal, lit - 3);
            int run = 3;
            unsigned char other = 0;
            while (next < count && run < 128) {
                const unsigned char b = row[next++];
                if (b != c) {
                    other = b;
                    pending = true;
                    break;
                }
                ++run;
            }
            out.push_back(char(257 - run));
            out.push_back(char(c));
            lit = 0;
            if (pending) {
                // The byte that broke the run starts the next packet.
                c = other;
                continue;
            }
        } else if (lit == 130) {
            emitLiteral(out, literal, 128);
            literal[0] = literal[128];
            literal[1] = literal[129];
            lit = 2;
        }
        if (next >= count) break;
        c = row[next++];
    }
    if (lit > 128) {
        emitLiteral(out, literal, 128);
        emitLiteral(out, literal + 128, lit - 128);
    } else if (lit > 0) {
        emitLiteral(out, literal, lit);
    }
}

void PackBits::writeRLEChannel(G3D::BinaryOutput& out, const unsigned char* plane, int rowStride, int rows,
                               int rowBytes) {
    std::vector<std::vector<char>> packed(size_t(rows > 0 ? rows : 0));
    for (int r = 0; r < rows; ++r) {
        packBitsRow(plane + size_t(r) * size_t(rowStride), rowBytes, packed[size_t(r)]);
    }
    out.setEndian(G3D::G3D_BIG_ENDIAN);
    out.writeUInt16(1);
    for (const auto& row : packed) out.writeUInt16(uint16_t(row.size()));
    for (const auto& row : packed) out.writeBytes(row.data(), int64_t(row.size()));
}

bool PackBits::unpackBitsRow(const unsigned char* src, size_t srcSize, unsigned char* dst, size_t width) {
    // The texture reader checks rows by the same rule before its decoder runs.
    return G3D::unpackBitsRow(src, srcSize, dst, width);
}
