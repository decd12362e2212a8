#include "QWidgetUtils.h"
#include "QApplicationUIServices.h"
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QIcon>
#include <QToolButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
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

void setToolButtonIcon(QToolButton* button, const QString& path) {
    // QIcon(path) is not null even when the file is missing.
    if (QFile::exists(path)) {
        button->setIcon(QIcon(path));
    } else {
        button->setIcon(QIcon());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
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

namespace {

template <class Widget, class Setter>
void setBlocked(Widget* widget, bool blockSignals, Setter&& set) {
    if (!widget) return;
    if (blockSignals) widget->blockSignals(true);
    set(widget);
    if (blockSignals) widget->blockSignals(false);
}

} // namespace

void setWidgetValue(QToolButton* w, bool v, bool block) {
    setBlocked(w, block, [v](QToolButton* x) { x->setChecked(v); });
}
void setWidgetValue(QAction* w, bool v, bool block) {
    setBlocked(w, block, [v](QAction* x) { x->setChecked(v); });
}
void setWidgetValue(QCheckBox* w, bool v, bool block) {
    setBlocked(w, block, [v](QCheckBox* x) { x->setChecked(v); });
}
void setWidgetValue(QComboBox* w, const QString& v, bool block) {
    setBlocked(w, block, [&v](QComboBox* x) { x->setCurrentText(v); });
}
void setWidgetValue(QComboBox* w, int v, bool block) {
    setBlocked(w, block, [v](QComboBox* x) { x->setCurrentIndex(v); });
}
void setWidgetValue(QDoubleSpinBox* w, double v, bool block) {
    setBlocked(w, block, [v](QDoubleSpinBox* x) { x->setValue(v); });
}
void setWidgetValue(QLineEdit* w, const QString& v, bool block) {
    setBlocked(w, block, [&v](QLineEdit* x) { x->setText(v); });
}
void setWidgetValue(QAbstractSlider* w, int v, bool block) {
    setBlocked(w, block, [v](QAbstractSlider* x) { x->setValue(v); });
}
void setWidgetValue(QSpinBox* w, int v, bool block) {
    setBlocked(w, block, [v](QSpinBox* x) { x->setValue(v); });
}
