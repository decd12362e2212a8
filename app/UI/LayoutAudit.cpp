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
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionComboBox>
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

// The dock column holding the widget when that column scrolls its windows.
const QWorkspacePaletteDockWidget* scrollingColumn(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const auto* column = qobject_cast<const QWorkspacePaletteDockWidget*>(w))
            return column->scrollBar()->isVisibleTo(column) ? column : nullptr;
    return nullptr;
}

// A control of a window docked in a scrolling column that lies whole in its
// own window and that the column's scroll bar can bring whole into view.
bool reachedByScrollingTheColumn(const QWidget* widget) {
    const QWorkspacePaletteDockWidget* column = scrollingColumn(widget);
    if (!column) return false;
    QRect r = globalRect(widget);
    for (const QWidget* w = widget->parentWidget(); w != column; w = w->parentWidget()) r &= globalRect(w);
    if (r != globalRect(widget)) return false;
    const QScrollBar* bar = column->scrollBar();
    const int top = column->mapFromGlobal(r.topLeft()).y() + bar->value();
    const int contentHeight = bar->maximum() + column->height();
    return r.height() <= column->height() && top >= 0 && top + r.height() <= contentHeight;
}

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

// A tab shows its page's title or short title; an abbreviated or elided one
// leaves a person guessing.
void auditPaletteTabs(QPaletteTabButtonBarWidget* bar, std::vector<Finding>& out) {
    const auto* tabs = qobject_cast<QPaletteTabWidget*>(bar->parentWidget());
    const QList<QRect>& rects = bar->tabRects();
    const QStringList& texts = bar->tabTexts();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QPaletteWidget* page = tabs ? tabs->pageAt(uint64_t(i)) : nullptr;
        const bool whole = !page || i >= texts.size() || texts[i] == page->title() || texts[i] == page->shortTitle();
        if (bar->rect().contains(rects[i]) && whole) continue;
        out.push_back({Finding::Kind::TextCut, bar, page ? page->title() : QString(),
                       rects[i].translated(bar->mapToGlobal(QPoint(0, 0)))});
    }
}

// The part of the widget its ancestors up to its window leave on screen, in
// global coordinates.
QRect clippedGlobalRect(const QWidget* widget) {
    QRect r = globalRect(widget);
    for (const QWidget* w = widget->parentWidget(); w && !r.isEmpty(); w = w->parentWidget()) {
        r &= globalRect(w);
        if (w->isWindow()) break;
    }
    return r;
}

// Labels with a text, drop-downs, fields, spin boxes, sliders and bars: what
// a person reads or works, besides the buttons.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w))
        return true;
    if (qobject_cast<const QSlider*>(w)) return true;
    if (const auto* field = qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(field->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(field->parentWidget());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->text().isEmpty()) return true;
        // A picture that fills what holds it is a backdrop for what lies on it.
        const QWidget* parent = label->parentWidget();
        return !label->pixmap().isNull() && parent && !label->geometry().contains(parent->rect());
    }
    return false;
}

