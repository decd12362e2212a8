/*
 * Ties editor clips to project panels, turns a track's edge times into clips and gaps, and works
 * out lengths, file names and still placement. The functions keep no state of their own; the one
 * thing carried between calls is the `taken` set that the caller passes to distinctPanelFilePath.
 * Frame times pass through held() before any arithmetic, both when the sequence is built and when
 * durationOf measures an entry.
 */
#include "FinalCut7XMLTimingRules.h"
#include "FinalCut7XMLRules.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace FinalCut7XMLTimingRules {

namespace {

// The cast matters: std::tolower is undefined for negative values, which bytes above 127 would be
// where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The panel by exact name, else the first in byte order whose name contains
// `text` or is contained in it.
const PanelEntry* byName(const std::string& text, const std::map<std::string, const PanelEntry*>& names) {
    // An empty text would be found in every name, so it has to leave here.
    if (text.empty()) return nullptr;
    if (auto exact = names.find(text); exact != names.end()) return exact->second;
    // The map must hold no empty name either, for the same reason; matchClip leaves those out.
    // With panels "shot1" and "shot12b", the text "shot12" gives "shot1", which sorts first.
    for (const auto& [name, panel] : names)
        if (text.find(name) != std::string::npos || name.find(text) != std::string::npos) return panel;
    return nullptr;
}

// Times come from files: held where sums and differences stay in range.
constexpr int64_t frameLimit = int64_t(1) << 40;
// -1 passes through unchanged, so the marker for a missing edge survives. Two held values add up
// to at most 2^41 in size.
int64_t held(int64_t frames) { return std::clamp<int64_t>(frames, -frameLimit, frameLimit); }

} // namespace

// "a.b.png" gives "a.b"; ".png" gives an empty text, which byName matches to nothing.
std::string mediaBaseName(const std::string& pathurl) {
    const std::string file = FinalCut7XMLRules::fileNameOf(pathurl);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

Match matchClip(const ClipFacts& clip, const std::vector<PanelEntry>& panels) {
    Match m;
    // Both maps point into `panels`, so they must not outlive this call.
    std::map<std::string, const PanelEntry*> uuids, names;
    for (const PanelEntry& p : panels) {
        // For a repeated uuid emplace keeps the first panel, while the assignment below lets the
        // last panel take a repeated name.
        if (!p.uuid.empty()) uuids.emplace(p.uuid, &p);
        if (!p.name.empty()) names[p.name] = &p;
    }
    for (const std::string& u : clip.uuids) {
        if (u.empty()) continue;
        // Only the clip's uuid is lowered and braced; the panel's is compared as it is stored.
        if (auto hit = uuids.find("{" + lower(u) + "}"); hit != uuids.end()) {
            m.type = UuidMatch;
            m.panelUuid = hit->second->uuid;
            return m;
        }
    }
    if (!clip.pathurl.empty())
        if (const PanelEntry* p = byName(mediaBaseName(clip.pathurl), names)) {
            m.type = FileNameMatch;
            m.panelUuid = p->uuid;
            return m;
        }
    if (const PanelEntry* p = byName(clip.name, names)) {
        m.type = NameMatch;
        m.panelUuid = p->uuid;
        return m;
    }
    if (!clip.pathurl.empty()) {
        m.type = ImageImport;
        m.imagePath = clip.pathurl;
    }
    return m;
}

// Example: (0, -1), (-1, 48) share a transition. The first clip ends at (0 + 48) / 2 = 24, the
// second starts at that end, and the result is 0-24 and 24-48 without a gap.
std::vector<SequenceEntry> sequenceClips(const std::vector<std::pair<int64_t, int64_t>>& times) {
    std::vector<SequenceEntry> out;
    int64_t prev = 0;
    int gap = 1;
    for (size_t i = 0; i < times.size(); ++i) {
        int64_t s = held(times[i].first), e = held(times[i].second);
        const bool hasNext = i + 1 < times.size();
        bool noGap = false;
        if (e == -1 && hasNext) {
            // The next clip's edges are read raw from the input, so its own missing edges still
            // show as -1 here.
            const int64_t ns = held(times[i + 1].first), ne = held(times[i + 1].second);
            if (ns != -1)
                e = ns;
            else if (s == -1)
                e = prev;
            else if (ne == -1)
                e = s;
            else
                e = (s + ne) / 2;
        } else if (e == -1) {
            if (s == -1) {
                s = e = prev;
                noGap = true;
            } else {
                e = s;
            }
        }
        if (!noGap && s == -1) {
            s = prev;
            noGap = true;
        }
        // An overlap comes through here too: with prev 50 and s 40 the gap runs from 50 to 40,
        // which durationOf turns into 0 frames with `clamped` set.
        if (!noGap && s != prev) out.push_back({-1, gap++, prev, s});
        out.push_back({int(i), 0, s, e});
        prev = e;
    }
    return out;
}

Duration durationOf(int64_t start, int64_t end) {
    Duration d;
    const int64_t frames = held(end) - held(start);
    if (frames < 0) {
        d.clamped = true;
        return d;
    }
    // The difference can reach 2^41, so it is capped before it is narrowed to int.
    d.frames = int(std::min<int64_t>(frames, INT32_MAX));
    return d;
}

Timing timingFor(int timebase) { return {timebase, 2 * timebase, 2 * timebase}; }

std::string stripClipNameExtension(const std::string& name) {
    const size_t n = name.size();
    // Only the dot's position counts, not what follows it: "v1.2_a" becomes "v1", while "take.c"
    // stays whole.
    if (n >= 4 && name[n - 4] == '.') return name.substr(0, n - 4);
    if (n >= 5 && name[n - 5] == '.') return name.substr(0, n - 5);
    return name;
}

std::string panelFileName(const std::string& name) {
    std::string out = name.substr(0, std::min<size_t>(name.size(), 100000));
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The 0x80 test keeps the locale from letting other bytes in; a two-byte UTF-8 letter
        // becomes two underscores.
        const bool keep = (u < 0x80 && std::isalnum(u)) || c == '(' || c == ')' || c == '+' || c == '-' || c == '=';
        if (!keep) c = '_';
    }
    return out;
}

