/*
 * Finds picture files for icon names in installed freedesktop themes. load() reads the index.theme
 * of the named theme and of those it inherits, keeping for each its folder list and, if still
 * current, its cache. files() walks that chain in order and stops at the first theme with a
 * picture; file() picks from that result by size. Files are looked for on disk at each call, but
 * folder lists and caches stay as load() found them.
 */
#include "IconTheme.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <map>

std::vector<IconThemeDirectory> IconTheme::parseDirectories(const QByteArray& indexTheme, QStringList* inherits) {
    // A small INI reader: QSettings takes "/" in section names for nesting.
    std::map<QString, std::map<QString, QString>> sections;
    QString section;
    for (const QByteArray& raw : indexTheme.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line without "=" or with nothing before it has no key. A key repeated within a section
        // keeps its last value.
        if (equals <= 0) continue;
        sections[section][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    const auto& head = sections["Icon Theme"];
    auto list = [&](const char* key) {
        const auto it = head.find(key);
        return it == head.end() ? QStringList() : it->second.split(',', Qt::SkipEmptyParts);
    };
    if (inherits) {
        inherits->clear();
        for (const QString& name : list("Inherits"))
            if (!name.trimmed().isEmpty()) *inherits << name.trimmed();
    }
    std::vector<IconThemeDirectory> out;
    for (QString path : list("Directories") + list("ScaledDirectories")) {
        path = path.trimmed();
        // A blank entry would name the lines before the first section.
        if (path.isEmpty()) continue;
        const auto found = sections.find(path);
        if (found == sections.end()) continue;
        const auto& keys = found->second;
        // A key that is missing or not a whole number gives the fallback: "Size=abc" reads as 0,
        // which drops the folder below, while "Scale=abc" reads as 1.
        auto number = [&](const char* key, int fallback) {
            const auto it = keys.find(key);
            bool ok = false;
            const int value = it == keys.end() ? fallback : it->second.toInt(&ok);
            return ok || it == keys.end() ? value : fallback;
        };
        IconThemeDirectory dir;
        dir.path = path;
        dir.size = number("Size", 0);
        if (dir.size <= 0) continue;
        dir.scale = std::max(1, number("Scale", 1));
        out.push_back(dir);
    }
    return out;
}

QStringList IconTheme::standardSearchPaths() {
    // Order matters when this list goes to load(), which takes the first root holding the theme:
    // one in the home folder hides a system theme of the same name.
    QStringList paths{QDir::homePath() + "/.icons"};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << data + "/icons";
    if (!paths.contains("/usr/share/icons")) paths << "/usr/share/icons";
    return paths;
}

IconTheme IconTheme::load(const QString& name, const QStringList& searchPaths) {
    IconTheme theme;
    QStringList pending{name};
    QStringList seen;
    // Breadth first: if A inherits B and C, and B inherits D, the order is A, B, C, D. Names
    // already seen are passed over, so themes that inherit each other still end the loop.
    while (!pending.isEmpty()) {
        const QString next = pending.takeFirst();
        if (seen.contains(next)) continue;
        seen << next;
        for (const QString& root : searchPaths) {
            QFile index(root + "/" + next + "/index.theme");
            if (!index.open(QIODevice::ReadOnly)) continue;
            QStringList inherits;
            Theme entry{next, root + "/" + next, parseDirectories(index.readAll(), &inherits), {}};
            entry.cache = currentCache(entry.folder);
            theme.m_themes.push_back(std::move(entry));
            pending << inherits;
            break;
        }
        // A missing first theme makes the whole lookup invalid, whatever it
        // would have inherited.
        if (theme.m_themes.empty()) return theme;
    }
    return theme;
}

QStringList IconTheme::themeNames() const {
    QStringList names;
    for (const Theme& theme : m_themes) names << theme.name;
    return names;
}

IconThemeCache IconTheme::currentCache(const QString& folder) {
    const QFileInfo info(folder + "/icon-theme.cache");
    const QDateTime written = info.lastModified();
    // The date is invalid when there is no cache file. Returning an empty cache is no error: its
    // images() gives nullopt, and files() then asks each scale 1 folder.
    if (!written.isValid() || QFileInfo(folder).lastModified() > written) return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    IconThemeCache cache = IconThemeCache::parse(file.readAll());
    // A picture added or removed since the cache was written changed its
    // folder after the cache.
    for (const QString& dir : cache.directories())
        if (QFileInfo(folder + "/" + dir).lastModified() > written) return {};
    return cache;
}

std::vector<IconThemeFile> IconTheme::files(const QString& icon) const {
    // A slash or a leading dot could lead the path built below out of the theme's folder.
    if (icon.isEmpty() || icon.contains('/') || icon.startsWith('.')) return {};
    for (const Theme& theme : m_themes) {
        std::vector<IconThemeFile> found;
        // With a current cache only the folders it names for the icon are
        // asked; each is still asked, as a listed link may lead nowhere.
        const std::optional<std::vector<IconThemeCacheImage>> cached = theme.cache.images(icon);
        for (const IconThemeDirectory& dir : theme.directories) {
            if (dir.scale != 1) continue;
            if (cached) {
                const auto listed = std::find_if(cached->begin(), cached->end(), [&](const IconThemeCacheImage& image) {
                    return image.directory == dir.path;
                });
                // Only the kinds looked for below count: an image flagged Xpm alone gives 1 & (2 |
                // 4) = 0 and its folder is skipped.
                if (listed == cached->end() || !(listed->suffixes & (IconThemeCache::Svg | IconThemeCache::Png)))
                    continue;
            }
            // At most one file per folder, an SVG being preferred to a PNG beside it.
            for (const char* extension : {".svg", ".png"}) {
                const QString path = theme.folder + "/" + dir.path + "/" + icon + extension;
                if (QFileInfo::exists(path)) {
                    found.push_back({path, dir.size});
                    break;
                }
            }
        }
        if (found.empty()) continue;
        // file() needs the ascending order for its tie rule. Folders of equal size keep their
        // index.theme order.
        std::stable_sort(found.begin(), found.end(),
                         [](const IconThemeFile& a, const IconThemeFile& b) { return a.size < b.size; });
        return found;
    }
    return {};
}

QString IconTheme::file(const QString& icon, int size) const {
    const std::vector<IconThemeFile> all = files(icon);
    if (all.empty()) return {};
    // The nearest design size; between two equally near, the larger one,
    // which loses less when drawn smaller.
    const IconThemeFile* best = &all.front();
    // For size 20 with designs 16 and 24, both 4 away, "<=" lets the later one win, which is 24
    // only because files() sorts upwards.
    for (const IconThemeFile& candidate : all)
        if (std::abs(candidate.size - size) <= std::abs(best->size - size)) best = &candidate;
    return best->path;
}
