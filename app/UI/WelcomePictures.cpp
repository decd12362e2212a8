/*
 * Finds and loads start screen and wizard artwork. A picture name is resolved to a path first,
 * preferring the exact file over its SVG twin, and the path's ending then decides between loading
 * pixels and rendering vectors. A missing or unreadable picture comes back as a null pixmap.
 */
#include "WelcomePictures.h"
#include "UI/Dialogs/InfoDialogRules.h"
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace WelcomePictures {

QString folder(bool paintProduct) {
    return InfoDialogRules::resourceFolder() + (paintProduct ? "/PixmapsPaint-Qt/" : "/Pixmaps-Qt/");
}

namespace {

QString svgName(const QString& name) {
    QString base = name;
    if (base.endsWith(".png", Qt::CaseInsensitive)) base.chop(4);
    if (base.endsWith("@2x")) base.chop(3);
    return base + ".svg";
}

} // namespace

QString file(const QString& folder, const QString& name) {
    QString relative = name;
    while (relative.startsWith('/')) relative.remove(0, 1);
    QString direct = folder + relative;
    if (QFileInfo(direct).isFile()) return direct;
    QString svg = folder + svgName(relative);
    if (QFileInfo(svg).isFile()) return svg;
    return {};
}

QPixmap picture(const QString& folder, const QString& name, qreal ratio) {
    const QString path = file(folder, name);
    if (path.isEmpty()) return {};
    // Ratios below 1 are raised to 1, so an SVG is not drawn smaller than its default size.
    ratio = std::max<qreal>(1.0, ratio);
    if (!path.endsWith(".svg")) {
        QPixmap pixmap(path);
        if (!pixmap.isNull() && name.contains("@2x")) pixmap.setDevicePixelRatio(2.0);
        return pixmap;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    const QSize logical = renderer.defaultSize();
    // Rounding up keeps a fractional edge: 100 x 41 at ratio 1.5 gives 150 x 62 pixels.
    QPixmap pixmap(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so the renderer fills the full pixel size and the result still lays out
    // at its logical size.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace WelcomePictures
