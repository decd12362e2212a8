#pragma once
#include "AssetEntry.h"
#include <cstdint>
#include <string>

// The pure rules of the asset libraries: how a file is typed and named, how
// sizes, durations and kinds read in the palette, how big a thumbnail is,
// and which typed names are refused.
namespace AssetLibraryRules {

// Kind of a file by its extension (lower case, without the dot).
AssetEntryType kindOfExtension(const std::string& extension);
// The text after the last "." of the path, lower case; empty without one.
std::string extensionOf(const std::string& path);
// The file or folder name without its folder and without the text from its
// last "."; a name that starts with its only "." keeps it.
std::string baseNameOf(const std::string& path);
// The path without the text from its last "." (the path when none).
std::string withoutExtension(const std::string& path);
// Up to and including the last slash or backslash; empty without one.
std::string folderPartOf(const std::string& path);
// One trailing slash or backslash removed, unless the path is "/".
std::string withoutTrailingSeparator(const std::string& path);
// The path below the library root, without a leading "/": the full path
// itself when it does not start with the root.
std::string relativePathOf(const std::string& fullPath, const std::string& rootPath);

// Model files that take a picture beside them as their preview.
bool takesAttachedPreview(const std::string& extension);
// Model files that an Alembic file of the same base name replaces.
bool replacedByAlembic(const std::string& extension);
// Top-level folders of the DAZ content library that are shown.
bool isShownContentFolder(const std::string& relativePath);

// Column and information texts.
// "12 Items" for libraries and folders, else "2.5 MB", "17.0 KB", "512.0 Bytes".
std::string sizeText(AssetEntryType type, int32_t size);
std::string byteSizeText(int64_t bytes);
// "hh:mm  dd/MM/yyyy" in local time.
std::string dateText(int64_t secondsSinceEpoch);
// "mm:ss:mmm" of a duration in microseconds; whole hours dropped.
std::string durationText(int64_t microseconds);
// "Local", "Primitive", "DAZ", else the label given for an outside library.
std::string libraryText(const std::string& libraryId, const std::string& outsideLabel);
// The information panel's kind: "JPEG Image", "PSD Layered Image",
// "Alembic Geometry", "MP3 Audio" (codec given) ...
std::string typeText(AssetEntryType type, const std::string& extension, const std::string& audioCodec);

// The thumbnail's pixel size for a source picture, fitted into 180 x 100
// logical pixels (never enlarged), at the device pixel ratio.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
Size thumbnailSize(int width, int height, float devicePixelRatio);

// Why a typed folder, file or panel name cannot name a file: empty, "." or
// "..", holding "/", "\", "..", ":" or a control character. Empty when the
// name is fine.
std::string refusedNameReason(const std::string& name);
// Whether a file name read from a document stays inside its library folder
// (no absolute path, drive, ".." part or control character).
bool staysInsideLibrary(const std::string& relativeFileName);

} // namespace AssetLibraryRules
