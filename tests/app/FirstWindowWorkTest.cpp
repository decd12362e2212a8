// Work held back until the start's first window is on screen, and the
// OpenGL context every view shares with, made after the application object.
#include "FirstWindowWork.h"
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QOpenGLFunctions>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QColor dialogColour(20, 140, 60);

// The dialog's colour where the X server has it: the window is mapped and
// painted, not only shown.
bool onScreenInItsColour(QWidget& w) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QImage shot = screen->grabWindow(w.winId()).toImage();
    if (shot.isNull()) return false;
    const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    return std::abs(c.red() - dialogColour.red()) < 4 && std::abs(c.green() - dialogColour.green()) < 4 &&
           std::abs(c.blue() - dialogColour.blue()) < 4;
}

} // namespace

TEST(FirstWindowWork, RunsOnceWhileTheModalFirstWindowIsOnScreenAndMayCloseIt) {
    QDialog dialog;
    dialog.setWindowTitle("first window");
    dialog.resize(240, 160);
    QPalette p = dialog.palette();
    p.setColor(QPalette::Window, dialogColour);
    dialog.setPalette(p);
    dialog.setAutoFillBackground(true);

    int runs = 0;
    bool visible = false, painted = false;
    FirstWindowWork work([&] {
        ++runs;
        visible = dialog.isVisible();
        painted = onScreenInItsColour(dialog);
        dialog.reject();
    });
    // A dialog the work fails to close would hang the test without this.
    QTimer::singleShot(20000, &dialog, &QDialog::accept);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(work.done());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(painted) << "the work ran before the dialog was painted on screen";

    // Neither run() nor another window runs it again.
    work.run();
    QWidget later;
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later, 60000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(FirstWindowWork, RunsAtRunWhenNoWindowCameFirst) {
    int runs = 0;
    FirstWindowWork work([&] { ++runs; });
    EXPECT_FALSE(work.done());
    work.run();
    EXPECT_EQ(runs, 1);
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 60000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

// Made after the application object, the context is a working one that
// others share with: a texture made in it is seen from a context made to
// share with the global one, as the views' contexts are.
TEST(SharedOpenGLContext, MadeAfterTheApplicationSharesItsTextures) {
    ASSERT_FALSE(QOpenGLContext::globalShareContext()) << "the test program already has a shared context";
    ASSERT_TRUE(SharedOpenGLContext::create());
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_TRUE(shared && shared->isValid());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_TRUE(SharedOpenGLContext::create());
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared) << "a second call made another context";

    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    ASSERT_TRUE(shared->makeCurrent(&surface));
    GLuint texture = 0;
    shared->functions()->glGenTextures(1, &texture);
    shared->functions()->glBindTexture(GL_TEXTURE_2D, texture);
    shared->functions()->glFinish();
    shared->doneCurrent();

    QOpenGLContext view;
    view.setShareContext(QOpenGLContext::globalShareContext());
    ASSERT_TRUE(view.create());
    EXPECT_TRUE(QOpenGLContext::areSharing(&view, shared));
    ASSERT_TRUE(view.makeCurrent(&surface));
    EXPECT_TRUE(view.functions()->glIsTexture(texture)) << "the texture is not seen from a sharing context";
    view.doneCurrent();

    SharedOpenGLContext::destroy();
    EXPECT_FALSE(QOpenGLContext::globalShareContext());
}