QString controlText(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        QString shown = buttonShownText(button);
        if (!shown.isEmpty()) return shown;
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->text().isEmpty()) return label->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (!combo->currentText().isEmpty()) return combo->currentText();
    }
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether a control lies inside another one (a button of a field, the
// arrows of a tab bar): those are the other control's parts.
bool insideControl(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (isControl(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractItemView*>(w)) return true;
    return false;
}

// A label shows its whole text: one line as wide as its text, wrapped lines
// as high as they need; an elided text carries the whole in its tooltip.
void auditLabel(QLabel* label, bool scrolled, std::vector<Finding>& out) {
    const QString text = label->text();
    if (text.isEmpty() || (scrolled && label->visibleRegion().isEmpty())) return;
    const QRect rect = globalRect(label);
    if (!scrolled && clippedGlobalRect(label) != rect) {
        out.push_back({Finding::Kind::Hidden, label, text, rect});
        return;
    }
    bool fits;
    if (label->wordWrap()) {
        fits = label->heightForWidth(label->width()) <= label->height() + 1;
    } else {
        const QSize needed = label->sizeHint();
        fits = needed.width() <= label->width() + 1 && label->fontMetrics().height() <= label->height() + 2;
    }
    const bool elided = text.contains(QChar(0x2026)) && label->toolTip().isEmpty();
    if (!fits || elided) out.push_back({Finding::Kind::TextCut, label, text, rect});
}

// A drop-down shows its whole current entry in the field beside its arrow.
void auditComboBox(QComboBox* combo, bool scrolled, std::vector<Finding>& out) {
    if (combo->isEditable() || combo->currentText().isEmpty()) return;
    if (scrolled && combo->visibleRegion().isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int needed = combo->fontMetrics().horizontalAdvance(option.currentText) + 2;
    if (!option.currentIcon.isNull()) needed += option.iconSize.width() + 4;
    if (needed > field.width()) out.push_back({Finding::Kind::TextCut, combo, option.currentText, globalRect(combo)});
}

// Controls of one window that lie over each other by more than the pixel
// two framed neighbours share.
void auditOverlaps(const std::vector<QWidget*>& controls, std::vector<Finding>& out) {
    std::vector<QRect> rects;
    rects.reserve(controls.size());
    for (const QWidget* w : controls) rects.push_back(clippedGlobalRect(w));
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const QRect common = rects[a] & rects[b];
            if (common.width() < 3 || common.height() < 3) continue;
            if (controls[a]->isAncestorOf(controls[b]) || controls[b]->isAncestorOf(controls[a])) continue;
            out.push_back({Finding::Kind::Overlap, controls[a],
                           controlText(controls[a]) + QStringLiteral(" | ") + controlText(controls[b]), common});
        }
}

// The share of the popup's pixels it leaves transparent when drawn alone.
bool drawsBackground(QWidget* popup) {
    const QSize size = popup->size().boundedTo(QSize(400, 400)).expandedTo(QSize(8, 8));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    popup->render(&image, QPoint(), QRegion(QRect(QPoint(), size)),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    qint64 clear = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) clear += qAlpha(line[x]) < 128;
    }
    return clear * 4 < qint64(image.width()) * image.height();
}

// An open menu or drop-down list: a popup window of its own.
void auditPopup(QWidget* window, std::vector<Finding>& out) {
    if (window->windowType() != Qt::Popup) return;
    QString text;
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        text = textWithoutMnemonic(menu->title());
        for (QAction* action : menu->actions())
            if (text.isEmpty() && !action->isSeparator()) text = textWithoutMnemonic(action->text());
    } else if (auto* list = window->findChild<QAbstractItemView*>()) {
        text = list->currentIndex().data().toString();
    } else {
        return;
    }
    if (!drawsBackground(window)) out.push_back({Finding::Kind::NoBackground, window, text, globalRect(window)});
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

bool reachedByScrolling(const QWidget* widget) {
    return insideScrolledList(widget) || reachedByScrollingTheColumn(widget);
}

// A docked palette shows whole, or a scrolling column brings it into view:
// a column that cuts one off without a scroll bar hides controls a person
// needs.
void auditDockedWindow(QPaletteWindow* window, std::vector<Finding>& out) {
    if (!window) return;
    if (scrollingColumn(window)) return;
    QPaletteWidget* palette = window->currentPalette();
    const QString title = palette ? palette->title() : window->windowTitle();
    if (!window->isVisible() || window->visibleRegion() != QRegion(window->rect()))
        out.push_back({Finding::Kind::Hidden, window, title, globalRect(window)});
}

// A page laid out to its area's width (a resizable scroll area) that still
// scrolls sideways holds controls wider than the area: their right part is
// out of sight. Lists scroll down on purpose; a page never sideways.
void auditPage(QScrollArea* page, std::vector<Finding>& out) {
    if (!page->widgetResizable() || !page->horizontalScrollBar()->isVisible()) return;
    out.push_back({Finding::Kind::Hidden, page, QStringLiteral("scrolls sideways"), globalRect(page)});
}

} // namespace

