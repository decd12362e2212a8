/*
 * Reads a theme's icon cache, a big-endian binary file, straight from its bytes. parse() checks
 * the header and tables and decodes the folder list; images() then walks one hash chain per lookup
 * and turns folder numbers into names from that list. Both read through word(), half() and text(),
 * which return false when a read would leave the file.
 */
#include "IconThemeCache.h"
#include <cstring>

namespace {

constexpr quint32 noOffset = 0xffffffffu;

} // namespace

bool IconThemeCache::word(quint32 offset, quint32& value) const {
    // Widened first, as 0xfffffffe + 4 would wrap to 2 in 32 bits and pass the check.
    if (qint64(offset) + 4 > m_bytes.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData()) + offset;
    value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    return true;
}

bool IconThemeCache::half(quint32 offset, quint16& value) const {
    if (qint64(offset) + 2 > m_bytes.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData()) + offset;
    value = quint16(p[0] << 8 | p[1]);
    return true;
}

bool IconThemeCache::text(quint32 offset, QByteArray& value) const {
    if (offset >= quint32(m_bytes.size())) return false;
    const char* start = m_bytes.constData() + offset;
    const void* end = std::memchr(start, 0, size_t(m_bytes.size() - offset));
    if (!end) return false;
    value = QByteArray(start, qsizetype(static_cast<const char*>(end) - start));
    return true;
}

quint32 IconThemeCache::nameHash(const QByteArray& name) {
    // Each byte counts as a signed char, as the cache's writer reads it.
    quint32 h = 0;
    // (h << 5) - h is h * 31: "ab" gives 97 * 31 + 98 = 3105. A byte above 127 counts as negative,
    // 0xC3 as -61.
    for (qsizetype i = 0; i < name.size(); ++i) h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name[i])));
    return h;
}

IconThemeCache IconThemeCache::parse(const QByteArray& bytes) {
    IconThemeCache cache;
    cache.m_bytes = bytes;
    quint16 major = 0;
    quint32 listOffset = 0;
    quint32 folders = 0;
    // Reading each count also proves that 4 bytes lie at its offset, so the subtractions below
    // cannot go negative.
    if (!cache.half(0, major) || major != 1 || !cache.word(4, cache.m_hashOffset) || !cache.word(8, listOffset) ||
        !cache.word(listOffset, folders) || !cache.word(cache.m_hashOffset, cache.m_buckets))
        return {};
    // Counts that the file cannot hold are damage, not a reason to allocate.
    if (quint64(folders) * 4 > quint64(bytes.size()) - listOffset - 4 || cache.m_buckets == 0 ||
        quint64(cache.m_buckets) * 4 > quint64(bytes.size()) - cache.m_hashOffset - 4)
        return {};
    // images() looks folders up by their place in this list, so a bad name fails the whole parse:
    // leaving it out would shift the later ones.
    for (quint32 i = 0; i < folders; ++i) {
        quint32 at = 0;
        QByteArray name;
        if (!cache.word(listOffset + 4 + 4 * i, at) || !cache.text(at, name)) return {};
        cache.m_directories << QString::fromUtf8(name);
    }
    cache.m_valid = true;
    return cache;
}

std::optional<std::vector<IconThemeCacheImage>> IconThemeCache::images(const QString& icon) const {
    if (!m_valid) return std::nullopt;
    if (icon.isEmpty()) return std::vector<IconThemeCacheImage>{};
    const QByteArray name = icon.toUtf8();
    quint32 entry = noOffset;
    if (!word(m_hashOffset + 4 + 4 * (nameHash(name) % m_buckets), entry)) return std::nullopt;
    // A chain that loops is damage: no chain is longer than the file has
    // room for entries.
    for (qint64 steps = m_bytes.size() / 12 + 1; entry != noOffset && steps > 0; --steps) {
        quint32 next = 0;
        quint32 nameAt = 0;
        quint32 listAt = 0;
        QByteArray found;
        // An entry is three words, the offsets of the next entry, the name and the image list: the
        // 12 bytes in the step limit.
        if (!word(entry, next) || !word(entry + 4, nameAt) || !word(entry + 8, listAt) || !text(nameAt, found))
            return std::nullopt;
        if (found != name) {
            entry = next;
            continue;
        }
        quint32 count = 0;
        // An image takes 8 bytes. This bound must come before reserve(), and it is why the half()
        // results below go untested.
        if (!word(listAt, count) || quint64(count) * 8 > quint64(m_bytes.size()) - listAt - 4) return std::nullopt;
        std::vector<IconThemeCacheImage> out;
        out.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            quint16 folder = 0;
            quint16 flags = 0;
            half(listAt + 4 + 8 * i, folder);
            half(listAt + 6 + 8 * i, flags);
            if (folder >= m_directories.size()) return std::nullopt;
            out.push_back({m_directories[folder], flags});
        }
        return out;
    }
    // The steps ran out, so nullopt sends files() to the disk. A chain that ended means the icon
    // is not held, and files() skips this theme.
    if (entry != noOffset) return std::nullopt;
    return std::vector<IconThemeCacheImage>{};
}
