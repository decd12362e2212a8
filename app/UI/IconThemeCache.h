#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A folder of the theme holding a picture of an icon, with the kinds of
// file it holds (IconThemeCache::Svg and so on).
struct IconThemeCacheImage {
    QString directory;
    int suffixes = 0;
};

// A theme's "icon-theme.cache" (the index gtk-update-icon-cache writes):
// which folders hold a picture of an icon name, so that finding one asks
// the file system nothing. Anyone may write the file: every offset and
// count is checked against its size.
class IconThemeCache {
public:
    enum Suffix { Xpm = 1, Svg = 2, Png = 4 };

    // Invalid unless the bytes are a version 1 cache whose header, folder
    // list and hash table lie within them.
    static IconThemeCache parse(const QByteArray& bytes);

    bool isValid() const { return m_valid; }
    QStringList directories() const { return m_directories; }
    // The folders holding a picture of `icon`, in the cache's order: none
    // for a name it does not hold; nothing at all when the entries on the
    // way to it are damaged (or the cache is invalid).
    std::optional<std::vector<IconThemeCacheImage>> images(const QString& icon) const;

    // The hash the cache files names under.
    static quint32 nameHash(const QByteArray& name);

private:
    bool word(quint32 offset, quint32& value) const;
    bool half(quint32 offset, quint16& value) const;
    bool text(quint32 offset, QByteArray& value) const;

    QByteArray m_bytes;
    QStringList m_directories;
    quint32 m_hashOffset = 0;
    quint32 m_buckets = 0;
    bool m_valid = false;
};
