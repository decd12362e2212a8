#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <map>
#include <string>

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
};
