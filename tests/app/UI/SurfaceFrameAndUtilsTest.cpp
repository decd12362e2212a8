// The painted frames' off-screen surface, and the platform helpers' rules:
// version texts, gesture records, the folder a file is shown in, and pen or
// touch reports made into mouse input.
#include "UI/QFrameSkiaSurface.h"
#include "UI/WinQtUtils.h"
#include "UI/Workspaces/PenPointerSample.h"
#include <QTouchEvent>
#include <gtest/gtest.h>

namespace {

// Both sides are cut to whole pixels, not rounded: 50 times 1.25 is 62.5 and gives 62, and 33 by 7
// at 1.5 is 49.5 by 10.5 and gives 49 by 10. Rounding to nearest would give 63, 50 and 11.
TEST(FrameSurface, PixelSizeIsTheContentsTimesTheRatioTruncated) {
    struct Case {
        QSize contents;
        double ratio;
        QSize surface;
    };
    for (const Case& c : {Case{{100, 50}, 1.25, {125, 62}}, Case{{100, 50}, 2.0, {200, 100}},
                          Case{{33, 7}, 1.5, {49, 10}}, Case{{100, 50}, 1.0, {100, 50}}})
        EXPECT_EQ(QFrameSkiaSurface::surfaceSize(c.contents, c.ratio), c.surface) << c.ratio;
}

TEST(FrameSurface, FollowsTheContentsAndIsKeptWhileItsSizeHolds) {
    QFrameSkiaSurface frame(nullptr);
    // The plain box with a line width of 2 takes 2 pixels on each side, so the contents are 4
    // smaller than the frame both ways. That is why 104 by 54 is checked against contents of 100
    // by 50.
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(2);
    EXPECT_FALSE(frame.surface());
    frame.resize(104, 54);
    frame.updateSurface();
    // The ratio is read from the frame rather than assumed to be 1, so the expected sizes hold on
    // a scaled screen too.
    const float r = frame.pixelRatio();
    ASSERT_TRUE(frame.surface());
    EXPECT_EQ(frame.surface()->size(), QFrameSkiaSurface::surfaceSize(QSize(100, 50), r));
    EXPECT_EQ(frame.surface()->format(), QImage::Format_ARGB32_Premultiplied);
    // Only the address is kept, to show that a second update at the same size leaves the same
    // image in place instead of allocating an equal one.
    const QImage* first = frame.surface().get();
    frame.updateSurface();
    EXPECT_EQ(frame.surface().get(), first);
    // Collapsed: no surface until the frame grows again.
    frame.resize(104, 4);
    // The two 2-pixel borders use up the whole height of 4, leaving contents of 100 by 0. The
    // update must then drop the old surface, not keep it.
    frame.updateSurface();
    EXPECT_FALSE(frame.surface());
    frame.resize(60, 30);
    frame.updateSurface();
    ASSERT_TRUE(frame.surface());
    EXPECT_EQ(frame.surface()->size(), QFrameSkiaSurface::surfaceSize(QSize(56, 26), r));
}

// The text has three parts, with absent or unreadable ones as 0 and a part above 65535 also 0. The
// expected numbers are the text's digits read without the dots: "10.2.3" gives 1023 and "0.1.0"
// gives 010, so 10. Three times 65535 makes a 15-digit number, hence 0; weighting the parts by
// 100, 10 and 1 would give 7274135, which fits an int.
TEST(ProgramVersion, TextAndNumber) {
    struct Case {
        const char* version;
        const char* text;
        int number;
    };
    const Case cases[] = {
        {"10.2.3", "10.2.3", 1023},
        {"9.0.1", "9.0.1", 901},
        {"0.1.0-beta", "0.1.0", 10},
        {"7", "7.0.0", 700},
        {"", "0.0.0", 0},
        {"garbage", "0.0.0", 0},
        {"70000.1.2", "0.1.2", 12},
        {"65535.65535.65535", "65535.65535.65535", 0},
    };
    for (const Case& c : cases) {
        std::string text = WinQtUtils::versionStringOf(c.version);
        EXPECT_EQ(text, c.text) << c.version;
        // Too large for an int gives 0, not a wrapped number.
        EXPECT_EQ(WinQtUtils::versionNumberOf(text), c.number) << c.version;
    }
    // The running test program is asked for its own version, so it must be built with one: "0.0.0"
    // is also the text for an empty version.
    std::string own;
    WinQtUtils::executableVersionString(own);
    EXPECT_EQ(WinQtUtils::versionNumberOf(own), WinQtUtils::executableVersionNumber());
    EXPECT_NE(own, "0.0.0");
}

TEST(GestureRecords, CanvasGetsZoomRotateAndInertialPanStageGetsNone) {
    using G = WinQtUtils::GestureConfig;
    // Vectors compare element by element, so the order of the records counts as well as their
    // contents. The stage still gets one record, not an empty list.
    EXPECT_EQ(WinQtUtils::gestureConfiguration(true), (std::vector<G>{{3, 1, 0}, {5, 1, 0}, {4, 0x11, 0xE}}));
    EXPECT_EQ(WinQtUtils::gestureConfiguration(false), (std::vector<G>{{0, 0, 1}}));
    EXPECT_EQ(WinQtUtils::tabletPenServiceFlags, 0x10019u);
}

// The folder keeps its closing separator, and forward slashes are turned even where both kinds are
// mixed in one path. A bare file name has no folder, so that comes back empty and the item is the
// name itself.
TEST(ShowInFolder, FolderUpToTheLastSeparatorWithBackslashes) {
    struct Case {
        const char* path;
        const char* folder;
        const char* item;
    };
    for (const Case& c :
         {Case{"C:/Projects/a/b.png", "C:\\Projects\\a\\", "C:\\Projects\\a\\b.png"},
          Case{"C:\\x/y\\z.qmz", "C:\\x\\y\\", "C:\\x\\y\\z.qmz"}, Case{"plain.png", "", "plain.png"}}) {
        std::string folder, item;
        WinQtUtils::explorerFolderAndItem(c.path, folder, item);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(item, c.item);
    }
}

TEST(PointerToMouse, PenAndTouchReportsBecomeLeftButtonMouseInput) {
    using P = PenPointerSample::Phase;
    // The column used is the expected return value. A cancelled report returns true yet leaves the
    // state as it was, while a pointer that is neither pen nor touch returns false.
    struct Case {
        const char* name;
        int type;
        P phase;
        // During an update the pressure decides the button: 512 reports it as down, 0 as up, both
        // with isMove set.
        std::uint32_t raw;
        bool canceled;
        bool used;
        PointerMouseState expected;
    };
    // Coordinates of -1 cannot be mistaken for the 40 and 17 of a converted report, so any write
    // to the state shows up.
    const PointerMouseState untouched{-1, -1, false, false, false};
    const Case cases[] = {
        {"pen down", PenPointerSample::typePen, P::Down, 512, false, true, {40, 17, false, true, false}},
        {"pen move pressed", PenPointerSample::typePen, P::Update, 512, false, true, {40, 17, true, true, false}},
        {"touch move lifted", PenPointerSample::typeTouch, P::Update, 0, false, true, {40, 17, true, false, true}},
        {"touch up", PenPointerSample::typeTouch, P::Up, 0, false, true, {40, 17, false, false, true}},
        {"cancelled", PenPointerSample::typePen, P::Update, 512, true, true, untouched},
        {"mouse pointer", 4, P::Down, 512, false, false, untouched},
    };
    for (const Case& c : cases) {
        PenPointerSample s;
        s.pointerType = c.type;
        s.phase = c.phase;
        s.rawPressure = c.raw;
        s.canceled = c.canceled;
        // With the origin at 100, 50 this leaves 40.7 and 17.9, expected as 40 and 17. Both
        // fractions lie above one half, so rounding would be noticed as 41 and 18.
        s.x = 140.7;
        s.y = 67.9;
        PointerMouseState state = untouched;
        EXPECT_EQ(WinQtUtils::pointerMessageToMouse(state, s, 100, 50), c.used) << c.name;
        EXPECT_EQ(state.x, c.expected.x) << c.name;
        EXPECT_EQ(state.y, c.expected.y) << c.name;
        EXPECT_EQ(state.isMove, c.expected.isMove) << c.name;
        EXPECT_EQ(state.isDown, c.expected.isDown) << c.name;
        EXPECT_EQ(state.isUp, c.expected.isUp) << c.name;
    }
}

TEST(PointerToMouse, TouchPointsOfQtTouchEvents) {
    QEventPoint released(1, QEventPoint::Released, QPointF(12, 8), QPointF(12, 8));
    // A released point becomes the phase Up, which the conversion below must then report as a
    // button release without movement.
    PenPointerSample s = PenPointerSample::fromTouchPoint(released, QEvent::TouchEnd, 2.0);
    EXPECT_EQ(s.pointerType, PenPointerSample::typeTouch);
    EXPECT_EQ(s.phase, PenPointerSample::Phase::Up);
    PointerMouseState state;
    ASSERT_TRUE(WinQtUtils::pointerMessageToMouse(state, s, 0, 0));
    EXPECT_TRUE(state.isUp);
    EXPECT_FALSE(state.isMove);
    // The same released point is passed again, so it is the event's type alone that marks the
    // sample as cancelled.
    PenPointerSample cancelled = PenPointerSample::fromTouchPoint(released, QEvent::TouchCancel, 1.0);
    EXPECT_TRUE(cancelled.canceled);
}

} // namespace
