#include "QWidgetUtils.h"
#include "QApplicationUIServices.h"
#include "ResourceIcons.h"
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLayout>
#include <QVariant>
#include <algorithm>
#include <QIcon>
#include <QToolButton>
#include "UI/WebLinks.h"
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QPixmap>
#include <QStyle>

static void registerUIResources() { Q_INIT_RESOURCE(ui); }

void initUIResources() {
    static const bool done = (registerUIResources(), true);
    (void)done;
}

QString helpBaseAddress() {
    QString base = WebLinks::address(WebLinks::Site::Documentation, "");
    if (!base.isEmpty() && !base.endsWith('/')) base += '/';
    return base;
}

QString moreInfoLink(const QString& helpPage, const QString& lead) {
    // Without a documentation address there is no page to point at.
    const QString base = helpBaseAddress();
    if (base.isEmpty()) return {};
    return lead + "<a href=\"" + base + helpPage + "\">More Info</a>";
}

QString moreInfoHtml(const QString& sentence, const QString& helpPage) { return sentence + moreInfoLink(helpPage); }

void toolTipHtml(QString& result, const QString& title, const QString& text, const QString& helpPage) {
    result.clear();
    result = "<b>" + title + "</b><br><br>" + text + moreInfoLink(helpPage);
    result.replace("\n", "<br>");
}

QPixmap resourcePixmap(const QString& path, const QWidget* widget) {
    initUIResources();
    // Drawn for the screen's own ratio: a picture for ratio 2 ("@2x") would
    // be blurred on a 1.5 screen and too coarse on a 3 one.
    return resourcePicture(path, std::max(1.0f, QApplicationUIServices::devicePixelRatio(widget)));
}

void setToolButtonIcon(QToolButton* button, const QString& path) {
    initUIResources();
    const QIcon icon = resourceIcon(path);
    if (!icon.isNull()) {
        button->setIcon(icon);
    } else {
        button->setIcon(QIcon());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        fitButtonToText(button);
    }
}

QString textWithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

QString buttonShownText(const QAbstractButton* button) {
    if (!button) return {};
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        // An icon-only button draws its text only while it has no icon (and
        // no arrow in its place).
        const Qt::ToolButtonStyle style = tool->toolButtonStyle();
        const bool iconOnly = style == Qt::ToolButtonIconOnly || style == Qt::ToolButtonFollowStyle;
        if (iconOnly && (!tool->icon().isNull() || tool->arrowType() != Qt::NoArrow)) return {};
    }
    return textWithoutMnemonic(button->text());
}

namespace {

// As the button decides whether it draws a menu arrow.
bool toolButtonHasMenu(const QToolButton* tool) {
    const QAction* action = tool->defaultAction();
    return tool->menu() || (action && action->menu()) || tool->actions().size() > (action ? 1 : 0);
}

// A style sheet gives the corner arrow no metric of its own and draws it
// in the room the application style gives one.
int cornerArrowWidth(const QToolButton* tool) {
    const int own = tool->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool);
    return own > 0 ? own : QApplication::style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
}

} // namespace

int buttonTextWidth(const QAbstractButton* button) {
    const QString text = buttonShownText(button);
    if (text.isEmpty()) return 0;
    // Two pixels on each side for the border and the text's own bearing.
    int width = button->fontMetrics().horizontalAdvance(text) + 4;
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (!button->icon().isNull() && (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon))
        width += button->iconSize().width() + 4;
    // The menu's arrow takes its own room: beside the text of a split
    // button; in the corner otherwise, where the centred text clears it only
    // with that room on both sides.
    if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
        width += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    else if (tool && toolButtonHasMenu(tool))
        width += 2 * cornerArrowWidth(tool);
    return width;
}

bool buttonTextFits(const QAbstractButton* button) { return !button || buttonTextWidth(button) <= button->width(); }

namespace {

class LayoutRequestWatch : public QObject {
public:
    LayoutRequestWatch(QWidget* widget, std::function<void()> react) : QObject(widget), m_react(std::move(react)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && m_react) m_react();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_react;
};

} // namespace

void onLayoutRequest(QWidget* widget, std::function<void()> react) {
    if (widget) new LayoutRequestWatch(widget, std::move(react));
}

namespace {

void activateNested(QWidget* widget) {
    // Children come after their parent in the list.
    const QList<QWidget*> nested = widget->findChildren<QWidget*>();
    for (auto it = nested.rbegin(); it != nested.rend(); ++it)
        if (QLayout* layout = (*it)->layout(); layout && !(*it)->isHidden()) layout->activate();
}

} // namespace

int currentMinimumWidth(QWidget* widget) {
    if (!widget || !widget->layout()) return 0;
    activateNested(widget);
    return widget->layout()->minimumSize().width();
}

void layOutNow(QWidget* widget) {
    if (!widget || !widget->layout()) return;
    activateNested(widget);
    widget->layout()->activate();
}

namespace {

// The limits the button was given before it was fitted; a later, smaller
// font gives the room back.
const char* const givenMinimum = "fitTextGivenMinimumWidth";
const char* const givenMaximum = "fitTextGivenMaximumWidth";

void widenToText(QAbstractButton* button) {
    if (!button->property(givenMinimum).isValid()) return;
    const int width = buttonTextWidth(button);
    const int minimum = std::max(button->property(givenMinimum).toInt(), width);
    const int maximum = std::max(button->property(givenMaximum).toInt(), width);
    if (button->minimumWidth() != minimum) button->setMinimumWidth(minimum);
    if (button->maximumWidth() != maximum) button->setMaximumWidth(maximum);
}

// The font a button draws with is settled when its style sheet polishes it,
// after it was built; the width follows every change of it.
class ButtonTextFitter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Show:
                if (auto* button = qobject_cast<QAbstractButton*>(watched)) widenToText(button);
                break;
            default: break;
        }
        return false;
    }
};

} // namespace

void fitButtonToText(QAbstractButton* button) {
    if (!button) return;
    // Never freed: buttons of every window use it until the program ends.
    static ButtonTextFitter* fitter = new ButtonTextFitter;
    if (!button->property(givenMinimum).isValid()) {
        button->setProperty(givenMinimum, button->minimumWidth());
        button->setProperty(givenMaximum, button->maximumWidth());
    }
    button->removeEventFilter(fitter);
    button->installEventFilter(fitter);
    widenToText(button);
}

void stopFittingButtonToText(QAbstractButton* button) {
    if (!button || !button->property(givenMinimum).isValid()) return;
    const int minimum = button->property(givenMinimum).toInt(), maximum = button->property(givenMaximum).toInt();
    button->setProperty(givenMinimum, QVariant());
    button->setProperty(givenMaximum, QVariant());
    // The filter stays, idle: a button without the given limits is not fitted.
    button->setMinimumWidth(minimum);
    button->setMaximumWidth(maximum);
}

void setCollapseButtonIcon(QWidget* widget, bool expanded, QAbstractButton* button) {
    if (!button) return;
    const char* colour = expanded ? "#d9d9d9" : "#d1d1d1";
    button->setStyleSheet(QString("margin-left: 5px; color: %1; font-size: 11px; font-weight: bold; border: 0px; "
                                  "background-color: rgba(0,0,0,0);")
                              .arg(colour));
    button->setIcon(
        resourceIcon(expanded ? ":/PaletteIcons/collapseSymbolExpaned" : ":/PaletteIcons/collapseSymbolCollapsed"));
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

void letPendingEventsRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
