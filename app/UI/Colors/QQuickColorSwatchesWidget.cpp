/*
 * Shows the application's quick swatches as a row of squares and turns mouse actions into changes:
 * a click makes a square's colour the current tool colour, a drop swaps two entries or puts in a
 * new swatch. The squares are a snapshot taken by updateSwatches, so changes to the list's entries
 * show only after it runs again. Clicks and drops therefore find the list entry by uuid, not by
 * the square's place. m_press tells clicks from drags.
 */
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include <QCoreApplication>
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <algorithm>
#include <ostream>
#include <utility>

QQuickColorSwatchesWidget::QQuickColorSwatchesWidget(QWidget* parent, int margin, int swatchWidth, int swatchHeight)
    : QWidget(parent), m_swatchWidth(swatchWidth), m_swatchHeight(swatchHeight) {
    setAcceptDrops(true);
    setStyleSheet("QWidget { background-color: rgba(0,0,0,0); }");
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(margin, margin, margin, margin);
    m_container = new QWidget(this);
    m_container->setStyleSheet(" QWidget { background-color: rgba(0,0,0,0);}");
    layout->addWidget(m_container);
}

QQuickColorSwatchesWidget::~QQuickColorSwatchesWidget() = default;

void QQuickColorSwatchesWidget::updateSwatches() {
    // A running drag may still share a square, so each is closed to hide it at once instead of
    // when its last holder lets go.
    for (auto& [uuid, square] : m_swatchWidgetsByUuid) square->close();
    m_swatchWidgetsByUuid.clear();
    m_swatchWidgets.clear();
    // Without its square a press can no longer turn into a drag or a click on the old row.
    m_press.swatchWidget.reset();
    Application* app = Application::current();
    std::shared_ptr<ColorSwatches> quick = app ? app->quickColorSwatches() : nullptr;
    // Without an application or a list the row stays empty.
    if (!quick) return;
    const int n = std::min(int(quick->colors().size()), maxShown);
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<ColorSwatch>& swatch = quick->colors()[size_t(i)];
        // An unset entry leaves a gap in the row, as i still advances. From there on a square's
        // index in m_swatchWidgets is lower than its entry's index in the list.
        if (!swatch) continue;
        auto square = std::make_shared<QColorSwatchWidget>(m_container, swatch, m_swatchWidth, m_swatchHeight, 4);
        // The container has no layout, so size and place are both set by hand.
        square->resize(square->minimumSize());
        m_swatchWidgetsByUuid[swatch->uuid()] = square;
        m_swatchWidgets.push_back(square);
        // Neighbours overlap by a pixel so their borders merge.
        square->move(i * (m_swatchWidth - 1), 0);
        // A child created after its parent was shown stays hidden until it is shown itself.
        square->show();
    }
}

void QQuickColorSwatchesWidget::setSwatchWidth(int width) {
    // An unchanged width returns early, which spares the rebuild and keeps a press in progress.
    if (width == m_swatchWidth) return;
    m_swatchWidth = width;
    updateSwatches();
}

void QQuickColorSwatchesWidget::setSwatchHeight(int height) {
    if (height == m_swatchHeight) return;
    m_swatchHeight = height;
    updateSwatches();
}

void QQuickColorSwatchesWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    setFocus(Qt::OtherFocusReason);
    // A press between or beside the squares must not act on the square pressed before.
    m_press.swatchWidget.reset();
    const QPoint global = ColorSwatchDrag::roundedGlobal(event->globalPosition());
    // Later squares win on the shared border column.
    for (const auto& square : m_swatchWidgets)
        if (QRect(square->mapToGlobal(QPoint(0, 0)), square->size()).contains(global)) m_press.hit(global, square);
    QWidget::mousePressEvent(event);
}

void QQuickColorSwatchesWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_press.beyond(ColorSwatchDrag::roundedGlobal(event->globalPosition()))) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Returns when the drag has ended; the 16 is the side of the picture under the cursor.
    m_press.drag(this, 16);
}

void QQuickColorSwatchesWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_press.pressed && !m_press.dragging && m_press.swatchWidget) {
        *out << "Click Color " << std::endl;
        Application* app = Application::current();
        std::shared_ptr<ColorSwatch> swatch = m_press.swatchWidget->colorSwatch();
        if (app && swatch) {
            std::shared_ptr<ColorSwatches> quick = app->quickColorSwatches();
            // The list may have changed since the squares were made, so the entry is looked up
            // again; if it is gone, the click sets no colour.
            const int at = ColorSwatchDrag::find(quick->colors(), swatch->uuid());
            if (at >= 0) {
                app->canvasToolsSettings()->setCurrentToolColorRGB(quick->colors()[size_t(at)]->color());
                app->updateTools();
            }
        }
    }
    // Runs for every release, whether or not it was a click, so the next press starts fresh.
    m_press.end();
    QWidget::mouseReleaseEvent(event);
}

void QQuickColorSwatchesWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    // Accepting the enter is what makes Qt send the moves and the drop.
    event->acceptProposedAction();
    if (!m_dropIndicator) m_dropIndicator = new QColorDropIndicator(this);
}

void QQuickColorSwatchesWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    // Squares are placed in the container's coordinates; the offset brings them into this
    // widget's, which the event uses.
    const QPoint offset = m_container->mapToParent(QPoint(0, 0));
    const QPoint at = event->position().toPoint();
    for (const auto& square : m_swatchWidgets) {
        const QRect r(square->pos() + offset, square->size());
        if (!r.contains(at)) continue;
        if (m_dropIndicator) {
            // The inset leaves the square's border visible around the indicator.
            m_dropIndicator->setGeometry(r.adjusted(2, 2, -2, -2));
            m_dropIndicator->show();
            m_dropIndicator->raise();
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // The first match ends the search, so on a shared border column the left square is marked.
        return;
    }
}

void QQuickColorSwatchesWidget::dragLeaveEvent(QDragLeaveEvent*) {
    if (m_dropIndicator) m_dropIndicator->hide();
}

void QQuickColorSwatchesWidget::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    event->setDropAction(Qt::MoveAction);
    if (m_dropIndicator) m_dropIndicator->hide();
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    event->accept();
    // The drag's own pending work (the source's repaint, a layout) runs first.
    QCoreApplication::processEvents();
    // The squares are searched only after the pending events, so if those rebuild the row, the new
    // squares are tested.
    const QPoint at = event->position().toPoint();
    int k = -1;
    // The squares are tested 2 pixels right and down of their place, and the first match wins.
    // With a width of 20, the first two cover x = 2 to 21 and 21 to 40, so a drop at 21 goes to
    // the first.
    for (size_t i = 0; i < m_swatchWidgets.size(); ++i)
        if (QRect(m_swatchWidgets[i]->pos() + QPoint(2, 2), m_swatchWidgets[i]->size()).contains(at)) {
            k = int(i);
            break;
        }
    if (k < 0) return;
    ColorDragPayload payload;
    // The list is still untouched here, so an unreadable payload changes nothing.
    if (!ColorSwatchDrag::read(event->mimeData(), payload)) return;
    Application* app = Application::current();
    if (!app) return;
    auto& quick = app->quickColorSwatches()->colors();
    // The target's place in the list: squares skip unset entries.
    const int target = ColorSwatchDrag::find(quick, m_swatchWidgets[size_t(k)]->colorSwatch()->uuid());
    if (target < 0) return;
    // A uuid already in the list means a move within it, so the two entries trade places: dropping
    // C on A turns A, B, C into C, B, A. Dropping a swatch on itself changes nothing. For a colour
    // from elsewhere, a new swatch takes the target's place and the old one leaves the list.
    const int from = ColorSwatchDrag::find(quick, payload.uuid);
    if (from >= 0)
        std::swap(quick[size_t(target)], quick[size_t(from)]);
    else
        quick[size_t(target)] = std::make_shared<ColorSwatch>(payload.label, payload.color);
    app->updateTools();
}
