#pragma once
#include <QPoint>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>

class ColorDragPayload;
class ColorSwatch;
class QMimeData;

// One swatch square showing the colour of a swatch it shares with its list;
// a double click edits the swatch's label and colour.
class QColorSwatchWidget : public QWidget {
public:
    // A height of -1 means the width.
    QColorSwatchWidget(QWidget* parent, std::shared_ptr<ColorSwatch> swatch, int width, int height, int borderRadius);
    ~QColorSwatchWidget() override;

    // The colour area's style sheet for a colour; channels times 255 as
    // written with six significant digits ("127.5").
    static QString colorStyleSheet(float red, float green, float blue, int borderRadius);
    // Edits a swatch's label and colour in the swatch editor, as a double
    // click on it does; false when there is none or the editor is cancelled.
    static bool editSwatch(const std::shared_ptr<ColorSwatch>& swatch);

    void updateStyleSheet();
    std::shared_ptr<ColorSwatch> colorSwatch() const { return m_swatch; }
    QWidget* colorArea() const { return m_colorArea; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Closing only hides the square.
    void closeEvent(QCloseEvent*) override {}

private:
    std::shared_ptr<ColorSwatch> m_swatch;
    int m_borderRadius;
    QWidget* m_colorArea;
};

// Where a dragged colour would land: the highlight colour over the target,
// with a solid rim. Never takes the mouse.
class QColorDropIndicator : public QWidget {
public:
    explicit QColorDropIndicator(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A press on a swatch square and the drag it may become, as the swatch
// widgets and the library grid track it.
struct ColorSwatchPress {
    bool pressed = false;
    bool dragging = false;
    QPoint position; // global, whole pixels
    std::shared_ptr<QColorSwatchWidget> swatchWidget;

    void hit(const QPoint& global, std::shared_ptr<QColorSwatchWidget> square);
    // A move this far from a press on a square starts a drag.
    bool beyond(const QPoint& global) const;
    // Drags the pressed square's swatch; the press ends with the drag, which
    // takes the button's release.
    void drag(QWidget* ratioOf, int pictureSide);
    // A release that ends a press on a square with a swatch, without a drag.
    bool isClick() const;
    void end() { pressed = dragging = false; }
};

namespace ColorSwatchDrag {

// A press becomes a drag only beyond this many pixels.
constexpr float dragDistance = 8.0f;
// The distance between two global positions, in float as the drag test
// takes it.
float distance(const QPoint& from, const QPoint& to);
// A global position in whole pixels, halves away from zero.
QPoint roundedGlobal(const QPointF& position);

// Drags the source square's swatch as a colour payload, with a picture of
// `pictureSide` pixels; returns when the drag ends. `ratioOf` gives the
// picture's pixel ratio.
void run(QWidget* ratioOf, QColorSwatchWidget* source, int pictureSide);
// True when the data carries the colour format.
bool carriesColor(const QMimeData* data);
// The dropped colour; false (and a log line) for a payload that does not
// read whole.
bool read(const QMimeData* data, ColorDragPayload& payload);
// The place of the first swatch with the uuid, or -1.
int find(const std::deque<std::shared_ptr<ColorSwatch>>& swatches, const std::string& uuid);

} // namespace ColorSwatchDrag
