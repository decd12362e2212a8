#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <map>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

// An outside asset folder that a project or a panel's stage remembers.
class QUILLCORE_API AssetsDirectory {
public:
    std::string uuid;
    std::string label;
    std::string path;
    int64_t createdTime = 0;
    int64_t modifiedTime = 0;
    std::map<std::string, bool> expandedDirectories;

    AssetsDirectory() = default;
    AssetsDirectory(const AssetsDirectory&) = default;
    AssetsDirectory& operator=(const AssetsDirectory&) = default;
    virtual ~AssetsDirectory() = default;

    uint64_t memSize() const;

    // The folder as project and panel files store it: uuid, label and path,
    // then the low 32 bits of both times. Expanded folders are not part of it.
    void streamOutFolder(G3D::BinaryOutput& b) const;
    void streamInFolder(G3D::BinaryInput& b);
};
