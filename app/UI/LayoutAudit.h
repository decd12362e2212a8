#pragma once
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <vector>

class QAbstractButton;
class QWidget;

// What a person cannot reach or read on the screen: windows and buttons
// that leave every screen, docked palettes and controls hidden under the
// edges of what holds them, button, label, drop-down and tab texts cut off
// without the whole text in a tooltip, controls lying over each other, and
// drop-down lists and menus that draw no background, and the parts widgets
// draw themselves cut off or over each other, and the texts they draw cut.
// The end-to-end checks of the layouts read it through the development
// probe; tests call it on their own widgets.
namespace LayoutAudit {

struct Finding {
    enum class Kind {
        // A window or a button reaches past the screen's available area.
        OffScreen,
        // Part of a button or a docked palette is clipped away by what holds
        // it or covered by a sibling.
        Hidden,
        // A text does not fit and is neither elided nor whole in a tooltip.
        TextCut,
        // Two controls of one window lie over each other.
        Overlap,
        // A drop-down list or a menu draws no background of its own: what
        // lies under it shows through its entries.
        NoBackground,
    };
    Kind kind = Kind::OffScreen;
    QPointer<QWidget> widget;
    // The whole text of the control or tab, or the window's title; for an
    // overlap the two controls' texts, "first | second".
    QString text;
    // In global coordinates.
    QRect rect;
};

// A part a widget draws itself, in OpenGL or with its own painter, that no
// child widget stands for: an overlay's item, a glyph, a card's picture. In
// the widget's coordinates.
struct DrawnPart {
    QString name;
    QRectF rect;
    // Where the part must lie whole; null for the widget's own rectangle.
    QRectF within;
    // Parts of one group other than 0 may not lie over each other.
    int group = 0;
};

// A text a widget draws itself (a tile's label), in the widget's
// coordinates.
struct DrawnText {
    // As drawn, and what it stands for.
    QString shown;
    QString whole;
    // Where it is drawn, and how wide the shown text is in its font.
    QRectF rect;
    qreal width = 0;
    // What the pointer's tooltip shows over it.
    QString toolTip;
};

// Widgets that draw parts of their own list them for the audit.
class DrawnParts {
public:
    virtual ~DrawnParts() = default;
    virtual std::vector<DrawnPart> drawnParts() const = 0;
    virtual std::vector<DrawnText> drawnTexts() const { return {}; }
};

// A part outside where it must lie is hidden (cut off); two parts of one
// group over each other overlap. Half a pixel is within the drawing's
// rounding.
std::vector<Finding> auditDrawnParts(QWidget* widget, const std::vector<DrawnPart>& parts);
// A drawn text is cut when it is wider than where it is drawn, or shows less
// than the whole without an ellipsis and the whole in its tooltip.
std::vector<Finding> auditDrawnTexts(QWidget* widget, const std::vector<DrawnText>& texts);

// One line: the kind, the widget's object path, its text and rectangle.
QString describe(const Finding& finding);
// "off-screen", "hidden", "text-cut", "overlap", "no-background".
const char* kindName(Finding::Kind kind);

// Whether a button shows its whole text, or elides it and gives the whole
// text as its tooltip.
bool textFits(const QAbstractButton* button);

// Every visible window of `windows` and its visible buttons and tabs,
// against the screens' available areas.
std::vector<Finding> audit(const QList<QWidget*>& windows, const QList<QRect>& screens);
// The same for every visible top-level window of the application on its
// screens.
std::vector<Finding> auditApplication();

} // namespace LayoutAudit
