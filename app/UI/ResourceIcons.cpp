/*
 * Resolves a resource name to picture files, a natural size or a problem text, and builds icons
 * and pixmaps from the result. The manifest is asked first, then the resource itself as a file,
 * then its base name if the name was a double-size one. resourceIcon() and resourcePicture() go
 * through the one-argument findResourcePicture(), which remembers results for the life of the
 * process behind a mutex.
 */
#include "ResourceIcons.h"
#include "IconManifest.h"
#include "ResourceIconEngine.h"
#include "QWidgetUtils.h"
#include "Shellkit.h"
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QImageReader>
#include <QSvgRenderer>
#include <cmath>
#include <ostream>

QString programIconThemeName() { return QStringLiteral("breeze-dark"); }

// The theme is loaded in a static initialiser, so the search and its message happen once. A theme
// that was not found is returned all the same; callers have to ask isValid().
const IconTheme& programIconTheme() {
    static const IconTheme theme = [] {
        IconTheme found = IconTheme::load(programIconThemeName(), IconTheme::standardSearchPaths());
        if (!found.isValid() && Shellkit::err)
            *Shellkit::err << "Icons: the Breeze Dark icon theme is not installed; buttons show their texts until "
                              "the Debian package breeze-icon-theme is installed"
                           << std::endl;
        return found;
    }();
    return theme;
}

namespace {

// Theme icons are drawn for toolbars unless the manifest says otherwise.
constexpr int themeIconSize = 22;

// The natural size of a picture file.
QSize naturalSize(const QString& path) {
    if (path.endsWith(QStringLiteral(".svg"))) {
        const QSvgRenderer svg(path);
        // An unreadable SVG gives an invalid size of -1 by -1, which counts as empty wherever
        // isEmpty() is asked.
        return svg.isValid() ? svg.defaultSize() : QSize();
    }
    return QImageReader(path).size();
}

} // namespace

// Stops at the first source that applies. A name listed in the manifest is settled there: if its
// picture is missing, the compiled-in files are not tried. On failure `files` stays empty and
// `problem` says why, though `size` may already be set.
ResourcePicture findResourcePicture(const QString& resource, const IconManifest& manifest, const IconTheme& theme) {
    initUIResources();
    ResourcePicture picture;
    bool doubleSize = false;
    const QString base = IconManifest::baseName(resource, &doubleSize);
    if (const IconManifestEntry* entry = manifest.find(base)) {
        picture.size = QSize(entry->size, entry->size);
        if (entry->own) {
            const QString path = IconManifest::ownFolder() + entry->source;
            if (!QFile::exists(path)) {
                picture.problem = QStringLiteral("our own picture \"%1\" is missing").arg(entry->source);
                return picture;
            }
            // An entry without a size takes that of the file. The height then serves as the design
            // size the engine compares with.
            if (entry->size <= 0) picture.size = naturalSize(path);
            picture.files.push_back({path, picture.size.height()});
            return picture;
        }
        if (entry->size <= 0) picture.size = QSize(themeIconSize, themeIconSize);
        if (!theme.isValid()) {
            picture.problem = QStringLiteral("the icon theme %1 is not installed").arg(programIconThemeName());
            return picture;
        }
        picture.files = theme.files(entry->source);
        if (picture.files.empty())
            picture.problem = QStringLiteral("the icon theme (%1) has no icon \"%2\"")
                                  .arg(theme.themeNames().join(", "), entry->source);
        return picture;
    }
    // Pictures compiled in as they are.
    if (resource.startsWith(QStringLiteral(":/")) && QFile::exists(resource)) {
        // The file behind a double-size name holds twice the pixels: at 44x44 its natural size is
        // 22x22, while its design size stays 44.
        const QSize size = naturalSize(resource);
        picture.files.push_back({resource, size.height()});
        picture.size = doubleSize ? size / 2 : size;
        return picture;
    }
    // A double-size name without a file of its own falls back to the plain file, whose size is
    // already the logical one and is not halved.
    if (doubleSize && QFile::exists(base)) {
        picture.size = naturalSize(base);
        picture.files.push_back({base, picture.size.height()});
        return picture;
    }
    picture.problem = QStringLiteral("\"%1\" is not in the icon manifest").arg(base);
    return picture;
}

ResourcePicture findResourcePicture(const QString& resource) {
    // Each lookup asks the file system about every folder of the theme; the
    // same pictures are asked for by every palette.
    static QMutex mutex;
    static QHash<QString, ResourcePicture> found;
    // The lock is held during the search as well, so two threads do not look up the same name
    // twice. The three-argument overload must not call this one, as the mutex is not recursive.
    const QMutexLocker lock(&mutex);
    const auto it = found.constFind(resource);
    if (it != found.cend()) return *it;
    // Failures are remembered too: a picture installed while the program runs is not noticed for a
    // name already asked for.
    return *found.insert(resource, findResourcePicture(resource, IconManifest::program(), programIconTheme()));
}

bool resourcePictureExists(const QString& resource) { return findResourcePicture(resource).isValid(); }

QIcon resourceIcon(const QString& resource) {
    ResourcePicture picture = findResourcePicture(resource);
    if (!picture.isValid()) return {};
    // QIcon takes ownership of the engine. The files can be moved out because `picture` is a copy,
    // not the remembered entry.
    return QIcon(new ResourceIconEngine(std::move(picture.files), IconManifest::baseName(resource)));
}

// Bypasses the engine and its pixmap cache, so every call draws anew. A natural size of 22x22 at
// ratio 1.5 is rendered into 33x33 pixels from the design nearest 22, and the ratio set on the
// pixmap makes it lay out as 22x22 again.
QPixmap resourcePicture(const QString& resource, qreal ratio, QSize size) {
    const ResourcePicture picture = findResourcePicture(resource);
    if (!picture.isValid()) return {};
    bool doubleSize = false;
    IconManifest::baseName(resource, &doubleSize);
    // A double-size name overrides the ratio the caller passed.
    if (doubleSize) ratio = 2.0;
    ratio = std::max(ratio, 1.0);
    const QSize logical = size.isEmpty() ? picture.size : size;
    // The natural size can be empty when the file exists but its size could not be read.
    if (logical.isEmpty()) return {};
    const QSize pixels(int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        ResourceIconEngine::render(picture.files, std::min(logical.width(), logical.height()), pixels));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
