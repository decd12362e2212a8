/*
 * Builds the strip by which a palette window is dragged and turns mouse input on it into window
 * moves, undocking and drops. buildContents creates either the floating or the docked set of
 * children and runs again on each setDocked call, so pointers to the children last only until
 * then. A drag runs through press, move and release, with its state in m_dragging, m_moved and the
 * two press positions. A floating window is moved from here and reported to the workspace
 * services; once a docked window has been pulled out, the window's own timer carries on the move.
 */
#include "UI/Palettes/QPaletteTitleBarWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspaceUIServices.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QBoxLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <ostream>

// For a press at (100, 100), the point (102, 98) is still inside because both distances are 2,
// while (103, 100) is outside.
bool QPaletteTitleBarWidget::leavesPressBox(const QPoint& pressGlobal, const QPoint& global) {
    return std::abs(global.x() - pressGlobal.x()) > 2 || std::abs(global.y() - pressGlobal.y()) > 2;
}

// With ratio 1.5, cursor (300, 150) and offset (21, 10), the offset scales to (31.5, 15) and
// rounds to (32, 15), giving (268, 135). moveWindowTo divides by the ratio again.
QPoint QPaletteTitleBarWidget::nativeTopLeft(const QPoint& nativeCursor, const QPoint& pressOffset, qreal ratio) {
    return nativeCursor - QPoint(int(std::lround(pressOffset.x() * ratio)), int(std::lround(pressOffset.y() * ratio)));
}

QPaletteTitleBarWidget::QPaletteTitleBarWidget(QWidget* parent, bool docked) : QWidget(parent), m_docked(docked) {
    // The floating style sheet in buildContents selects the bar by this name, so the two must
    // change together.
    setObjectName("tileBarWidget");
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    buildContents();
}

QPaletteTitleBarWidget::~QPaletteTitleBarWidget() = default;

void QPaletteTitleBarWidget::setDocked(bool docked) {
    m_docked = docked;
    buildContents();
}

// The title is stored even while docked, when there is no label, so that buildContents can show it
// once the window floats again.
void QPaletteTitleBarWidget::setTitle(const QString& title) {
    m_title = title;
    if (!m_docked && m_titleLabel) m_titleLabel->setText(title);
}

