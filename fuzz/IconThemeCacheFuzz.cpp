// A theme's icon-theme.cache (`IconThemeCache`), read from the system's
// icon folders, which anyone may fill. Every picture's folder must be one
// of the cache's folders, and asking twice answers the same.
#include "UI/IconThemeCache.h"
#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const IconThemeCache cache =
        IconThemeCache::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!cache.isValid()) return 0;
    const QStringList folders = cache.directories();
    QStringList names = folders;
    names << "document-open"
          << "a"
          << "" << QString::fromUtf8("caf\xc3\xa9");
    for (const QString& name : names) {
        const auto images = cache.images(name);
        if (!images) continue;
        for (const IconThemeCacheImage& image : *images)
            if (!folders.contains(image.directory)) std::abort();
        const auto again = cache.images(name);
        if (!again || again->size() != images->size()) std::abort();
    }
    return 0;
}
