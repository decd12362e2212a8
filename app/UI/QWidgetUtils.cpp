#include "QWidgetUtils.h"
#include "QApplicationUIServices.h"
#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

static void registerUIResources() { Q_INIT_RESOURCE(ui); }

void initUIResources() {
    static const bool done = (registerUIResources(), true);
    (void)done;
}

QString helpBaseAddress() { return QStringLiteral("https://help.quillmere.org/v9/"); }

void toolTipHtml(QString& result, const QString& title, const QString& text, const QString& helpPage) {
    result.clear();
    result = "<b>" + title + "</b><br><br>" + text + "<br><br>" + "<a href=\"" + helpBaseAddress() + helpPage +
             "\">More Info</a>";
    result.replace("\n", "<br>");
}

QPixmap resourcePixmap(const QString& path, const QWidget* widget) {
    initUIResources();
    if (QApplicationUIServices::devicePixelRatio(widget) > 1.0f) {
        QPixmap pixmap(path + "@2x");
        pixmap.setDevicePixelRatio(2.0);
        return pixmap;
    }
    return QPixmap(path);
}

void setCollapseButtonIcon(QWidget* widget, bool expanded, QAbstractButton* button) {
    if (!button) return;
    const char* colour = expanded ? "#d9d9d9" : "#d1d1d1";
    button->setStyleSheet(QString("margin-left: 5px; color: %1; font-size: 11px; font-weight: bold; border: 0px; "
                                  "background-color: rgba(0,0,0,0);")
                              .arg(colour));
    button->setIcon(QIcon(resourcePixmap(
        expanded ? ":/PaletteIcons/collapseSymbolExpaned" : ":/PaletteIcons/collapseSymbolCollapsed", widget)));
    button->setIconSize(QSize(10, 10));
}
