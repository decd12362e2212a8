#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// The program's preview of an asset; the library only holds it.
class AssetEntryPreview;

enum class AssetEntryType : int32_t {
    Unknown = 0,
    Library = 1,
    Folder = 2,
    Panel = 3,
    Image = 4,
    LayeredImage = 5,
    Geometry = 6,
    Audio = 7,
};

// One node of the asset tree the program builds when it scans its libraries.
struct QUILLCORE_API AssetEntry {
    // Guards the entry while it is copied and while its preview is built.
    std::mutex lock;
    std::string libraryId;
    std::string name;
    std::string extension;
    bool hidden = false;
    std::string relativePath;
    std::string auxiliaryText;
    std::string path;
    int32_t size = 0;
    int64_t modifiedTime = 0;
    int64_t createdTime = 0;
    AssetEntryType type = AssetEntryType::Unknown;
    bool expanded = false;
    std::shared_ptr<AssetEntryPreview> preview;
    std::shared_ptr<AssetEntry> parent;
    std::deque<std::shared_ptr<AssetEntry>> children;

    AssetEntry() = default;
    // Copies every member but the lock; preview, parent and children are shared.
    AssetEntry(const AssetEntry& other);
    ~AssetEntry() = default;
    AssetEntry& operator=(const AssetEntry&) = delete;

    // Children and parents point at each other: a tree that is let go must
    // first lose its parent links, or none of it is ever freed.
    static void releaseParents(const std::shared_ptr<AssetEntry>& root);

    static void typeToString(const AssetEntryType& type, std::string& text);
    static AssetEntryType stringToType(const std::string& text);
};
