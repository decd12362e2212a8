/*
 * Holds the conversions between projects and Final Cut 7 XML that need no document: paths to and
 * from file URLs, microseconds to and from frames, unique ids and names, and the layout of panels
 * and clips on a track. The functions work on plain values, and the ones given a set or an id
 * store update it so that the next call sees the names already taken. Only the file search touches
 * the disk. Track times use -1 for an unset start or end, which the sequence planning resolves
 * from the neighbouring items.
 */
#include "FinalCut7XMLRules.h"
#include "ClipTimeRules.h"
#include <QDir>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace FinalCut7XMLRules {

QString pathUrl(const std::string& absolutePath) {
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(absolutePath), QByteArrayLiteral("/\\:"));
    const bool rooted = !absolutePath.empty() && (absolutePath[0] == '/' || absolutePath[0] == '\\');
    return QStringLiteral("file://localhost") + (rooted ? QString() : QStringLiteral("/")) +
           QString::fromLatin1(encoded);
}

int64_t framesOf(int64_t microseconds, int fps) { return ClipTimeRules::framesAt(microseconds, fps); }

// Rounds toward zero: 48 frames at 24 give 2000000, and 1 frame at 24 gives 41666. A timebase of
// zero or less gives 0 instead of a division by zero.
int64_t microsecondsOf(int64_t frames, int timebase) {
    if (timebase <= 0) return 0;
    // Frames come from files: keep the product inside 64 bits.
    constexpr int64_t limit = INT64_MAX / 1000000;
    frames = std::clamp<int64_t>(frames, -limit, limit);
    return frames * 1000000 / timebase;
}

// A colon counts as a separator only when the path has no slash or backslash, as in
// "Disk:clip.mov". A path that ends in a separator gives an empty name.
std::string fileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) cut = path.find_last_of(':');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The result keeps its closing separator, and one trailing separator is ignored first: "/a/b/"
// gives "/a/". A bare name gives an empty string.
std::string parentFolderOf(const std::string& path) {
    std::string p = path;
    if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    size_t cut = p.find_last_of("/\\");
    if (cut == std::string::npos) cut = p.find_last_of(':');
    return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

// The first taker gets the base itself, the next ones "clip (2)", "clip (3)" and so on.
std::string UniqueIds::take(const std::string& base) {
    if (m_taken.insert(base).second) return base;
    return takeNumbered(base, " (", 2);
}

// Never tries the bare base. The closing bracket is added only for the separator " (".
std::string UniqueIds::takeNumbered(const std::string& base, const std::string& separator, int first) {
    const bool bracket = separator == " (";
    for (int n = first;; ++n) {
        std::string id = base + separator + std::to_string(n) + (bracket ? ")" : "");
        if (m_taken.insert(id).second) return id;
    }
}

// Lays the stills end to end from frame 0. A negative span counts as 0, so the positions never run
// backwards.
std::vector<StillFrames> stillFrames(const std::vector<int64_t>& spans) {
    std::vector<StillFrames> out;
    int64_t at = 0;
    for (int64_t span : spans) {
        StillFrames f;
        f.start = at;
        f.end = at + std::max<int64_t>(0, span);
        f.in = stillSourceIn;
        f.out = f.in + (f.end - f.start);
        // The still's source is long enough for the range it shows.
        f.duration = std::max<int64_t>(3026, f.out + 1);
        out.push_back(f);
        at = f.end;
    }
    return out;
}

// The source end is derived from the timeline length and not converted by itself, so that rounding
// cannot make the two ranges differ by a frame.
AudioFrames audioFrames(int64_t timelineIn, int64_t timelineOut, int64_t clipIn, int64_t duration, int fps) {
    AudioFrames f;
    f.start = framesOf(timelineIn, fps);
    f.end = framesOf(timelineOut, fps);
    f.in = framesOf(clipIn, fps);
    f.out = f.in + (f.end - f.start);
    f.duration = framesOf(duration, fps);
    return f;
}

// Turns track items into panels and gaps in track order. Items marked as not present are skipped,
// and a gap entry has no item index (-1).
std::vector<PlannedSequencePanel> planSequencePanels(const std::vector<TrackItem>& items) {
    std::vector<PlannedSequencePanel> panels;
    int64_t previousEnd = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const TrackItem& item = items[k];
        if (!item.present) continue;
        // Panel lengths are ints; -1 is the only negative a track means.
        auto frame = [](int64_t t) { return t == -1 ? t : std::clamp<int64_t>(t, 0, INT32_MAX); };
        int64_t start = frame(item.start), end = frame(item.end);
        if (end == -1) {
            // An unset end is taken from the next item: its start if that is set, otherwise the
            // middle between this start and the next end. Items (0, -1) and (-1, 100) meet at
            // frame 50 and become two panels of 50 frames, the second one starting at the previous
            // end.
            if (k + 1 < items.size() && items[k + 1].present) {
                const int64_t s2 = frame(items[k + 1].start), e2 = frame(items[k + 1].end);
                if (s2 != -1)
                    end = s2;
                else if (e2 != -1 && start != -1)
                    end = (start + e2) / 2;
            } else {
                end = start != -1 ? start : previousEnd;
            }
        }
        if (start == -1) start = previousEnd;
        // Transitions on both sides leave no end: the item takes no time.
        // An item ending before it starts lasts no time.
        if (end == -1 || end < start) end = start;
        // A start at 120 after an end at 100 gives a gap of 20. A start before the previous end
        // also adds a gap entry, of length 0.
        if (start != previousEnd) panels.push_back({true, -1, std::max<int64_t>(0, start - previousEnd)});
        previousEnd = end;
        panels.push_back({false, int(k), end - start});
    }
    return panels;
}

