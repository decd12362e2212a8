/*
 * Draws a swatch square as a bordered outer widget with a coloured inner area, and carries what
 * squares need for editing, dragging and dropping. The widget that holds a square feeds its mouse
 * events to ColorSwatchPress, which records the press, tells from the distance when it becomes a
 * drag and hands over to ColorSwatchDrag::run. That packs the swatch into MIME data and blocks
 * until the drag ends; the receiver unpacks the same data with read and finds list places with
 * find. A square shares its swatch, so updateStyleSheet has to run before a changed colour shows.
 */
#include "UI/Colors/QColorSwatchWidget.h"
#include "Application.h"
#include "ColorSwatch.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/ColorSwatchDialogs.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <ostream>

QColorSwatchWidget::QColorSwatchWidget(QWidget* parent, std::shared_ptr<ColorSwatch> swatch, int width, int height,
                                       int borderRadius)
    : QWidget(parent), m_swatch(std::move(swatch)), m_borderRadius(borderRadius) {
    setMinimumSize(width, height == -1 ? width : height);
    setStyleSheet("QWidget { border: 1px solid #555; border-radius: " + QString::number(borderRadius) +
                  "px; background-color: rgb(110, 110, 110);}");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // The one-pixel margins keep the colour area from covering the outer widget's border.
    layout->setContentsMargins(1, 1, 1, 1);
    m_colorArea = new QWidget(this);
    layout->addWidget(m_colorArea);
    updateStyleSheet();
}

QColorSwatchWidget::~QColorSwatchWidget() = default;

QString QColorSwatchWidget::colorStyleSheet(float red, float green, float blue, int borderRadius) {
    // The 'g' format drops trailing zeros, so a channel of 0.2 is written as "51" and 1 as "255".
    auto channel = [](float c) { return QString::number(c * 255.0f, 'g', 6); };
    return "border-radius: " + QString::number(borderRadius) + "px; background-color: rgb(" + channel(red) + ", " +
           channel(green) + ", " + channel(blue) + ");";
}

void QColorSwatchWidget::updateStyleSheet() {
    if (!m_swatch) return;
    const G3D::Color3& c = m_swatch->color();
    m_colorArea->setStyleSheet(colorStyleSheet(c.r, c.g, c.b, m_borderRadius));
}

void QColorSwatchWidget::mouseDoubleClickEvent(QMouseEvent*) { editSwatch(m_swatch); }

bool QColorSwatchWidget::editSwatch(const std::shared_ptr<ColorSwatch>& swatch) {
    if (!swatch) return false;
    // The dialog works on copies, so cancelling leaves the swatch as it was.
    std::string label = swatch->label();
    G3D::Color3 color = swatch->color();
    const QString title = QCoreApplication::applicationName() + tr(": Edit Colour Swatch");
    if (!ColorSwatchDialogs::current().editColorSwatch(title, label, color)) return false;
    swatch->setLabel(label);
    swatch->setColor(color);
    // Without an application the edit still counts; just the refresh of the tools is left out.
    if (Application* app = Application::current()) app->updateTools();
    return true;
}

QColorDropIndicator::QColorDropIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QColorDropIndicator::paintEvent(QPaintEvent*) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    // Without UI services the indicator falls back to the palette's own highlight.
    QColor color = services ? services->highlightColor() : palette().color(QPalette::Highlight);
    QPainter p(this);
    color.setAlpha(170);
    p.fillRect(rect(), color);
    color.setAlpha(255);
    p.setPen(QPen(color, 2));
    // A pen 2 wide straddles its line, so an inset of 1 keeps the rim inside the widget.
    p.drawRect(rect().marginsRemoved(QMargins(1, 1, 1, 1)));
}

void ColorSwatchPress::hit(const QPoint& global, std::shared_ptr<QColorSwatchWidget> square) {
    // The dragging flag is left alone here; end() is what clears it.
    pressed = true;
    position = global;
    swatchWidget = std::move(square);
}

bool ColorSwatchPress::beyond(const QPoint& global) const {
    // The distance must exceed the limit: a move of (8, 0) is not yet a drag, while (6, 6), about
    // 8.49, is.
    return pressed && swatchWidget && ColorSwatchDrag::distance(position, global) > ColorSwatchDrag::dragDistance;
}

void ColorSwatchPress::drag(QWidget* ratioOf, int pictureSide) {
    if (!swatchWidget || !swatchWidget->colorSwatch()) return;
    // Stays set while run blocks, so isClick turns down a release that arrives meanwhile.
    dragging = true;
    // Whatever the drop rebuilds, the source lives until the drag is over.
    std::shared_ptr<QColorSwatchWidget> source = swatchWidget;
    ColorSwatchDrag::run(ratioOf, source.get(), pictureSide);
    end();
}

bool ColorSwatchPress::isClick() const { return pressed && !dragging && swatchWidget && swatchWidget->colorSwatch(); }

namespace ColorSwatchDrag {

float distance(const QPoint& from, const QPoint& to) {
    const float dx = float(to.x() - from.x()), dy = float(to.y() - from.y());
    return std::sqrt(dx * dx + dy * dy);
}

QPoint roundedGlobal(const QPointF& position) { return position.toPoint(); }

void run(QWidget* ratioOf, QColorSwatchWidget* source, int pictureSide) {
    std::shared_ptr<ColorSwatch> swatch = source ? source->colorSwatch() : nullptr;
    if (!swatch) return;
    const std::string bytes = ColorDragPayload::write(*swatch);
    // QDrag takes ownership of the data in setMimeData, so it is not deleted here.
    auto* data = new QMimeData();
    data->setData(ColorDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    // The source may be rebuilt away while the drag runs, taking the drag
    // with it.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(data);
    // A parentless square that is never shown serves as the picture; grab renders it off screen.
    QColorSwatchWidget picture(nullptr, swatch, pictureSide, pictureSide, 0);
    picture.resize(pictureSide, pictureSide);
    QPixmap pixmap = picture.grab();
    pixmap.setDevicePixelRatio(QApplicationUIServices::devicePixelRatio(ratioOf));
    drag->setPixmap(pixmap);
    // For a pixmap 14 pixels wide this gives 9, just past the middle.
    drag->setHotSpot(QPoint(pixmap.width() / 2 + 2, pixmap.height() / 2 + 2));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // exec returns once the drag is over. The pointer is null by then if the source was destroyed,
    // so a drag is deleted here only if it survived.
    if (drag) drag->deleteLater();
}

bool carriesColor(const QMimeData* data) { return data && data->hasFormat(ColorDragPayload::mimeType); }

bool read(const QMimeData* data, ColorDragPayload& payload) {
    // Data without the colour format is refused silently; only a payload that fails to decode
    // reaches the log.
    if (!carriesColor(data)) return false;
    const QByteArray bytes = data->data(ColorDragPayload::mimeType);
    std::string error;
    if (ColorDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), payload,
                               error))
        return true;
    *out << "Dropped colour ignored: " << error << std::endl;
    return false;
}

int find(const std::deque<std::shared_ptr<ColorSwatch>>& swatches, const std::string& uuid) {
    // Unset entries never match but still count: in a list of an unset entry and a swatch, the
    // swatch is at 1.
    for (size_t i = 0; i < swatches.size(); ++i)
        if (swatches[i] && swatches[i]->uuid() == uuid) return int(i);
    return -1;
}

} // namespace ColorSwatchDrag