void QPaletteTitleBarWidget::buildContents() {
    if (m_closeButton && parentWidget()) disconnect(m_closeButton, nullptr, parentWidget(), nullptr);
    // setLayout does nothing on a widget that still has a layout, so the old one must go before
    // the new one is set.
    delete layout();
    // Deleting a child changes children(), so the loop walks its own copy of the list.
    const QObjectList kids = children();
    for (QObject* child : kids)
        if (child->isWidgetType()) delete child;
    // The children are gone, and setTitle decides by this kind of pointer whether there is a label
    // to write to.
    m_closeButton = nullptr;
    m_titleLabel = nullptr;
    m_moveLabel = nullptr;

    if (m_docked) {
        setStyleSheet("background-color: rgba(0,0,0,0); border: 0px solid");
        auto* outer = new QVBoxLayout;
        outer->setSpacing(0);
        outer->setContentsMargins(0, 2, 0, 0);
        m_moveLabel = new QLabel(this);
        m_moveLabel->setPixmap(resourcePixmap(":/PaletteIcons/moveSymbol", this));
        // The height of 18 and the top margin of 2 fill the 20 pixels that titleBarGeometry gives
        // the docked handle.
        m_moveLabel->setFixedSize(16, 18);
        outer->addWidget(m_moveLabel);
        setLayout(outer);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return;
    }

    setStyleSheet("QWidget { background-color: rgba(0,0,0,0); }\t\t"
                  "QWidget#tileBarWidget { background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1,\t\t"
                  "stop: 0 #424242, stop: 0.9 #2a2a2a);\t\t"
                  "border: 0px solid; border-bottom: 1px solid; border-bottom-color: #191919; }");
    auto* outer = new QVBoxLayout;
    outer->setSpacing(0);
    outer->setContentsMargins(2, 0, 3, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(20, 2, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // This spacer and its twin after the title share the free width equally, which keeps the title
    // in the middle of what the fixed gap and the close button leave.
    row->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* titleBox = new QHBoxLayout;
    titleBox->setSpacing(0);
    titleBox->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(m_title, this);
    m_titleLabel->setStyleSheet("font-weight:bold; font-size: 11px; color: rgb(210, 210, 210);");
    m_titleLabel->setMinimumHeight(10);
    titleBox->addWidget(m_titleLabel);
    row->addLayout(titleBox);
    row->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* closeBox = new QVBoxLayout;
    closeBox->setSpacing(0);
    closeBox->setContentsMargins(0, 0, 0, 3);
    initUIResources();
    m_closeButton = new QToolButton(this);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setStyleSheet("border: 0px solid");
    QIcon icon;
    icon.addFile(":/Ul_Elements/closeButtonInactiveWindows", QSize(), QIcon::Normal, QIcon::Off);
    m_closeButton->setIcon(icon);
    m_closeButton->setIconSize(QSize(30, 14));
    m_closeButton->setFixedSize(30, 14);
    closeBox->addWidget(m_closeButton);
    row->addLayout(closeBox);
    outer->addLayout(row);
    setLayout(outer);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Closing goes through the window's closeEvent, which stores its position and unregisters it.
    // Without a parent the button does nothing.
    if (QWidget* window = parentWidget()) connect(m_closeButton, &QToolButton::clicked, window, &QWidget::close);
}

bool QPaletteTitleBarWidget::event(QEvent* event) { return QWidget::event(event); }

void QPaletteTitleBarWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_moved = false;
    m_pressGlobalPosition = event->globalPosition().toPoint();
    // Measured from the window's corner, not the bar's, because it is the window that gets moved.
    m_pressOffset = mapToParent(event->position().toPoint());
}

void QPaletteTitleBarWidget::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no button held; such a move ends a drag whose
    // release did not arrive here.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    auto* window = qobject_cast<QPaletteWindow*>(parentWidget());
    if (!window) return;
    const QPoint global = event->globalPosition().toPoint();
    if (!m_moved && !leavesPressBox(m_pressGlobalPosition, global)) return;
    m_moved = true;
    const qreal ratio = QApplicationUIServices::devicePixelRatio(this);
    const QPoint nativeCursor(int(std::lround(event->globalPosition().x() * ratio)),
                              int(std::lround(event->globalPosition().y() * ratio)));
    QPoint topLeft = global - m_pressOffset;
    // The units must match what moveWindowTo expects: native pixels when the window has a native
    // handle, plain Qt coordinates when it has none.
    if (window->windowHandle()) topLeft = nativeTopLeft(nativeCursor, m_pressOffset, ratio);

    if (QWorkspacePaletteDockBaseWidget* dock = QPaletteWindow::paletteDock(window)) {
        // Undock: the window floats again and follows the cursor by itself,
        // since the press stays with the window it was made in.
        dock->paletteRemove(window);
        window->updateTitleBar();
        // From here the window's timer does the moving, so further move events must not move it as
        // well.
        m_dragging = false;
        QApplicationUIServices* services = QApplicationUIServices::current();
        window->setParent(services ? services->workspaceWindow() : nullptr);
        window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        window->show();
        window->updateTitleBar();
        // The handle is asked for again because the window has only now become a top-level one and
        // may have had none as a child of the dock.
        QPaletteWindow::moveWindowTo(window, window->windowHandle() ? nativeTopLeft(nativeCursor, m_pressOffset, ratio)
                                                                    : global - m_pressOffset);
        window->startDeferredMove(m_pressOffset);
        return;
    }

    // The window moves only while this 11 x 11 box fits whole into one screen's available area.
    // With an area starting at x = 0, a cursor at x = 4 puts the box's left at -1, and the window
    // stays where it was.
    const QRect box(global - QPoint(5, 5), global + QPoint(5, 5));
    for (QScreen* screen : QGuiApplication::screens()) {
        if (!screen->availableGeometry().contains(box)) continue;
        QPaletteWindow::moveWindowTo(window, topLeft);
        if (QWorkspaceUIServices* workspace = QWorkspaceUIServices::current())
            workspace->paletteWindowDragMove(global, window);
        return;
    }
}

void QPaletteTitleBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    auto* window = qobject_cast<QPaletteWindow*>(parentWidget());
    *out << "QPaletteTitleBarWidget::mouseReleaseEvent " << static_cast<void*>(window) << std::endl;
    if (!window) return;
    const bool moved = m_moved;
    m_moved = false;
    if (!moved) return;
    const QPoint global = event->globalPosition().toPoint();
    // A release over a part of the screen outside its available area, such as a task bar, is not
    // offered as a drop.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(global) && !screen->availableGeometry().contains(global)) return;
    if (QWorkspaceUIServices* workspace = QWorkspaceUIServices::current()) workspace->paletteWindowDrop(global, window);
    // The drop may have put the window into a dock, in which case the bar has to change its form.
    window->updateTitleBar();
}

// A plain QWidget subclass does not draw its style sheet background unless paintEvent asks the
// style for it.
void QPaletteTitleBarWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
