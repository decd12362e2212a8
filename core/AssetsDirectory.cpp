/*
 * Estimates a folder record's memory and stores its main fields in a binary stream. Reads must
 * keep the order of the writes.
 */
#include "AssetsDirectory.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

uint64_t AssetsDirectory::memSize() const {
    uint64_t n = sizeof(AssetsDirectory) + uuid.size() + label.size() + path.size();
    // Counts key text plus one byte for the flag, so "ab" adds 3; map nodes are left out.
    for (const auto& kv : expandedDirectories) n += kv.first.size() + 1;
    return n;
}

void AssetsDirectory::streamOutFolder(G3D::BinaryOutput& b) const {
    b.writeString(uuid);
    b.writeString(label);
    b.writeString(path);
    b.writeInt32(int32_t(uint32_t(uint64_t(createdTime))));
    b.writeInt32(int32_t(uint32_t(uint64_t(modifiedTime))));
}

void AssetsDirectory::streamInFolder(G3D::BinaryInput& b) {
    uuid = b.readString();
    label = b.readString();
    path = b.readString();
    createdTime = b.readInt32();
    modifiedTime = b.readInt32();
}
