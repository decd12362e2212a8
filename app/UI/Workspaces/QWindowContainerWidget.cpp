/*
 * Keeps a native window in step with the container widget that stands for it in the layout. The
 * constructor parks the window under a placeholder window owned by the container, and the Show
 * event moves it under the real top-level window. From then on event() is the hub: it turns moves,
 * resizes, showing, hiding, focus and drags on the container into calls on the window, with
 * updateGeometry() doing the placing. Once the guarded window pointer is null, event() is plain
 * QWidget handling.
 */
#include "QWindowContainerWidget.h"
#include "QuillCoreStreams.h"
#include <QApplication>
#include <QChildEvent>
#include <QDropEvent>
#include <QScreen>
#include <ostream>

QWindowContainerWidget::QWindowContainerWidget(QWindow* window, QWidget* parent)
    : QWidget(parent), m_embeddedWindow(window) {
    QString name = window->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(window->metaObject()->className());
    m_fakeParent.setObjectName(name + QStringLiteral("ContainerFakeParent"));
    window->setParent(&m_fakeParent);
    setAcceptDrops(true);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &QWindowContainerWidget::focusWindowChanged);
    connect(window, &QWindow::screenChanged, this, &QWindowContainerWidget::windowScreenChanged);
}

QWindowContainerWidget::~QWindowContainerWidget() {
    // A window still under the fake parent would go with it.
    if (m_embeddedWindow && m_embeddedWindow->parent() == &m_fakeParent) m_embeddedWindow->setParent(nullptr);
}

// Position and size are truncated separately. At a ratio of 1.5, a container at (11, 7) of 101 x
// 51 gives (16, 10) and 151 x 76, so the right edge falls at 167 although 112 * 1.5 is 168.
QRect QWindowContainerWidget::nativeGeometry(QPoint topLeft, QSize size, double r) {
    return QRect(int(topLeft.x() * r), int(topLeft.y() * r), int(size.width() * r), int(size.height() * r));
}

void QWindowContainerWidget::updateGeometry() {
    QRect g = geometry(), r = rect();
    *out << "QWindowContainerWidget::updateGeometry\n"
         << "g " << g.x() << " " << g.y() << "\n"
         << "r " << r.x() << " " << r.y() << "\n"
         << "g " << g.width() << " " << g.height() << "\n"
         << "r " << r.width() << " " << r.height() << std::endl;
    if (!m_embeddedWindow) return;
    // A collapsed container leaves the window where it is.
    if (g.width() <= 1 || r.height() <= 1) return;
    // A child container lying wholly above or left of its parent's origin passes its geometry on
    // unmapped. QRect::bottom() is y + height - 1, so a container 30 high at y = -29 has bottom 0
    // and comes here.
    if (!isWindow() && (g.bottom() <= 0 || g.right() <= 0)) {
        m_embeddedWindow->setGeometry(g);
        return;
    }
    // Qt's window geometry is logical; the device-pixel placement follows
    // from the screen's ratio (nativeGeometry) on the platform's side.
    m_embeddedWindow->setGeometry(QRect(mapTo(window(), QPoint(0, 0)), size()));
}

void QWindowContainerWidget::focusWindowChanged(QWindow* focusWindow) {
    // Kept for the FocusIn case of event(). The pointer is only compared, never dereferenced, so
    // it may outlive its window.
    m_lastFocusWindow = focusWindow;
    if (focusWindow && focusWindow == m_embeddedWindow) {
        // Keys go to the GL window, not to the widget that had them.
        if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
    }
}

void QWindowContainerWidget::windowScreenChanged(QScreen* screen) {
    if (screen)
        *out << "QWindowContainerWidget::windowScreenChanged " << screen->size().width() << " "
             << screen->size().height() << "  " << screen->devicePixelRatio() << std::endl;
    updateGeometry();
}

bool QWindowContainerWidget::event(QEvent* e) {
    if (!m_embeddedWindow) return QWidget::event(e);
    switch (e->type()) {
        case QEvent::FocusIn:
            if (m_embeddedWindow->parent()) {
                // If the window already had the focus, handing it back would trap the Tab key
                // here, so focus moves on to the next widget.
                if (m_lastFocusWindow == m_embeddedWindow)
                    focusNextPrevChild(true);
                else
                    m_embeddedWindow->requestActivate();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::PolishRequest: updateGeometry(); break;
        case QEvent::Show:
            // The top-level widget has a window handle only once it is native, so reparenting
            // waits for Show. The placeholder then gives up its platform window, while the object
            // itself lives on as a member.
            if (m_embeddedWindow->parent() == &m_fakeParent) {
                m_embeddedWindow->setParent(window()->windowHandle());
                m_fakeParent.destroy();
            }
            // Without a parent the window would appear as a top-level window of its own, so it
            // stays hidden.
            if (m_embeddedWindow->parent()) m_embeddedWindow->show();
            updateGeometry();
            break;
        case QEvent::Hide:
            if (m_embeddedWindow->parent()) m_embeddedWindow->hide();
            break;
        case QEvent::DragEnter:
            QCoreApplication::sendEvent(m_embeddedWindow, e);
            // Accepted whatever the window answered, so that the later move and drop events still
            // arrive. For those, the window's own answer is returned.
            e->accept();
            return true;
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: QCoreApplication::sendEvent(m_embeddedWindow, e); return e->isAccepted();
        case QEvent::ChildRemoved:
            if (static_cast<QChildEvent*>(e)->child() == m_embeddedWindow) m_embeddedWindow = nullptr;
            break;
        default: break;
    }
    return QWidget::event(e);
}
