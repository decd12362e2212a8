/*
 * Holds the text and size rules of the asset libraries as plain functions that share no state and
 * open no files. A path is taken apart by extensionOf, baseNameOf and folderPartOf; the lower-case
 * extension then selects the kind, and the kind selects the wording in typeText and sizeText. The
 * extension lists are compared exactly, so an extension should come through extensionOf first. The
 * last two functions test names: one typed by the user, the other a relative path read from a
 * document.
 */
#include "UI/AssetLibraryRules.h"
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

namespace AssetLibraryRules {

namespace {

bool oneOf(const std::string& text, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (text == item) return true;
    return false;
}

size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string upper(std::string text) {
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold in non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string oneDecimal(double value, const char* unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, unit);
    return buffer;
}

} // namespace

// "PNG" in capitals would come out as Unknown. Containers that usually hold video, such as mp4,
// mkv and mov, count as Audio here.
AssetEntryType kindOfExtension(const std::string& e) {
    if (e == "qmn") return AssetEntryType::Panel;
    if (oneOf(e, {"png", "tga", "jpg", "jpeg", "exr", "tif", "tiff", "bmp", "dds", "webp"}))
        return AssetEntryType::Image;
    if (e == "psd") return AssetEntryType::LayeredImage;
    if (oneOf(e, {"any", "obj", "3ds", "lbg", "usd", "usda", "usdc", "usdz", "qme", "duf", "abc", "dsf"}))
        return AssetEntryType::Geometry;
    if (oneOf(e, {"wav", "mp3", "aac", "aiff", "m4a", "mp4", "ogg", "mpg", "flac", "mpc", "mkv", "qt", "mov", "aif"}))
        return AssetEntryType::Audio;
    return AssetEntryType::Unknown;
}

std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    std::string e = path.substr(dot + 1);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = lastSeparator(path);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is not taken as the start of an extension: "props/.hidden" gives
    // ".hidden", while "props/tree.v2.obj" gives "tree.v2".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string withoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string folderPartOf(const std::string& path) {
    const size_t slash = lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutTrailingSeparator(const std::string& path) {
    // The size test keeps a lone "/" from becoming empty. Just one separator goes, so "a//"
    // becomes "a/".
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) return path.substr(0, path.size() - 1);
    return path;
}

std::string relativePathOf(const std::string& fullPath, const std::string& rootPath) {
    std::string relative = fullPath;
    if (fullPath.size() >= rootPath.size() && fullPath.compare(0, rootPath.size(), rootPath) == 0)
        relative = fullPath.substr(rootPath.size());
    // The root is usually given without a closing slash: "/lib/props/a.obj" below "/lib" leaves
    // "/props/a.obj", and this step makes it "props/a.obj". The root itself gives an empty text.
    if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return relative;
}

bool takesAttachedPreview(const std::string& e) {
    // These are the Geometry extensions of kindOfExtension without the four usd ones; a new model
    // format has to be considered in both lists.
    return oneOf(e, {"any", "obj", "3ds", "lbg", "qme", "duf", "abc", "dsf"});
}

bool replacedByAlembic(const std::string& e) { return oneOf(e, {"obj", "3ds", "lbg", "qme"}); }

bool isShownContentFolder(const std::string& r) {
    return oneOf(r, {"Animals", "Environments", "People", "Props", "Scene Builder", "Scenes", "DAZ Studio Tutorials"});
}

std::string byteSizeText(int64_t bytes) {
    // Single precision and strict comparisons: exactly 1024 bytes read as
    // 1024.0 Bytes.
    const float s = float(bytes);
    // MB is the largest unit, so 3 GiB reads "3072.0 MB". Exactly 1048576 bytes is not above 1.0
    // and falls through to "1024.0 KB".
    if (s / 1048576.0f > 1.0f) return oneDecimal(double(s / 1048576.0f), "MB");
    if (s / 1024.0f > 1.0f) return oneDecimal(double(s / 1024.0f), "KB");
    return oneDecimal(double(s), "Bytes");
}

