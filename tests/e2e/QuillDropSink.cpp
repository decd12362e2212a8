// A second X client for the end-to-end tests' drags between programs.
//
//   QuillDropSink sink          a window "Drop Sink" that takes every drop, of any type, as a move,
//                               and prints "dropped FORMAT" for each
//   QuillDropSink source FILE   a window "Drag Source" that drags FILE's URL once pressed and moved
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Sink : public QWidget {
public:
    Sink() {
        setWindowTitle("Drop Sink");
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override {
        for (const QString& format : event->mimeData()->formats())
            std::printf("dropped %s\n", format.toUtf8().constData());
        std::fflush(stdout);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
};

class Source : public QWidget {
public:
    explicit Source(const QString& file) : m_file(file) { setWindowTitle("Drag Source"); }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || (event->position().toPoint() - m_press).manhattanLength() < 10)
            return;
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(m_file)});
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The tests make the gesture again until a drag has started.
        std::printf("drag started\n");
        std::fflush(stdout);
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("drag ended %d\n", int(result));
        std::fflush(stdout);
    }

private:
    QString m_file;
    QPoint m_press;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QWidget* window = nullptr;
    if (args.size() == 2 && args[1] == "sink")
        window = new Sink;
    else if (args.size() == 3 && args[1] == "source")
        window = new Source(args[2]);
    if (!window) {
        std::fprintf(stderr, "usage: QuillDropSink sink | source FILE\n");
        return 2;
    }
    window->setGeometry(0, 0, 300, 200);
    window->show();
    return app.exec();
}