// Cuts a three-letter extension and then a four-letter one, going by the position of the dot
// alone. Both can apply, so "a.jpeg.png" becomes "a".
std::string panelNameFromClipName(const std::string& clipName) {
    const QString name = QString::fromStdString(clipName);
    QString n = name;
    if (n.size() >= 4 && n[n.size() - 4] == '.') n.chop(4);
    if (n.size() >= 5 && n[n.size() - 5] == '.') n.chop(5);
    return n.toStdString();
}

// Repeated calls with "A" on the same set give "A", "A_copy" and "A_copy_copy".
std::string distinctName(const std::string& name, std::set<std::string>& used) {
    std::string n = name;
    while (used.count(n)) n += "_copy";
    used.insert(n);
    return n;
}

std::string localMediaPath(const std::string& pathurl) {
    std::string p;
    for (const char* scheme : {"file://localhost/", "file:///"})
        if (pathurl.compare(0, std::strlen(scheme), scheme) == 0) {
            // Stepping back one character keeps the slash that ends the scheme as the root of the
            // path. A URL of another form leaves the result empty.
            p = pathurl.substr(std::strlen(scheme) - 1);
            break;
        }
    if (p.empty()) return p;
    // For a drive path the root slash goes again: "/C:/clip.mov" becomes "C:/clip.mov".
    if (p.size() >= 3 && p[0] == '/' && std::isalpha(static_cast<unsigned char>(p[1])) && p[2] == ':') p.erase(0, 1);
    return p;
}

bool isStillImagePath(const QString& path) {
    const int dot = path.lastIndexOf('.');
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    static const char* const stills[] = {"tif", "tiff", "jpg", "jpeg", "bmp", "png", "gif", "tga", "dds"};
    for (const char* s : stills)
        if (ext == QLatin1String(s)) return true;
    return false;
}

// Gives back the bare file name as spelled on disk, not a full path, and leaves the output
// untouched when nothing matches.
bool findFileNameInDirectory(const std::string& folder, const std::string& path, std::string& found) {
    const QString wanted = QString::fromStdString(fileNameOf(path));
    if (wanted.isEmpty()) return false;
    // Sorted by name, so that the same file is chosen each time if several differ only in case.
    const QStringList names = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // An exact spelling wins over one that differs in case.
    for (const QString& n : names)
        if (n == wanted) return found = n.toStdString(), true;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return found = n.toStdString(), true;
    return false;
}

} // namespace FinalCut7XMLRules