std::string sizeText(AssetEntryType type, int32_t size) {
    if (type == AssetEntryType::Library || type == AssetEntryType::Folder) return std::to_string(size) + " Items";
    return byteSizeText(size);
}

std::string dateText(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString("hh:mm  dd/MM/yyyy").toStdString();
}

std::string durationText(int64_t microseconds) {
    const int64_t t = microseconds / 1000;
    // For 3723456000 microseconds t is 3723456 ms; the hour is dropped here, leaving 2 minutes,
    // then 3 seconds and 456 ms: "02:03:456".
    const int64_t m = (t % 3600000) / 60000;
    const int64_t s = (t % 60000) / 1000;
    const int64_t r = t % 1000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%03lld", (long long)m, (long long)s, (long long)r);
    return buffer;
}

std::string libraryText(const std::string& id, const std::string& outsideLabel) {
    if (id == "local") return "Local";
    if (id == "primitive") return "Primitive";
    if (id == "daz") return "DAZ";
    return outsideLabel;
}

std::string typeText(AssetEntryType type, const std::string& extension, const std::string& codec) {
    const std::string e = upper(extension);
    switch (type) {
        case AssetEntryType::Library: return "Library";
        case AssetEntryType::Folder: return "Folder";
        case AssetEntryType::Panel: return "Panel";
        case AssetEntryType::Image: return (e == "JPG" ? std::string("JPEG") : e) + " Image";
        case AssetEntryType::LayeredImage: return e + " Layered Image";
        case AssetEntryType::Geometry:
            return (e == "ABC" ? std::string("Alembic") : e == "QME" ? std::string("Quillmere") : e) + " Geometry";
        case AssetEntryType::Audio: return codec.empty() ? std::string("Audio") : upper(codec) + " Audio";
        default: return "Unknown";
    }
}

// Rounds down to whole logical pixels first and applies the ratio afterwards. 1920 x 1080 is
// narrower than 1.8, so its height becomes 100 and its width 177.8, cut to 177; at ratio 2 that
// gives 354 x 200. A side can reach 0, so callers must check the result before using it.
Size thumbnailSize(int w, int h, float ratio) {
    if (w <= 0 || h <= 0) return {};
    float fw = float(w), fh = float(h);
    // 1.8 is the box's own shape, 180 / 100. A wider picture is bound by its width alone: at 180
    // pixels or less its height is already below 100.
    if (fw / fh > 1.8f) {
        if (w > 180) {
            fh = float(int(180.0f / fw * fh));
            fw = 180.0f;
        }
    } else if (h > 100) {
        fw = float(int(100.0f / fh * fw));
        fh = 100.0f;
    }
    return {int(fw * ratio), int(fh * ratio)};
}

std::string refusedNameReason(const std::string& name) {
    if (name.empty()) return "the name is empty";
    // Tested before the search for ".." below, which would also match ".." but give a less fitting
    // reason.
    if (name == "." || name == "..") return "\"" + name + "\" names a folder itself";
    if (name.find("..") != std::string::npos) return "the name holds \"..\"";
    for (const char c : std::string("/\\:"))
        if (name.find(c) != std::string::npos) return std::string("the name holds \"") + c + "\"";
    // Read as unsigned, bytes from 0x80 up pass, so UTF-8 names are accepted; as signed values
    // they would be negative and count as control characters.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "the name holds a control character";
    return std::string();
}

bool staysInsideLibrary(const std::string& file) {
    if (file.empty()) return true;
    if (file.front() == '/' || file.front() == '\\') return false;
    // Catches drive forms with and without a slash, such as "C:/a" and "C:a".
    if (file.size() >= 2 && file[1] == ':') return false;
    for (const unsigned char c : file)
        if (c < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    while (start <= file.size()) {
        const size_t end = file.find_first_of("/\\", start);
        const std::string part = file.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Whole parts are compared, so "a/../b" is refused but "a..b/c" passes, unlike in
        // refusedNameReason. After a closing separator start equals the size, which substr still
        // accepts and returns as an empty part.
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

} // namespace AssetLibraryRules
