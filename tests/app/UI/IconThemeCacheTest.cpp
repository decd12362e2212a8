// A theme's icon-theme.cache: lookups through its hash chains, the real
// theme's cache read the way its writer wrote it, damaged files refused
// without reading outside them, and the theme lookup trusting only a cache
// newer than its folders.
#include "UI/IconTheme.h"
#include "UI/IconThemeCache.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

void put32(QByteArray& b, quint32 at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

void append32(QByteArray& b, quint32 v) {
    b.append(4, '\0');
    put32(b, quint32(b.size() - 4), v);
}

void append16(QByteArray& b, quint16 v) {
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}

quint32 appendText(QByteArray& b, const QByteArray& text) {
    const quint32 at = quint32(b.size());
    b.append(text);
    b.append('\0');
    return at;
}

struct Written {
    quint32 entry = 0; // where the name's chain entry is
    quint32 list = 0;  // where its picture list is
};

// A version 1 cache of `icons` (name -> folder index and suffix flags) over
// `folders`, with `buckets` hash buckets (few, so names share chains).
QByteArray writeCache(const QStringList& folders, const std::map<QByteArray, std::vector<std::pair<int, int>>>& icons,
                      quint32 buckets, std::map<QByteArray, Written>* where = nullptr) {
    QByteArray b;
    append16(b, 1);
    append16(b, 0);
    append32(b, 0); // hash offset
    append32(b, 0); // folder list offset
    put32(b, 4, quint32(b.size()));
    append32(b, buckets);
    const quint32 table = quint32(b.size());
    for (quint32 i = 0; i < buckets; ++i) append32(b, 0xffffffffu);
    for (const auto& [name, images] : icons) {
        const quint32 nameAt = appendText(b, name);
        const quint32 listAt = quint32(b.size());
        append32(b, quint32(images.size()));
        for (const auto& [folder, flags] : images) {
            append16(b, quint16(folder));
            append16(b, quint16(flags));
            append32(b, 0);
        }
        // New entries go first in their bucket's chain.
        const quint32 slot = table + 4 * (IconThemeCache::nameHash(name) % buckets);
        const quint32 entry = quint32(b.size());
        append32(b, quint32(quint8(b[slot])) << 24 | quint32(quint8(b[slot + 1])) << 16 |
                        quint32(quint8(b[slot + 2])) << 8 | quint32(quint8(b[slot + 3])));
        append32(b, nameAt);
        append32(b, listAt);
        put32(b, slot, entry);
        if (where) (*where)[name] = {entry, listAt};
    }
    put32(b, 8, quint32(b.size()));
    append32(b, quint32(folders.size()));
    const quint32 offsets = quint32(b.size());
    for (int i = 0; i < folders.size(); ++i) append32(b, 0);
    for (int i = 0; i < folders.size(); ++i) put32(b, offsets + 4 * quint32(i), appendText(b, folders[i].toUtf8()));
    return b;
}

const QStringList folders{"actions/16", "actions/22", "places/32"};
const std::map<QByteArray, std::vector<std::pair<int, int>>> icons{
    {"document-open", {{1, IconThemeCache::Svg}, {0, IconThemeCache::Svg}}},
    {"folder", {{2, IconThemeCache::Png}}},
    {"edit-copy", {{0, IconThemeCache::Svg | IconThemeCache::Png}}},
    {"caf\xc3\xa9", {{1, IconThemeCache::Svg}}},
};

QString listed(const std::vector<IconThemeCacheImage>& images) {
    QStringList out;
    for (const IconThemeCacheImage& i : images) out << QStringLiteral("%1:%2").arg(i.directory).arg(i.suffixes);
    return out.join(' ');
}

} // namespace

TEST(IconThemeCache, FindsTheFoldersOfEachNameThroughItsHashChain) {
    for (quint32 buckets : {1u, 2u, 7u, 251u}) {
        const IconThemeCache cache = IconThemeCache::parse(writeCache(folders, icons, buckets));
        ASSERT_TRUE(cache.isValid()) << buckets;
        EXPECT_EQ(cache.directories(), folders);
        struct Case {
            const char* icon;
            const char* expected;
        };
        for (const Case& c : {Case{"document-open", "actions/22:2 actions/16:2"}, Case{"folder", "places/32:4"},
                              Case{"edit-copy", "actions/16:6"}, Case{"caf\xc3\xa9", "actions/22:2"},
                              Case{"document", ""}, Case{"document-open-recent", ""}, Case{"", ""}}) {
            const auto images = IconThemeCache::parse(writeCache(folders, icons, buckets)).images(c.icon);
            ASSERT_TRUE(images) << c.icon << " with " << buckets << " buckets";
            EXPECT_EQ(listed(*images), QString(c.expected)) << c.icon << " with " << buckets << " buckets";
        }
    }
}

