// The program's entry: an application with its main window. Closing the
// window, Ctrl+Q, or SIGTERM/SIGINT/SIGHUP end it with status 0.
#include "QQuitSignalNotifier.h"
#include <QAction>
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillmere");
    QQuitSignalNotifier quitSignals;
    QObject::connect(&quitSignals, &QQuitSignalNotifier::quitRequested, &app, &QApplication::quit);

    QMainWindow window;
    window.setWindowTitle("Quillmere");
    window.resize(1280, 800);
    auto* quit = new QAction(&window);
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, &window, &QMainWindow::close);
    window.addAction(quit);
    window.show();
    return app.exec();
}
