/*
 * Unlinks asset trees, copies single entries and converts entry types to text and back. Both
 * conversions search one table, so a new type needs just one row there.
 */
#include "AssetEntry.h"
#include <vector>

void AssetEntry::releaseParents(const std::shared_ptr<AssetEntry>& root) {
    if (!root) return;
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. Raw
    // pointers suffice because the children lists stay untouched and keep the entries alive.
    std::vector<AssetEntry*> pending{root.get()};
    while (!pending.empty()) {
        AssetEntry* entry = pending.back();
        pending.pop_back();
        entry->parent.reset();
        for (const std::shared_ptr<AssetEntry>& child : entry->children)
            if (child) pending.push_back(child.get());
    }
}

AssetEntry::AssetEntry(const AssetEntry& other) {
    // Only the source is locked, as no other thread can know the new entry yet. The cast is needed
    // because the source is const.
    std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(other.lock));
    libraryId = other.libraryId;
    name = other.name;
    extension = other.extension;
    hidden = other.hidden;
    relativePath = other.relativePath;
    auxiliaryText = other.auxiliaryText;
    path = other.path;
    size = other.size;
    modifiedTime = other.modifiedTime;
    createdTime = other.createdTime;
    type = other.type;
    expanded = other.expanded;
    preview = other.preview;
    parent = other.parent;
    // The children are the same objects, and their parent links are not redirected to this copy.
    children = other.children;
}

namespace {

struct TypeName {
    AssetEntryType type;
    const char* text;
};

constexpr TypeName typeNames[] = {
    {AssetEntryType::Library, "Library"},
    {AssetEntryType::Folder, "Folder"},
    {AssetEntryType::Panel, "Panel"},
    {AssetEntryType::Image, "Image"},
    {AssetEntryType::LayeredImage, "Layered Image"},
    {AssetEntryType::Geometry, "Geometry"},
    {AssetEntryType::Audio, "Audio"},
};

} // namespace

void AssetEntry::typeToString(const AssetEntryType& type, std::string& text) {
    for (const TypeName& t : typeNames) {
        if (t.type == type) {
            text = t.text;
            return;
        }
    }
    // Unknown has no row, so it ends here, as does a value outside the enum.
    text = "Unknown";
}

AssetEntryType AssetEntry::stringToType(const std::string& text) {
    for (const TypeName& t : typeNames)
        if (text == t.text) return t.type;
    // Older files wrote the layered type without the blank.
    if (text == "LayeredImage") return AssetEntryType::LayeredImage;
    return AssetEntryType::Unknown;
}
