#pragma once
#include <functional>
#include <QString>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QPixmap;
class QWidget;

// Address of the online help that "More Info" links open; page names follow.
QString helpBaseAddress();
// `lead` and a "More Info" link to the help page; empty while no
// documentation address is set.
QString moreInfoLink(const QString& helpPage, const QString& lead = QStringLiteral("<br><br>"));
// A What's This sentence followed by a "More Info" link to the help page.
QString moreInfoHtml(const QString& sentence, const QString& helpPage);

// The rich tooltip text widgets keep as their What's This text: the bold
// title, the text and a "More Info" link to the help page, line feeds as
// breaks.
void toolTipHtml(QString& result, const QString& title, const QString& text, const QString& helpPage);

// Styles a palette section's collapse button for the expanded or collapsed
// state, with the picture for the pixel ratio of the widget's screen.
void setCollapseButtonIcon(QWidget* widget, bool expanded, QAbstractButton* button);
// A drop lets the drag's pending repaints run before its work starts; user
// input waits, so no press lands inside the drop.
void letPendingEventsRun();

// Gives the tool button the picture of the resource path (through the icon
// manifest, sharp at any size and pixel ratio); a button whose picture does
// not exist shows its text instead of an empty face, and is made wide
// enough for it.
void setToolButtonIcon(QToolButton* button, const QString& path);

// A text as drawn with its mnemonic: a lone "&" is not drawn, "&&" draws one.
QString textWithoutMnemonic(const QString& text);
// The text a button draws, its mnemonic marks taken out; empty when it
// draws none (an icon-only tool button with its icon or arrow).
QString buttonShownText(const QAbstractButton* button);
// The least width at which a button shows its whole text (and the icon
// beside it); 0 without a text.
int buttonTextWidth(const QAbstractButton* button);
bool buttonTextFits(const QAbstractButton* button);
// Raises the button's minimum width (and a smaller maximum) to its text
// width, so a layout cannot squeeze the text; again whenever its font or
// style changes.
void fitButtonToText(QAbstractButton* button);
// Gives the button back the limits it had before it was fitted, and fits it
// no more (once it shows a picture instead of its text).
void stopFittingButtonToText(QAbstractButton* button);
// Calls `react` whenever the widget's layout is asked to redo itself (a
// child's size limits changed: a font polished, a text set), before it does.
void onLayoutRequest(QWidget* widget, std::function<void()> react);
// The least width of the widget's layout as its children stand now. A
// nested layout tells the outer one of its new limits only when its own
// layout request comes round, a pass of the event loop later: the nested
// ones are laid out first, innermost first.
int currentMinimumWidth(QWidget* widget);
// Lays the widget's nested layouts out at once, innermost first, then its
// own: what changed its children's limits leaves it whole, not a pass or
// two of the event loop later.
void layOutNow(QWidget* widget);

// A resource picture (through the icon manifest) at its natural size, drawn
// for the pixel ratio of the screen under the widget; a "@2x" name is drawn
// at ratio 2. Null when the picture is missing.
QPixmap resourcePixmap(const QString& path, const QWidget* widget);

// Registers the program's compiled-in pictures once (they live in a static
// library, whose resource initialiser no executable references).
void initUIResources();

// Sets a control's value; with `blockSignals` no change signal goes out,
// and the control's signals are unblocked afterwards.
void setWidgetValue(QToolButton* widget, bool value, bool blockSignals);
void setWidgetValue(QAction* widget, bool value, bool blockSignals);
void setWidgetValue(QCheckBox* widget, bool value, bool blockSignals);
void setWidgetValue(QComboBox* widget, const QString& value, bool blockSignals);
void setWidgetValue(QComboBox* widget, int value, bool blockSignals);
void setWidgetValue(QDoubleSpinBox* widget, double value, bool blockSignals);
void setWidgetValue(QLineEdit* widget, const QString& value, bool blockSignals);
void setWidgetValue(QAbstractSlider* widget, int value, bool blockSignals);
void setWidgetValue(QSpinBox* widget, int value, bool blockSignals);
