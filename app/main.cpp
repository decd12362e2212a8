// The program's entry: an application with its main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillmere");
    QMainWindow window;
    window.setWindowTitle("Quillmere");
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
