// The program's cursors: one override cursor at a time, the number of the
// last one set, and pictures that are really there.
#include "UI/QCustomCursors.h"
#include "QuillCoreStreams.h"
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Returns the number of override cursors and leaves the stack as it was.
int overrideDepth() {
    // Qt keeps a stack; count it by taking it apart and putting it back.
    std::vector<QCursor> taken;
    while (QCursor* c = QGuiApplication::overrideCursor()) {
        // Copied before the restore, which destroys the cursor that the pointer refers to.
        taken.push_back(*c);
        QGuiApplication::restoreOverrideCursor();
    }
    // The top cursor was taken first, so pushing from the back puts the bottom one in first and
    // the old order returns.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) QGuiApplication::setOverrideCursor(*it);
    return int(taken.size());
}

struct CustomCursorsTest : ::testing::Test {
    // Override cursors belong to the whole application, so one left in force here would be counted
    // by the next test.
    ~CustomCursorsTest() override { cursors.popCursor(); }
    QCustomCursors cursors;
};

} // namespace

TEST_F(CustomCursorsTest, EachSetLeavesOneOverrideCursorAndItsNumber) {
    using Set = void (QCustomCursors::*)();
    // Each row pairs a setter with the number it must report and the shape Qt gives back. A cursor
    // made from a picture always has the shape BitmapCursor, so for those rows the number is what
    // tells them apart.
    const struct {
        Set set;
        int number;
        Qt::CursorShape shape;
    } cases[] = {
        {&QCustomCursors::setOpenHandCursor, 1, Qt::OpenHandCursor},
        {&QCustomCursors::setClosedHandCursor, 2, Qt::ClosedHandCursor},
        {&QCustomCursors::setDefaultToolCursor, 23, Qt::BitmapCursor},
        {&QCustomCursors::setZoomCursor, 4, Qt::BitmapCursor},
        {&QCustomCursors::setTranslateCursor, 5, Qt::BitmapCursor},
        {&QCustomCursors::setDistortCursor, 6, Qt::BitmapCursor},
        {&QCustomCursors::setScaleVCursor, 7, Qt::BitmapCursor},
        {&QCustomCursors::setScaleRLCursor2, 12, Qt::BitmapCursor},
        {&QCustomCursors::setRotateNWCursor, 22, Qt::BitmapCursor},
        {&QCustomCursors::setCrossHairCursor, 24, Qt::BitmapCursor},
        {&QCustomCursors::setSplitVCursor, 26, Qt::SplitVCursor},
        {&QCustomCursors::setSplitHCursor, 27, Qt::SplitHCursor},
        {&QCustomCursors::setEditRazorCursor, 34, Qt::BitmapCursor},
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // someone else's, replaced too
    // Nothing is popped between rows: each setter has to replace the cursor of the row before, or
    // the depth would grow to 2.
    for (const auto& c : cases) {
        (cursors.*c.set)();
        EXPECT_EQ(cursors.currentCursor(), c.number);
        EXPECT_EQ(overrideDepth(), 1) << c.number;
        ASSERT_TRUE(QCustomCursors::overrideCursor());
        EXPECT_EQ(QCustomCursors::overrideCursor()->shape(), c.shape) << c.number;
    }
    cursors.popCursor();
    EXPECT_EQ(overrideDepth(), 0);
    EXPECT_EQ(cursors.currentCursor(), 0);
}

TEST_F(CustomCursorsTest, PoppingWithNoCursorInForceLogsNoneWithoutAShape) {
    // Brings the set to the no-cursor state first, so that the captured log holds the second pop
    // alone.
    cursors.popCursor();
    std::ostringstream log;
    std::ostream* const saved = out;
    out = &log;
    cursors.popCursor();
    // Restored before the checks, since log is a local that the global pointer must not outlive.
    out = saved;
    EXPECT_EQ(log.str(), "QCustomCursors::popCursor NONE  ------------- \n");
    EXPECT_EQ(cursors.currentCursor(), 0);
}

TEST_F(CustomCursorsTest, AnotherSetComingAndGoingLeavesThisOneWorking) {
    { QCustomCursors passing; }
    cursors.setZoomCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursors.currentCursor(), 4);
}

TEST_F(CustomCursorsTest, ChangingToVerticalScaleTouchesOnlyTheTopCursor) {
    cursors.changeToScaleVCursor();
    EXPECT_EQ(overrideDepth(), 0);
    // With no cursor in force the number falls back to none.
    EXPECT_EQ(cursors.currentCursor(), 0);

    cursors.setScaleHCursor();
    // Kept for comparison: the number alone would not show that the picture on screen changed too.
    const QImage before = QCustomCursors::overrideCursor()->pixmap().toImage();
    cursors.changeToScaleVCursor();
    EXPECT_EQ(overrideDepth(), 1);
    EXPECT_EQ(cursors.currentCursor(), 11);
    EXPECT_NE(QCustomCursors::overrideCursor()->pixmap().toImage(), before);
    // Someone else's cursor removed from under us: the number says none.
    QGuiApplication::restoreOverrideCursor();
    // The number was 11 a moment ago and no method of the set has been called to reset it, so
    // currentCursor has to take the application's stack into account.
    EXPECT_EQ(cursors.currentCursor(), 0);
}

TEST_F(CustomCursorsTest, PicturesHaveInkAndHotSpotsWhereThePointIs) {
    for (const char* name : {"CursorZoom", "CursorRotateN", "CursorScaleLR", "CursorDot", "CursorEditRollL"}) {
        for (bool doubleSize : {false, true}) {
            const QPixmap pixmap = QCustomCursors::picture(name, doubleSize);
            ASSERT_FALSE(pixmap.isNull()) << name;
            // The size is in device-independent pixels, so it must be 24 by 24 with and without
            // doubleSize. The loops below run over the image's real pixels instead.
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(24, 24)) << name;
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            int dark = 0, light = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts only nearly opaque pixels, which leaves out faint edges. A value of
                    // 230 counts as light, and 30 or 128 as dark.
                    if (c.alpha() > 200) (c.value() < 60 ? dark : c.value() > 200 ? light : dark) += 1;
                }
            // Black ink with a white rim: visible on any canvas.
            EXPECT_GT(dark, 4) << name;
            EXPECT_GT(light, 4) << name;
        }
    }
    // The dot's hot spot is its centre.
    const QImage dot = QCustomCursors::picture("CursorDot", false).toImage();
    // The same point as the hot spot checked below, (4, 4), must be inked.
    EXPECT_GT(dot.pixelColor(4, 4).alpha(), 200);
    EXPECT_TRUE(QCustomCursors::picture("NoSuchCursor", false).isNull());

    cursors.setDotCursor();
    EXPECT_EQ(QCustomCursors::overrideCursor()->hotSpot(), QPoint(4, 4));
    cursors.setZoomCursor();
    EXPECT_EQ(QCustomCursors::overrideCursor()->hotSpot(), QPoint(9, 8));
}