std::string distinctPanelFilePath(const std::string& folder, const std::string& name, std::set<std::string>& taken) {
    // File systems take names of 255 bytes: room is left for a number and
    // the endings.
    const std::string base = folder + panelFileName(name).substr(0, maximumPanelFileNameBytes);
    std::string path = base + ".qmn";
    // After "Shot", the name "shot" gives "shot_2.qmn", because the lowered paths are compared
    // while the returned path keeps its case.
    for (int n = 2; taken.count(lower(path)); ++n) path = base + "_" + std::to_string(n) + ".qmn";
    taken.insert(lower(path));
    return path;
}

std::string temporaryPanelFilePath(const std::string& finalPath) { return finalPath + ".temp"; }

std::string unusedPanelName(const std::string& name) { return "unused_" + name; }

// Example: a 1001 pixel wide image on a 1920 canvas gets dx = 960 - 500 = 460.
ImagePlacement placeImage(int canvasWidth, int canvasHeight, int imageWidth, int imageHeight,
                          const std::string& scaleText) {
    ImagePlacement p;
    // Whole pixels: the halves are truncated, the odd pixel dropped.
    const int dx = canvasWidth / 2 - imageWidth / 2, dy = canvasHeight / 2 - imageHeight / 2;
    p.dx = float(dx);
    p.dy = float(dy);
    if (!scaleText.empty()) {
        char* end = nullptr;
        const float s = std::strtof(scaleText.c_str(), &end);
        // `end` unmoved means no number was read, and s == s fails for NaN. "50" gives the factor
        // 0.5.
        if (end != scaleText.c_str() && s != 0.0f && s == s) {
            p.scaled = true;
            p.factor = s / 100.0f;
        }
    }
    return p;
}

} // namespace FinalCut7XMLTimingRules