// The installed theme's cache, written by gtk-update-icon-cache, agrees
// with its folders: the hash and the layout are the writer's.
TEST(IconThemeCache, TheInstalledThemesCacheNamesTheFilesItsFoldersHold) {
    QFile file("/usr/share/icons/breeze-dark/icon-theme.cache");
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "breeze-icon-theme is not installed";
    const IconThemeCache cache = IconThemeCache::parse(file.readAll());
    ASSERT_TRUE(cache.isValid());
    int checked = 0;
    for (const char* icon : {"document-open", "edit-rename", "folder-new", "transform-move", "object-locked",
                             "media-playback-start", "list-add", "edit-delete"}) {
        const auto images = cache.images(icon);
        ASSERT_TRUE(images) << icon;
        EXPECT_FALSE(images->empty()) << icon;
        for (const IconThemeCacheImage& image : *images) {
            const QString base = "/usr/share/icons/breeze-dark/" + image.directory + "/" + icon;
            if (image.suffixes & IconThemeCache::Svg)
                EXPECT_TRUE(QFileInfo(base + ".svg").exists()) << base.toStdString();
            if (image.suffixes & IconThemeCache::Png)
                EXPECT_TRUE(QFileInfo(base + ".png").exists()) << base.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 8);
    const auto absent = cache.images("no-such-icon-anywhere");
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->empty());
}