const char* kindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::OffScreen: return "off-screen";
        case Finding::Kind::Hidden: return "hidden";
        case Finding::Kind::TextCut: return "text-cut";
        case Finding::Kind::Overlap: return "overlap";
        case Finding::Kind::NoBackground: return "no-background";
    }
    return "";
}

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

std::vector<Finding> auditDrawnParts(QWidget* widget, const std::vector<DrawnPart>& parts) {
    std::vector<Finding> out;
    if (!widget) return out;
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const auto global = [&](const QRectF& r) { return r.translated(origin).toAlignedRect(); };
    constexpr qreal slack = 0.5;
    for (const DrawnPart& part : parts) {
        if (part.rect.isEmpty()) continue;
        const QRectF within = part.within.isNull() ? QRectF(widget->rect()) : part.within;
        if (!within.adjusted(-slack, -slack, slack, slack).contains(part.rect))
            out.push_back({Finding::Kind::Hidden, widget, part.name, global(part.rect)});
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const DrawnPart &a = parts[i], &b = parts[j];
            if (a.group == 0 || a.group != b.group) continue;
            const QRectF both = a.rect.intersected(b.rect);
            if (both.width() > slack && both.height() > slack)
                out.push_back({Finding::Kind::Overlap, widget, a.name + QStringLiteral(" | ") + b.name, global(both)});
        }
    return out;
}

std::vector<Finding> auditDrawnTexts(QWidget* widget, const std::vector<DrawnText>& texts) {
    std::vector<Finding> out;
    if (!widget) return out;
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    constexpr qreal slack = 0.5;
    for (const DrawnText& text : texts) {
        if (text.whole.isEmpty()) continue;
        const bool elided = text.shown.endsWith(QChar(0x2026)) && text.toolTip == text.whole;
        const bool whole = text.shown == text.whole || elided;
        if (!whole || text.width > text.rect.width() + slack)
            out.push_back({Finding::Kind::TextCut, widget, text.whole, text.rect.translated(origin).toAlignedRect()});
    }
    return out;
}

std::vector<Finding> audit(const QList<QWidget*>& windows, const QList<QRect>& screens) {
    std::vector<Finding> out;
    for (QWidget* window : windows) {
        if (!window || !window->isVisible()) continue;
        const QRect frame = window->frameGeometry();
        if (!onOneScreen(frame, screens))
            out.push_back({Finding::Kind::OffScreen, window, window->windowTitle(), frame});
        auditPopup(window, out);
        std::vector<QWidget*> controls;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Children of another window are that window's.
            if (!child->isVisible() || child->window() != window) continue;
            if (isControl(child) && !insideControl(child)) controls.push_back(child);
            if (const auto* drawn = dynamic_cast<const DrawnParts*>(child)) {
                for (const std::vector<Finding>& found :
                     {auditDrawnParts(child, drawn->drawnParts()), auditDrawnTexts(child, drawn->drawnTexts())})
                    out.insert(out.end(), found.begin(), found.end());
            }
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                auditButton(button, reachedByScrolling(button), screens, out);
            } else if (auto* label = qobject_cast<QLabel*>(child)) {
                auditLabel(label, reachedByScrolling(label), out);
            } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
                auditComboBox(combo, reachedByScrolling(combo), out);
            } else if (auto* bar = qobject_cast<QPaletteTabButtonBarWidget*>(child))
                auditPaletteTabs(bar, out);
            else if (auto* tabBar = qobject_cast<QTabBar*>(child))
                auditTabBar(tabBar, out);
            else if (auto* page = qobject_cast<QScrollArea*>(child))
                auditPage(page, out);
            else if (auto* column = qobject_cast<QWorkspacePaletteDockWidget*>(child))
                for (QPaletteWindow* docked : column->paletteWindows()) auditDockedWindow(docked, out);
            else if (auto* dock = qobject_cast<QWorkspacePaletteDockSimpleWidget*>(child))
                auditDockedWindow(dock->paletteWindow(), out);
        }
        auditOverlaps(controls, out);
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
