#include "AssetsDirectory.h"

uint64_t AssetsDirectory::memSize() const {
    uint64_t n = sizeof(AssetsDirectory) + uuid.size() + label.size() + path.size();
    for (const auto& kv : expandedDirectories) n += kv.first.size() + 1;
    return n;
}
