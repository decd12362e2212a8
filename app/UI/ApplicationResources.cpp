/*
 * Fits fonts, icons and title pictures to the machine and its screens. The resource fonts should
 * be added before substituteMissingFonts runs, because it judges by the families the font database
 * knows at that moment. For a title, the screen under the label gives a ratio, the ratio picks a
 * file, and the file's own ratio is marked on the pixmap.
 */
#include "ApplicationResources.h"
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <utility>

// The icons live in the program's static library: register them once.
static void registerMediaResources() {
    // A linker may leave out the resource's initializer when it sits in a static library, so it is
    // called by hand. The macro cannot be used inside a namespace, which is why this function
    // stands outside.
    static const bool registered = [] {
        Q_INIT_RESOURCE(media);
        return true;
    }();
    (void)registered;
}

namespace ApplicationResources {

QList<int> addResourceFonts(const QString& resourcesFolder) {
    const QDir fonts(resourcesFolder + "/Fonts/");
    QList<int> added;
    // addApplicationFont gives -1 for a file it cannot load. Sorting by name keeps the order of
    // the ids steady.
    for (const QString& name : fonts.entryList({"*.ttf", "*.otf"}, QDir::Files, QDir::Name))
        if (const int id = QFontDatabase::addApplicationFont(fonts.filePath(name)); id >= 0) added.push_back(id);
    return added;
}

QStringList substituteMissingFonts() {
    const QStringList installed = QFontDatabase::families();
    auto has = [&installed](const QString& family) { return installed.contains(family, Qt::CaseInsensitive); };
    QStringList arialLike;
    for (const char* family : {"Liberation Sans", "Arimo", "Helvetica", "Nimbus Sans"})
        if (has(family)) arialLike << family;
    // Heebo's Latin letters are Roboto's.
    const QStringList heeboLike = has("Roboto") ? QStringList{"Roboto"} + arialLike : arialLike;
    QStringList substituted;
    for (const auto& [family, stand] : {std::pair{"Heebo", heeboLike}, {"Lato", arialLike}, {"Arial", arialLike}}) {
        // A family that already has substitutes is skipped, so a second call adds nothing and
        // returns an empty list. With only Roboto and Arimo installed, Heebo gets both in that
        // order, while Lato and Arial get Arimo.
        if (stand.isEmpty() || has(family) || !QFont::substitutes(family).isEmpty()) continue;
        QFont::insertSubstitutions(family, stand);
        substituted << family;
    }
    return substituted;
}

QIcon windowIcon(double primaryScreenRatio) {
    registerMediaResources();
    // Qt reads "@2x" in a name as a ratio of 2; these are plain sizes.
    auto load = [](const char* name) {
        QPixmap pixmap(QString::fromLatin1(name));
        pixmap.setDevicePixelRatio(1);
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(load(":/Media/appIcon@2x").scaled(256, 256));
    icon.addPixmap(load(":/Media/appIcon").scaled(128, 128));
    const QPixmap window = load(":/Media/windowIcon");
    if (primaryScreenRatio > 1)
        icon.addPixmap(window.scaled(32, 32));
    else
        icon.addPixmap(window.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return icon;
}

double devicePixelRatio(const QWidget* widget) {
    if (!widget) return 1;
    const QScreen* screen = QGuiApplication::screenAt(widget->mapToGlobal(widget->rect().center()));
    return screen ? screen->devicePixelRatio() : 1;
}

SmallTitle smallTitle(const QString& resourcesFolder, bool imageProduct, double ratio) {
    const QString folder =
        resourcesFolder + (imageProduct ? "/PixmapsPaint-Qt/" : "/Pixmaps-Qt/") + QStringLiteral("dialogs/");
    // 1.25 and 1.5 are exact in binary, so comparing with == is reliable. A ratio of 1.75 falls
    // through to the @2x file, marked 2.0 and not 1.75.
    if (ratio == 1.25) return {folder + "SmallTitle@1_25x.png", 1.25};
    if (ratio == 1.5) return {folder + "SmallTitle@1_5x.png", 1.5};
    if (ratio != 1) return {folder + "SmallTitle@2x.png", 2.0};
    return {folder + "SmallTitle.png", 0};
}

void setSmallTitlePixmap(QLabel* label, const QString& resourcesFolder, bool imageProduct) {
    const SmallTitle title = smallTitle(resourcesFolder, imageProduct, devicePixelRatio(label));
    QPixmap pixmap(title.file);
    // The mark sets the size on screen: a picture 300 pixels wide marked 1.5 takes up 200 logical
    // pixels. The plain picture, with ratio 0, is left as loaded.
    if (title.ratio > 0) pixmap.setDevicePixelRatio(title.ratio);
    label->setPixmap(pixmap);
}

} // namespace ApplicationResources
