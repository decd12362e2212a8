#include "UI/LayoutAudit.h"
#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspacePaletteDockSimpleWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <typeinfo>

namespace LayoutAudit {

namespace {

// Lists scroll their rows out of sight on purpose: what lies inside one is
// reached by scrolling. Some of the program's lists are frames of their own
// that place their rows by hand; their classes are all named "...ScrollArea".
bool insideScrolledList(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
        if (QString::fromLatin1(typeid(*w).name()).contains(QLatin1String("ScrollArea"))) return true;
        if (w->isWindow()) break;
    }
    return false;
}

bool onOneScreen(const QRect& rect, const QList<QRect>& screens) {
    for (const QRect& screen : screens)
        if (screen.contains(rect)) return true;
    return false;
}

QRect globalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

void auditButton(QAbstractButton* button, bool scrolled, const QList<QRect>& screens, std::vector<Finding>& out) {
    const QRect rect = globalRect(button);
    const QString shown = buttonShownText(button);
    const QString text = shown.isEmpty() ? button->text() : shown;
    if (!scrolled) {
        if (!onOneScreen(rect, screens)) {
            out.push_back({Finding::Kind::OffScreen, button, text, rect});
            return;
        }
        if (button->visibleRegion() != QRegion(button->rect())) {
            out.push_back({Finding::Kind::Hidden, button, text, rect});
            return;
        }
    } else if (button->visibleRegion().isEmpty()) {
        return;
    }
    if (!textFits(button)) out.push_back({Finding::Kind::TextCut, button, text, rect});
}

void auditPaletteTabs(QPaletteTabButtonBarWidget* bar, std::vector<Finding>& out) {
    const auto* tabs = qobject_cast<QPaletteTabWidget*>(bar->parentWidget());
    const QList<QRect>& rects = bar->tabRects();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (bar->rect().contains(rects[i])) continue;
        QPaletteWidget* page = tabs ? tabs->pageAt(uint64_t(i)) : nullptr;
        out.push_back({Finding::Kind::TextCut, bar, page ? page->title() : QString(),
                       rects[i].translated(bar->mapToGlobal(QPoint(0, 0)))});
    }
}

void auditTabBar(QTabBar* bar, std::vector<Finding>& out) {
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect r = bar->tabRect(i);
        // A tab scrolled out of the bar is reached with the bar's arrows.
        if (!bar->rect().contains(r)) continue;
        const QString text = textWithoutMnemonic(bar->tabText(i));
        const bool fits = bar->fontMetrics().horizontalAdvance(text) <= r.width() - padding;
        const bool elided = bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == text;
        if (!fits && !elided)
            out.push_back({Finding::Kind::TextCut, bar, text, r.translated(bar->mapToGlobal(QPoint(0, 0)))});
    }
}

// A docked palette shows whole: a column that scrolls its windows out of
// sight, or cuts the last one off, hides controls a person needs.
void auditDockedWindow(QPaletteWindow* window, std::vector<Finding>& out) {
    if (!window) return;
    QPaletteWidget* palette = window->currentPalette();
    const QString title = palette ? palette->title() : window->windowTitle();
    if (!window->isVisible() || window->visibleRegion() != QRegion(window->rect()))
        out.push_back({Finding::Kind::Hidden, window, title, globalRect(window)});
}

const char* kindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::OffScreen: return "off-screen";
        case Finding::Kind::Hidden: return "hidden";
        case Finding::Kind::TextCut: return "text-cut";
    }
    return "";
}

} // namespace

bool textFits(const QAbstractButton* button) {
    if (buttonShownText(button).isEmpty()) return true;
    if (const auto* elided = dynamic_cast<const QElidedToolButton*>(button))
        return !elided->elided() || elided->toolTip().isEmpty() || elided->toolTip() == buttonShownText(button);
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return button->sizeHint().width() <= button->width();
    return buttonTextFits(button);
}

QString describe(const Finding& finding) {
    QStringList path;
    for (const QWidget* w = finding.widget; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        path.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
        if (w->isWindow()) break;
    }
    const QRect& r = finding.rect;
    return QStringLiteral("%1\t%2\t\"%3\"\t%4,%5 %6x%7")
        .arg(QString::fromLatin1(kindName(finding.kind)), path.join(u'/'), finding.text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

std::vector<Finding> audit(const QList<QWidget*>& windows, const QList<QRect>& screens) {
    std::vector<Finding> out;
    for (QWidget* window : windows) {
        if (!window || !window->isVisible()) continue;
        const QRect frame = window->frameGeometry();
        if (!onOneScreen(frame, screens))
            out.push_back({Finding::Kind::OffScreen, window, window->windowTitle(), frame});
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Children of another window are that window's.
            if (!child->isVisible() || child->window() != window) continue;
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                auditButton(button, insideScrolledList(button), screens, out);
            else if (auto* bar = qobject_cast<QPaletteTabButtonBarWidget*>(child))
                auditPaletteTabs(bar, out);
            else if (auto* tabBar = qobject_cast<QTabBar*>(child))
                auditTabBar(tabBar, out);
            else if (auto* column = qobject_cast<QWorkspacePaletteDockWidget*>(child))
                for (QPaletteWindow* docked : column->paletteWindows()) auditDockedWindow(docked, out);
            else if (auto* dock = qobject_cast<QWorkspacePaletteDockSimpleWidget*>(child))
                auditDockedWindow(dock->paletteWindow(), out);
        }
    }
    return out;
}

std::vector<Finding> auditApplication() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        // Tooltips come and go with the pointer; they place themselves.
        if (w->isVisible() && !(w->windowType() == Qt::ToolTip)) windows << w;
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    return audit(windows, screens);
}

} // namespace LayoutAudit