// Whatever the bytes, nothing is read outside them: a damaged header is an
// invalid cache, a damaged entry answers nothing (so the caller asks the
// folders), and a chain that loops ends.
TEST(IconThemeCache, DamagedFilesAreRefusedWithoutReadingOutsideThem) {
    const QByteArray good = writeCache(folders, icons, 3);
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        const IconThemeCache cache = IconThemeCache::parse(good.left(cut));
        for (const auto& [name, images] : icons) {
            const auto found = cache.images(QString::fromUtf8(name));
            if (found && !found->empty()) EXPECT_LE(found->size(), images.size());
        }
    }
    struct Case {
        const char* what;
        quint32 at; // where a 32-bit word is overwritten
        quint32 value;
        bool valid;
    };
    const quint32 hashAt = 12;
    for (const Case& c : {
             Case{"version 2", 0, 0x00020000u, false},
             Case{"hash table past the end", 4, 0x7fffffffu, false},
             Case{"folder list past the end", 8, quint32(good.size()), false},
             Case{"no buckets", hashAt, 0, false},
             Case{"more buckets than the file holds", hashAt, 0x40000000u, false},
         }) {
        QByteArray bad = good;
        put32(bad, c.at, c.value);
        EXPECT_EQ(IconThemeCache::parse(bad).isValid(), c.valid) << c.what;
    }
    // Each name's entry made to point at itself under another name; its
    // picture count made absurd; a folder index past the list: no hang, and
    // no answer, so the caller asks the folders.
    std::map<QByteArray, Written> where;
    writeCache(folders, icons, 3, &where);
    for (const auto& [name, at] : where) {
        const QString icon = QString::fromUtf8(name);
        QByteArray looped = good;
        put32(looped, at.entry, at.entry);
        put32(looped, at.entry + 4, at.list + 100); // not this name's text
        EXPECT_FALSE(IconThemeCache::parse(looped).images(icon)) << name.constData();
        QByteArray counted = good;
        put32(counted, at.list, 0x20000000u);
        EXPECT_FALSE(IconThemeCache::parse(counted).images(icon)) << name.constData();
        QByteArray folder = good;
        folder[at.list + 4] = char(0x7f);
        EXPECT_FALSE(IconThemeCache::parse(folder).images(icon)) << name.constData();
    }
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void setTime(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// A cache newer than every folder is what the lookup goes by (here it
// leaves out a picture on purpose); one older than a folder, or damaged, is
// passed over and the folders are asked.
TEST(IconThemeCache, TheThemeGoesByACacheOnlyWhileItIsNewerThanItsFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString theme = dir.filePath("t");
    writeFile(theme + "/index.theme", "[Icon Theme]\nName=T\nDirectories=actions/16,actions/22\n"
                                      "[actions/16]\nSize=16\n[actions/22]\nSize=22\n");
    writeFile(theme + "/actions/16/go.svg", "<svg/>");
    writeFile(theme + "/actions/22/go.png", "png");
    writeFile(theme + "/actions/22/go.svg", "<svg/>");
    writeFile(theme + "/actions/22/hidden.svg", "<svg/>");
    const QStringList themeFolders{"actions/16", "actions/22"};
    // "hidden" is left out; "ghost" is listed but has no file.
    const QByteArray cache =
        writeCache(themeFolders,
                   {{"go", {{0, IconThemeCache::Svg}, {1, IconThemeCache::Svg | IconThemeCache::Png}}},
                    {"ghost", {{1, IconThemeCache::Svg}}}},
                   5);
    // The folders were changed just now; the cache is dated after them.
    auto writeCurrentCache = [&](const QByteArray& bytes) {
        writeFile(theme + "/icon-theme.cache", bytes);
        setTime(theme + "/icon-theme.cache", QDateTime::currentDateTime().addSecs(60));
    };
    auto names = [](const std::vector<IconThemeFile>& files) {
        QStringList out;
        for (const IconThemeFile& f : files) out << QFileInfo(f.path).fileName() + "@" + QString::number(f.size);
        return out.join(' ');
    };

    writeCurrentCache(cache);
    {
        const IconTheme t = IconTheme::load("t", {dir.path()});
        EXPECT_EQ(names(t.files("go")), "go.svg@16 go.svg@22");
        EXPECT_EQ(names(t.files("hidden")), "") << "a current cache is what the lookup goes by";
        EXPECT_EQ(names(t.files("ghost")), "") << "a listed picture without a file is not found";
    }
    // A folder changed after the cache: the cache is passed over.
    setTime(theme + "/icon-theme.cache", QDateTime::currentDateTime().addSecs(-60));
    {
        const IconTheme t = IconTheme::load("t", {dir.path()});
        EXPECT_EQ(names(t.files("hidden")), "hidden.svg@22");
        EXPECT_EQ(names(t.files("go")), "go.svg@16 go.svg@22");
    }
    // Damaged, though current: passed over.
    QByteArray damaged = cache;
    damaged[1] = char(9);
    writeCurrentCache(damaged);
    EXPECT_EQ(names(IconTheme::load("t", {dir.path()}).files("hidden")), "hidden.svg@22");
    // A damaged entry, in a cache whose header holds: the folders are asked.
    QByteArray entryDamaged = cache;
    put32(entryDamaged, 12 + 4 + 4 * (IconThemeCache::nameHash("hidden") % 5), quint32(entryDamaged.size() - 2));
    writeCurrentCache(entryDamaged);
    EXPECT_EQ(names(IconTheme::load("t", {dir.path()}).files("hidden")), "hidden.svg@22");
}

// The installed theme found through its cache gives, for every picture the
// program names, the same files as asking each of its folders (the same
// themes reached through folders without their caches).
TEST(IconThemeCache, TheInstalledThemeFindsTheSameFilesWithItsCacheAsWithout) {
    const QStringList roots = IconTheme::standardSearchPaths();
    const IconTheme cached = IconTheme::load("breeze-dark", roots);
    if (!cached.isValid()) GTEST_SKIP() << "breeze-icon-theme is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each theme's index and top folders, linked from a folder with no cache.
    for (const QString& name : cached.themeNames()) {
        QString source;
        for (const QString& root : roots)
            if (QFileInfo::exists(root + "/" + name + "/index.theme")) {
                source = root + "/" + name;
                break;
            }
        ASSERT_FALSE(source.isEmpty()) << name.toStdString();
        QDir().mkpath(dir.filePath(name));
        QFile::copy(source + "/index.theme", dir.filePath(name + "/index.theme"));
        for (const QString& top : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::link(source + "/" + top, dir.filePath(name + "/" + top)));
    }
    const IconTheme asked = IconTheme::load("breeze-dark", {dir.path()});
    ASSERT_EQ(asked.themeNames(), cached.themeNames());
    QFile manifest(":/IconManifest/icons.manifest");
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    QStringList names = QString::fromUtf8(manifest.readAll()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    names << "no-such-icon"
          << "document-open"
          << "folder";
    int found = 0;
    for (const QString& name : names) {
        if (name.startsWith(':') || name.startsWith("own:") || name.startsWith('#')) continue;
        auto relative = [&](const std::vector<IconThemeFile>& files, const QString& prefix) {
            QStringList out;
            for (const IconThemeFile& f : files) {
                QString p = f.path;
                for (const QString& root : QStringList{prefix} + roots)
                    if (p.startsWith(root + "/")) p = p.mid(root.size());
                out << p + "@" + QString::number(f.size);
            }
            return out.join(' ');
        };
        const QString withCache = relative(cached.files(name), dir.path());
        EXPECT_EQ(withCache, relative(asked.files(name), dir.path())) << name.toStdString();
        if (!withCache.isEmpty()) ++found;
    }
    EXPECT_GT(found, 80);
}
