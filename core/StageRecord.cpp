/*
 * Turns a stage into bytes and into text, so that two stages can be compared by either. The text
 * joins a hash of the bytes, which shows that something differs, with the dump, which shows what.
 * textAsRead first passes the stage through its own bytes into a second one, so its text describes
 * what a reader gets back. The hash is computed here, with sha256Hex cutting and padding the input
 * and compress mixing in one block at a time.
 */
#include "StageRecord.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <iomanip>
#include <sstream>

namespace StageRecord {

std::string bytes(const Stage& stage) {
    G3D::BinaryOutput output;
    std::string error;
    // The empty string stands for failure and the reason in error is dropped; readInto refuses
    // such a record.
    if (!stage.streamOut(output, error)) return std::string();
    // The length is given explicitly because the record is binary and may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(output.getCArray()), size_t(output.length()));
}

namespace {

// Writes one tab-led field, such as "t=1.5,0,2", with the precision the caller set on the stream.
void vector3(std::ostream& o, const char* name, const G3D::Vector3& v) {
    o << '\t' << name << '=' << v.x << ',' << v.y << ',' << v.z;
}

} // namespace

std::string dump(const Stage& stage) {
    std::ostringstream o;
    // Six significant digits: a float's noise stays out, a moved entry shows.
    o << std::setprecision(6);
    for (const auto& [uuid, entry] : stage.stageEntries()) {
        if (!entry) continue;
        // An entry without a parent still gets the "parent=" field, left empty, so the lines keep
        // the same columns.
        const std::shared_ptr<StageEntry> parent = entry->parent();
        o << "entry=" << uuid << "\ttype=" << int(entry->type()) << "\tlabel=" << entry->label()
          << "\tparent=" << (parent ? parent->uuid() : std::string());
        vector3(o, "t", entry->translation());
        vector3(o, "r", entry->rotation());
        vector3(o, "s", entry->scale());
        // Entries that are neither models nor decals end after the scale field.
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
            o << "\tmaterial=" << model->material() << "\treference=" << model->referenceFilename();
        else if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(entry))
            o << "\tmaterial=" << decal->material();
        o << '\n';
    }
    // The five cameras are no entries, yet a panel camera moved is a change
    // the record keeps: their places are part of what is compared.
    const std::pair<const char*, std::shared_ptr<StageEntryCamera>> cameras[] = {{"panel", stage.panelCamera()},
                                                                                 {"edit", stage.editCamera()},
                                                                                 {"left", stage.leftCamera()},
                                                                                 {"top", stage.topCamera()},
                                                                                 {"front", stage.frontCamera()}};
    for (const auto& [name, camera] : cameras) {
        if (!camera) continue;
        o << "camera=" << name;
        vector3(o, "t", camera->translation());
        vector3(o, "r", camera->rotation());
        vector3(o, "lookAt", camera->cameraLookAtPos());
        o << '\n';
    }
    for (const auto& [uuid, material] : stage.stageMaterials())
        if (material) o << "material=" << uuid << "\tlabel=" << material->label() << '\n';
    // Selecting the same entries in another order can change the dump, as the lines follow the
    // stage's own sequence.
    for (const std::string& uuid : stage.stageEntriesSelected()) o << "selected=" << uuid << '\n';
    o << "selectedMaterial=" << stage.stageMaterialSelected() << '\n';
    return o.str();
}

namespace {

// The round constants of SHA-256, one for each pass of the second loop in compress; their order
// matters.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right; n must lie in 1 to 31, because 0 would shift by the full 32 bits, which is
// undefined. rotr(1, 2) gives 0x40000000.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into the running state h. The sums rely on uint32_t wrapping modulo
// 2^32.
void compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
    std::array<uint32_t, 64> w{};
    // Words are read high byte first whatever the machine's byte order: 61 62 63 80 becomes
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    // Each word builds on words 2, 7, 15 and 16 places back, so the schedule must be filled
    // upwards.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<uint32_t, 8> v = h;
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
        const uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const uint32_t t1 = v[7] + s1 + choose + kRound[i] + w[i];
        const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
        const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        // Moves from the top down so that no value is overwritten before it is copied. Afterwards
        // v[4] holds the old v[3], to which t1 is added; s0 and majority had to be taken before
        // the move.
        for (int k = 7; k > 0; --k) v[k] = v[k - 1];
        v[4] += t1;
        v[0] = t1 + s0 + majority;
    }
    // Adding to the state from before the block, rather than replacing it, chains the blocks
    // together.
    for (int k = 0; k < 8; ++k) h[k] += v[k];
}

} // namespace

std::string sha256Hex(const std::string& bytes) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Rounds down to full blocks: 150 bytes give whole = 128 and leave 22 for the tail.
    const size_t whole = bytes.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) compress(h, data + at);
    // The tail, the 0x80 marker and the length in bits fill one or two blocks.
    std::array<unsigned char, 128> tail{};
    const size_t rest = bytes.size() - whole;
    std::copy(data + whole, data + bytes.size(), tail.begin());
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes after the rest: 55 + 9 = 64 still fits one block,
    // while 56 needs a second.
    const size_t blocks = rest < 56 ? 1 : 2;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    // The length goes big-endian into the last 8 bytes of the final block, so 3 input bytes, 24
    // bits, put 0x18 in tail[63]. The gap before it stays zero from the initialiser.
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - size_t(i)] = (unsigned char)(bits >> (8 * i));
    for (size_t b = 0; b < blocks; ++b) compress(h, tail.data() + 64 * b);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    // Taking the high four bits of each word first keeps leading zeros, so the result is 64
    // characters long for every input.
    for (uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 0xf];
    return hex;
}

std::string text(const Stage& stage) {
    std::string line = "sha256=" + sha256Hex(bytes(stage));
    line += '\n';
    return line + dump(stage);
}

bool readInto(Stage& stage, const std::string& record) {
    if (record.empty()) return false;
    G3D::BinaryInput in(reinterpret_cast<const G3D::uint8*>(record.data()), G3D::int64(record.size()),
                        G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    // The reason for a failed read stays in the local string; the caller learns only that it
    // failed.
    return stage.streamIn(in, error);
}

std::string textAsRead(const Stage& stage) {
    Stage back;
    // If the record cannot be written or read back, the text describes the stage as it is in
    // memory.
    return readInto(back, bytes(stage)) ? text(back) : text(stage);
}

} // namespace StageRecord
