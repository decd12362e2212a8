// QTest::mouseMove on a widget with no button held warps the X pointer and
// handles one round of events: on a loaded machine the motion reaches the
// program later, after the test looked at what the hover did. This one
// returns once the program has handled the move.
#pragma once
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quilltest {

inline void mouseMove(QWidget* widget, QPoint pos) {
    class Seen : public QObject {
    public:
        explicit Seen(QPoint at) : m_at(at) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
                if (const auto* e = dynamic_cast<const QSinglePointEvent*>(event))
                    if (e->globalPosition().toPoint() == m_at) seen = true;
            return false;
        }
        bool seen = false;

    private:
        QPoint m_at;
    };
    const QPoint global = widget->mapToGlobal(pos);
    // The pointer already there makes no motion at all.
    const bool there = QCursor::pos() == global;
    Seen filter(global);
    qApp->installEventFilter(&filter);
    QTest::mouseMove(widget, pos);
    if (!there && !QTest::qWaitFor([&] { return filter.seen; }, 60000))
        ADD_FAILURE() << "the pointer's move to " << global.x() << ", " << global.y() << " never reached the program";
    qApp->removeEventFilter(&filter);
}

} // namespace quilltest
