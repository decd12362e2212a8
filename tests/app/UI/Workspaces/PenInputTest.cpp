// Pen input: the mapping of pen reports to the view input state, the pointer
// back-end's presses, moves, history and mouse, the back-end choice, the
// tablet override filter, and Qt events through a real GL view.
#include "ApplicationPreferences.h"
#include "FakeApplication.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/BaseTabletWidget.h"
#include "UI/Workspaces/PenPointerSample.h"
#include "UI/Workspaces/QBaseGLWidget.h"
#include "UI/Workspaces/QTabletOverrideEventFilter.h"
#include "UI/Workspaces/WinGestureEventHandler.h"
#include "UI/Workspaces/WinPointerEventHandler.h"
#include "UI/Workspaces/WinTabEventHandler.h"
#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSlider>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr float kEps = 1e-4f;

// What the pen-level handlers saw, in order.
struct PenEvent {
    std::string kind;
    G3D::Vector2 position;
    float pressure;
    bool left;
};

// Records every pen-level call, and with it every pen sample that reached
// the view: the current one at a press and a release, the history batch at
// moves and releases.
template <class Base>
struct Recorder : Base {
    using Base::Base;
    std::vector<PenEvent> events;
    std::vector<G3D::Vector2> samples;
    std::vector<int> stylus;
    // The input state is copied at the moment of the call, since the view keeps changing it. The
    // base is a template parameter, so its members need this-> to be found.
    void note(const char* kind) {
        const auto& in = *this->input();
        events.push_back({kind, in.curentMousePos(), in.tabletPressure(), in.mouseLeft()});
    }
    // The queue is emptied after copying; otherwise the next move would record the same samples
    // again. Only the positions are taken, and the other history queues are left alone.
    void takeHistory() {
        auto& h = this->historyPositions();
        samples.insert(samples.end(), h.begin(), h.end());
        h.clear();
    }
    void mousePressEvent() override {
        note("press");
        samples.push_back(this->input()->curentMousePos());
    }
    void mouseMoveEvent() override {
        note("move");
        takeHistory();
    }
    void mouseReleaseEvent() override {
        note("release");
        // Samples still held in the history are older than the release, so they go in first to
        // keep the list in arrival order.
        takeHistory();
        samples.push_back(this->input()->curentMousePos());
    }
    void mouseDoubleClickEvent() override { note("double"); }
    void enterEvent() override { note("enter"); }
    void leaveEvent() override { note("leave"); }
    void setStylusType(int t) override { stylus.push_back(t); }
    int count(const std::string& kind) const {
        int n = 0;
        for (const PenEvent& e : events) n += e.kind == kind;
        return n;
    }
};

struct PlainBase : BaseTabletWidget {};
using PenView = Recorder<PlainBase>;

// Captures the log stream `out` for one scope.
struct OutCapture {
    // The old stream is remembered before `out` is redirected, and the destructor puts it back.
    // Captures must therefore end in the reverse order of their start, as scopes do.
    OutCapture() : previous(out) { out = &text; }
    ~OutCapture() { out = previous; }
    std::ostringstream text;
    std::ostream* previous;
};

TEST(PenMapping, RawReportsBecomeViewValues) {
    struct Case {
        std::uint32_t raw;
        bool hasPressure;
        float pressure;
    };
    // Pressure is the raw value over 1024, so 512 gives 0.5. A device without a pressure axis
    // counts as pressed fully, whatever raw value it sends: 300 gives 1.
    for (const Case& c : {Case{512, true, 0.5f}, Case{1024, true, 1.0f}, Case{0, true, 0.0f}, Case{300, false, 1.0f}})
        EXPECT_NEAR(PenPointerSample::pressure(c.raw, c.hasPressure), c.pressure, kEps) << c.raw;

    EXPECT_NEAR(PenPointerSample::rotationRadians(90), 1.5708f, 1e-4f);
    EXPECT_NEAR(PenPointerSample::rotationRadians(0), 0.0f, kEps);
    EXPECT_NEAR(PenPointerSample::rotationRadians(270), 4.71239f, 1e-4f);

    struct TiltCase {
        int x, y;
        bool has;
        G3D::Vector2 tilt;
    };
    // Tilt is degrees over 90 with the vertical axis turned round: 45 gives 0.5 and 30 gives -1/3.
    // Without a tilt axis the values are ignored and the result is zero.
    for (const TiltCase& c : {TiltCase{45, 30, true, {0.5f, -1.0f / 3.0f}}, TiltCase{-90, -45, true, {-1.0f, 0.5f}},
                              TiltCase{45, 30, false, {0, 0}}}) {
        G3D::Vector2 t = PenPointerSample::tilt(c.x, c.y, c.has);
        EXPECT_NEAR(t.x, c.tilt.x, kEps);
        EXPECT_NEAR(t.y, c.tilt.y, kEps);
    }
}

TEST(PenMapping, DevicePositionsMapOntoTheDisplayRelativeToTheWindow) {
    using R = PenPointerSample::Rect;
    // A 10000 x 5000 HIMETRIC tablet over a 2000 x 1000 display at (100, 50).
    R device{0, 0, 10000, 5000}, display{100, 50, 2100, 1050};
    // 2500 of 10000 is a quarter of the display's 2000, so x is 500 + 100 for the display's left
    // edge - 300 for the window's. The pixel location 999 is not used while the device area is
    // valid.
    G3D::Vector2 p = PenPointerSample::windowPosition(2500, 2500, device, display, 999, 999, 300, 100);
    EXPECT_NEAR(p.x, 100 + 500 - 300, kEps);
    EXPECT_NEAR(p.y, 50 + 500 - 100, kEps);
    // Sub-pixel precision from the device's finer grid.
    p = PenPointerSample::windowPosition(2501, 0, device, display, 0, 0, 0, 0);
    // 2501 / 10000 * 2000 is 500.2, plus the display's 100. Rounding to whole pixels on the way
    // would lose the 0.2.
    EXPECT_NEAR(p.x, 600.2f, 1e-3f);
    // No device area: the pixel location.
    p = PenPointerSample::windowPosition(2500, 2500, R{0, 0, 0, 5000}, display, 420, 240, 300, 100);
    EXPECT_EQ(p, G3D::Vector2(120, 140));
}

// A stylus with pressure, tilt and rotation, and one that reports none.
std::unique_ptr<QPointingDevice> stylus(bool full, QPointingDevice::PointerType type) {
    QInputDevice::Capabilities caps = QInputDevice::Capability::Position;
    if (full)
        caps |= QInputDevice::Capability::Pressure | QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
                QInputDevice::Capability::Rotation;
    return std::make_unique<QPointingDevice>("test pen", 4711, QInputDevice::DeviceType::Stylus, type, caps, 1, 2);
}

// The same point serves as local and global position. As in Qt's own events, a move has no button
// that changed but has the left one held, while a release has the left one changed and none held.
QTabletEvent tabletEvent(QEvent::Type type, const QPointingDevice* device, QPointF pos, double pressure,
                         float xTilt = 0, float yTilt = 0, double rotation = 0) {
    return QTabletEvent(type, device, pos, pos, pressure, xTilt, yTilt, 0, rotation, 0, Qt::NoModifier,
                        type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                        type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
}

TEST(PenMapping, TabletEventsBecomePenReports) {
    auto pen = stylus(true, QPointingDevice::PointerType::Pen);
    auto eraser = stylus(true, QPointingDevice::PointerType::Eraser);
    auto plain = stylus(false, QPointingDevice::PointerType::Pen);
    struct Case {
        const char* name;
        QTabletEvent event;
        double ratio;
        PenPointerSample::Phase phase;
        double x, y;
        std::uint32_t raw;
        bool hasPressure, hasTilt, inverted;
        int tiltX, tiltY, rotation;
    };
    using P = PenPointerSample::Phase;
    // Positions are multiplied by the ratio, so (10, 15) at 2 becomes (20, 30). Pressure is scaled
    // to 1024 and rounded: 0.7 gives 716.8 and so 717. A rotation of -90 wraps to 270. The pen
    // without a pressure axis still carries its raw value; only the flag says not to use it.
    const Case cases[] = {
        {"press", tabletEvent(QEvent::TabletPress, pen.get(), {10, 15}, 0.5, 45, -30, 90), 1, P::Down, 10, 15, 512,
         true, true, false, 45, -30, 90},
        {"ratio 2", tabletEvent(QEvent::TabletMove, pen.get(), {10, 15}, 0.25, 0, 0, 0), 2, P::Update, 20, 30, 256,
         true, true, false, 0, 0, 0},
        {"negative rotation", tabletEvent(QEvent::TabletMove, pen.get(), {1, 1}, 1.0, 0, 0, -90), 1, P::Update, 1, 1,
         1024, true, true, false, 0, 0, 270},
        {"eraser end", tabletEvent(QEvent::TabletRelease, eraser.get(), {3, 4}, 0.0), 1, P::Up, 3, 4, 0, true, true,
         true, 0, 0, 0},
        {"no pressure axis", tabletEvent(QEvent::TabletMove, plain.get(), {3, 4}, 0.7), 1, P::Update, 3, 4, 717, false,
         false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenPointerSample s = PenPointerSample::fromTabletEvent(c.event, c.ratio);
        EXPECT_EQ(s.phase, c.phase);
        EXPECT_DOUBLE_EQ(s.x, c.x);
        EXPECT_DOUBLE_EQ(s.y, c.y);
        EXPECT_EQ(s.rawPressure, c.raw);
        EXPECT_EQ(s.hasPressure, c.hasPressure);
        EXPECT_EQ(s.hasTilt, c.hasTilt);
        EXPECT_EQ(s.inverted, c.inverted);
        EXPECT_EQ(s.tiltX, c.tiltX);
        EXPECT_EQ(s.tiltY, c.tiltY);
        EXPECT_EQ(s.rotation, c.rotation);
    }
}

TEST(PenMapping, WintabOrientationAndPressure) {
    struct Case {
        int azimuth, altitude;
        G3D::Vector2 tilt;
    };
    // Angles are in tenths of a degree. The lean grows as the altitude falls: 900 gives 0, 450
    // gives 0.5 and 0 gives 1. The azimuth sets its direction, so 0 points along positive y, 900
    // along positive x and 1800 along negative y. A negative altitude counts by its size.
    const Case cases[] = {
        {0, 450, {0, 0.5f}},     {900, 450, {0.5f, 0}}, {900, -450, {0.5f, 0}}, // the eraser end leans the same way
        {0, 900, {0, 0}},                                                       // upright
        {1800, 450, {0, -0.5f}}, {900, 0, {1.0f, 0}},                           // lying flat: no division by zero
        {0, 0, {0, 1.0f}},
    };
    for (const Case& c : cases) {
        G3D::Vector2 t = WinTabEventHandler::viewTilt(c.azimuth, c.altitude);
        EXPECT_NEAR(t.x, c.tilt.x, kEps) << c.azimuth << " " << c.altitude;
        EXPECT_NEAR(t.y, c.tilt.y, kEps) << c.azimuth << " " << c.altitude;
    }
    EXPECT_NEAR(WinTabEventHandler::pressure(512, 1023), 512.0f / 1023.0f, kEps);
    // A device that reports no pressure range gives zero pressure instead of a division by zero.
    EXPECT_EQ(WinTabEventHandler::pressure(512, 0), 0.0f);
}

// A pointer back-end on a bare pen view.
struct PointerFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the handler goes before the view it points to,
    // and both go while the log is still captured.
    OutCapture log;
    PenView view;
    WinPointerEventHandler handler{nullptr, nullptr, &view, 0};

    // The history holds the report itself as its one entry, because the handler queues samples
    // from the history. An entry lists x, y, raw pressure, rotation, and then tilt in x and y.
    PenPointerSample sample(PenPointerSample::Phase phase, double x, double y, std::uint32_t raw,
                            std::int64_t time = 0) {
        PenPointerSample s;
        s.phase = phase;
        s.x = x;
        s.y = y;
        s.rawPressure = raw;
        s.time = time;
        s.history.push_back({x, y, raw, 0, 0, 0});
        return s;
    }
};

TEST_F(PointerFixture, PressesCloseInTimeAndPlaceMakeADoubleClick) {
    using P = PenPointerSample::Phase;
    // The interval is a user setting of the system, so the times below are built from it and not
    // from a fixed number.
    int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    struct Case {
        double secondX;
        const char* second;
    };
    // Both second presses come after half the interval. At 13 the pen has moved 3 pixels and the
    // press becomes a double click; at 22 it has moved 12 and stays a plain press.
    for (const Case& c : {Case{13, "double"}, Case{22, "press"}}) {
        PenView v;
        WinPointerEventHandler h(nullptr, nullptr, &v, 0);
        h.handlePenSample(sample(P::Down, 10, 10, 512, 1000));
        h.handlePenSample(sample(P::Up, 10, 10, 0, 1050));
        h.handlePenSample(sample(P::Down, c.secondX, 10, 512, 1000 + interval / 2));
        ASSERT_EQ(v.events.size(), 3u);
        EXPECT_EQ(v.events[0].kind, "press");
        EXPECT_EQ(v.events[2].kind, c.second) << c.secondX;
    }
    // Too late for a double click, however close.
    PenView v;
    WinPointerEventHandler h(nullptr, nullptr, &v, 0);
    h.handlePenSample(sample(P::Down, 10, 10, 512, 1000));
    // A gap equal to the whole interval is already too long.
    h.handlePenSample(sample(P::Down, 10, 10, 512, 1000 + interval));
    EXPECT_EQ(v.count("press"), 2);
}

TEST_F(PointerFixture, CoalescedHistoryKeepsSamplesWithPressureOldestFirst) {
    using P = PenPointerSample::Phase;
    handler.handlePenSample(sample(P::Down, 0, 0, 512));
    PenPointerSample s = sample(P::Update, 5, 5, 600);
    // Newest first, as the system gives them; two without pressure.
    s.history = {
        {5, 5, 600, 0, 0, 0}, {4, 4, 0, 0, 0, 0}, {3, 3, 300, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {1, 1, 100, 0, 0, 0}};
    s.hasTilt = true;
    s.history[0].tiltX = 45;
    // The handler has to turn the batch round and leave out the entries without pressure: 5, 4, 3,
    // 2, 1 with 4 and 2 at zero becomes 1, 3, 5. The view gets the whole batch in one move.
    handler.handlePenSample(s);
    ASSERT_EQ(view.count("move"), 1);
    const std::vector<G3D::Vector2> expected = {{1, 1}, {3, 3}, {5, 5}};
    ASSERT_EQ(view.samples.size(), 4u); // the press and the batch
    EXPECT_EQ(std::vector<G3D::Vector2>(view.samples.begin() + 1, view.samples.end()), expected);
}

TEST_F(PointerFixture, HistoryHoldsEveryFieldOfTheBatch) {
    using P = PenPointerSample::Phase;
    handler.handlePenSample(sample(P::Down, 0, 0, 512));
    view.clearHistory();
    PenPointerSample s = sample(P::Update, 5, 6, 512);
    s.hasTilt = true;
    s.history[0] = {5, 6, 512, 90, 45, 30};
    // The view consumes nothing here: read the queues straight after.
    struct Quiet : PlainBase {
        // The empty handlers leave the history queues as the back-end filled them; the recorder
        // would clear the positions during the move.
        void mousePressEvent() override {}
        void mouseMoveEvent() override {}
        void mouseReleaseEvent() override {}
        void mouseDoubleClickEvent() override {}
        void enterEvent() override {}
        void leaveEvent() override {}
        void setStylusType(int) override {}
    } quiet;
    WinPointerEventHandler h(nullptr, nullptr, &quiet, 0);
    h.handlePenSample(s);
    // Even a single report is queued as a batch of one. Raw 512 becomes 0.5, 90 degrees becomes
    // 1.5708, and the tilt of 45 and 30 becomes 0.5 and -1/3.
    ASSERT_EQ(quiet.historyPositions().size(), 1u);
    EXPECT_EQ(quiet.historyPositions()[0], G3D::Vector2(5, 6));
    EXPECT_NEAR(quiet.historyPressures()[0], 0.5f, kEps);
    EXPECT_NEAR(quiet.historyRotations()[0], 1.5708f, 1e-4f);
    EXPECT_NEAR(quiet.historyTilts()[0].x, 0.5f, kEps);
    EXPECT_NEAR(quiet.historyTilts()[0].y, -1.0f / 3.0f, kEps);
    // The queues run in parallel: the same index in each describes one sample, so their lengths
    // must agree.
    EXPECT_EQ(quiet.historyPositions().size(), quiet.historyTilts().size());
}

TEST_F(PointerFixture, TheLiftToZeroPressureIsReportedOnce) {
    using P = PenPointerSample::Phase;
    handler.handlePenSample(sample(P::Update, 5.2, 5, 400));
    // Pressure falls from 400 to 0 here, so the move is delivered although the pen stays on pixel
    // 5. Without it the view would go on with the old pressure.
    handler.handlePenSample(sample(P::Update, 5.4, 5, 0));
    // The pixel is found by cutting off the fraction: 5.6 still counts as 5, where rounding would
    // make it 6 and let the move through.
    handler.handlePenSample(sample(P::Update, 5.6, 5, 0)); // same whole pixel, no pressure
    EXPECT_EQ(view.count("move"), 2);
    handler.handlePenSample(sample(P::Update, 6.1, 5, 0)); // hovering onto the next pixel
    EXPECT_EQ(view.count("move"), 3);
}

TEST_F(PointerFixture, EraserEndAndCancelledContacts) {
    using P = PenPointerSample::Phase;
    PenPointerSample s = sample(P::Down, 1, 1, 512);
    s.inverted = true;
    // The inverted flag selects stylus type 1, and the next report without it goes back to 0,
    // which gives the recorded pair 1, 0.
    handler.handlePenSample(s);
    s.inverted = false;
    s.phase = P::Up;
    s.canceled = true;
    // A cancelled contact is claimed by the handler, yet the view gets no release for it.
    EXPECT_TRUE(handler.handlePenSample(s));
    EXPECT_EQ(view.stylus, (std::vector<int>{1, 0}));
    EXPECT_EQ(view.count("release"), 0);
    PenPointerSample touch = sample(P::Down, 1, 1, 512);
    touch.pointerType = PenPointerSample::typeTouch;
    // Touch reports are left unclaimed, so they can be handled elsewhere.
    EXPECT_FALSE(handler.handlePenSample(touch));
}

TEST_F(PointerFixture, MouseFromThePenIsLeftAloneARealClickPresses) {
    using M = WinPointerEventHandler::MouseMessage;
    // The last argument marks a message that the system made from pen input. It is not claimed,
    // since the pen reports already deliver that press and it would arrive twice.
    EXPECT_FALSE(handler.handleMouseMessage(M::ButtonDown, 4, 5, 0, true));
    EXPECT_EQ(view.count("press"), 0);
    EXPECT_TRUE(handler.handleMouseMessage(M::ButtonDown, 4, 5, 0, false));
    ASSERT_EQ(view.count("press"), 1);
    EXPECT_TRUE(view.input()->mouseLeft());
    EXPECT_FALSE(view.input()->mouseRight());
    // A mouse has no pressure of its own, so a held button counts as full pressure and its release
    // as 0.
    EXPECT_EQ(view.input()->tabletPressure(), 1.0f);
    EXPECT_EQ(view.input()->pressMousePos(), G3D::Vector2(4, 5));
    // The first move enters; a move from the pen is not used.
    EXPECT_FALSE(handler.handleMouseMessage(M::Move, 9, 9, 0, true));
    EXPECT_EQ(view.count("enter"), 1);
    EXPECT_EQ(view.count("move"), 0);
    EXPECT_TRUE(handler.handleMouseMessage(M::Move, 9, 9, 0, false));
    EXPECT_EQ(view.count("move"), 1);
    EXPECT_TRUE(handler.handleMouseMessage(M::ButtonUp, 9, 9, 0, false));
    EXPECT_FALSE(view.input()->mouseLeft());
    EXPECT_EQ(view.input()->tabletPressure(), 0.0f);
    // Leaving is not claimed but still clears the inside state, so a later move could enter again.
    EXPECT_FALSE(handler.handleMouseMessage(M::Leave, 0, 0, 0, false));
    EXPECT_FALSE(handler.pointerInside());
}

TEST(Stabilisation, MovesPassAtMostOncePerInterval) {
    StabilisationClock clock;
    clock.setInterval(20);
    EXPECT_TRUE(clock.moveDueAt(5)); // no press yet: no throttling
    clock.restart();
    struct Step {
        int at;
        bool passes;
    };
    // The wait is counted from the last move that passed. With an interval of 20 the first passes
    // at 25, so 44 is 19 later and is held back, while 45 passes.
    for (Step s : {Step{5, false}, Step{12, false}, Step{25, true}, Step{30, false}, Step{44, false}, Step{45, true}})
        EXPECT_EQ(clock.moveDueAt(s.at), s.passes) << s.at;
    clock.setInterval(0);
    clock.restart();
    // With an interval of 0 a restart does not start the clock, so a press brings no throttling.
    EXPECT_FALSE(clock.running());
}

// The back-end choice by the preference, with its log lines.
struct BackEndFixture : ::testing::Test {
    // The application is declared first, so it exists before the view is built and outlives it.
    FakeApplication app;
    OutCapture log;
    PenView view;
    void setSupport(TabletDriverSupport s) { app.memoryPreferences().setTabletDriverSupport(s); }
};

TEST_F(BackEndFixture, WintabModeFollowsThePreferenceSwapped) {
    setSupport(TabletDriverSupport::WinTabEvents);
    // The first two values change places between preference and handler: 0 becomes 1 and 1 becomes
    // 0, while 2 stays 2.
    for (auto [pref, mode] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}}) {
        app.memoryPreferences().setTabletDriverMode(TabletDriverMode(pref));
        // Stopping ends the handler of the round before, so the mode read below belongs to one
        // made after the preference changed.
        view.stopTabletEventHandler();
        view.startTabletEventHandler(nullptr, nullptr);
        ASSERT_TRUE(view.wintabHandler());
        EXPECT_EQ(view.wintabHandler()->mode(), mode) << pref;
        // No Wintab driver here: the handler says so.
        EXPECT_FALSE(view.wintabHandler()->available());
    }
    // The interval reaches the running handler at once; no restart is needed.
    view.setStabilisation(15);
    EXPECT_EQ(view.wintabHandler()->stabilisation(), 15);
}

TEST_F(BackEndFixture, StartingTwiceKeepsThePointerHandlerAndRenewsTheGestureHandler) {
    setSupport(TabletDriverSupport::PointerEvents);
    view.startTabletEventHandler(nullptr, nullptr);
    WinPointerEventHandler* pointer = view.pointerHandler();
    ASSERT_TRUE(pointer);
    ASSERT_TRUE(view.gestureHandler());
    view.startTabletEventHandler(nullptr, nullptr);
    // The address is compared, so a second start must keep the very same object and with it any
    // stroke state it holds.
    EXPECT_EQ(view.pointerHandler(), pointer);
    EXPECT_TRUE(view.gestureHandler());
    // A handler made after the interval was set starts at 0 until set again.
    view.stopTabletEventHandler();
    EXPECT_FALSE(view.pointerHandler());
    EXPECT_FALSE(view.gestureHandler());
    view.setStabilisation(20);
    view.startTabletEventHandler(nullptr, nullptr);
    // The view passes an interval only to the handler that is running and does not keep it for the
    // next one. Code that restarts the back-end has to set the interval again.
    EXPECT_EQ(view.pointerHandler()->stabilisation(), 0);
    view.setStabilisation(20);
    EXPECT_EQ(view.pointerHandler()->stabilisation(), 20);
}

TEST_F(BackEndFixture, NoDriverLeavesOnlyTheGestureHandler) {
    setSupport(TabletDriverSupport::PointerEvents);
    view.startTabletEventHandler(nullptr, nullptr);
    setSupport(TabletDriverSupport::None);
    // Only the lines of the second start are of interest, so the text logged so far is cleared.
    log.text.str("");
    view.startTabletEventHandler(nullptr, nullptr);
    // Starting with no driver chosen also has to end the pointer handler from the first start,
    // which is why a stop line is expected in the log.
    EXPECT_FALSE(view.pointerHandler());
    EXPECT_FALSE(view.wintabHandler());
    EXPECT_TRUE(view.gestureHandler());
    std::string text = log.text.str();
    EXPECT_NE(text.find("BaseTabletWidget::startTabletEventHandler() 0 3"), std::string::npos) << text;
    EXPECT_NE(text.find("BaseTabletWidget::stopTabletEventHandler() "), std::string::npos) << text;
}

TEST(Gestures, ZoomPanAndRotateAreClaimedOthersAreNot) {
    OutCapture log;
    PenView view;
    WinGestureEventHandler handler(nullptr, nullptr, &view);
    auto device = QPointingDevice::primaryPointingDevice();
    struct Case {
        Qt::NativeGestureType type;
        bool claimed;
    };
    for (Case c :
         {Case{Qt::ZoomNativeGesture, true}, Case{Qt::PanNativeGesture, true}, Case{Qt::RotateNativeGesture, true},
          Case{Qt::SmartZoomNativeGesture, false}, Case{Qt::SwipeNativeGesture, false}}) {
        QNativeGestureEvent e(c.type, device, 2, QPointF(), QPointF(), QPointF(), 1.0, QPointF());
        // A false result leaves the gesture to whoever handles it next, and the unclaimed kinds
        // are logged under GID_OTHER.
        EXPECT_EQ(handler.handleGestureEvent(e), c.claimed) << int(c.type);
    }
    EXPECT_NE(log.text.str().find("GID_OTHER"), std::string::npos);
}

TEST(TabletOverrideFilter, SlidersOnlyWatchesSlidersTheOtherAnyObject) {
    QPushButton button;
    QSlider slider;
    QTabletOverrideEventFilter slidersOnly(true), any(false);
    QEnterEvent enter{QPointF(), QPointF(), QPointF()};
    QEvent leave(QEvent::Leave);
    // The filter returns false in either mode, so it never swallows the event; what it noticed
    // shows only in pointerInside().
    EXPECT_FALSE(slidersOnly.eventFilter(&button, &enter));
    EXPECT_FALSE(slidersOnly.pointerInside());
    EXPECT_FALSE(any.eventFilter(&button, &enter));
    EXPECT_TRUE(any.pointerInside());
    slidersOnly.eventFilter(&slider, &enter);
    EXPECT_TRUE(slidersOnly.pointerInside());
    slidersOnly.eventFilter(&slider, &leave);
    any.eventFilter(&button, &leave);
    EXPECT_FALSE(slidersOnly.pointerInside());
    EXPECT_FALSE(any.pointerInside());
    // Installed, it lets the events through.
    button.installEventFilter(&any);
    // sendEvent delivers at once through the installed filter, so the state can be read on the
    // next line.
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(any.pointerInside());
}

TEST(MouseRules, WhichBackEndOwnsTheQtMouse) {
    struct Case {
        int support;
        bool proximity, isMove;
        float pressure;
        bool ignored;
    };
    // In these rows support 0 never ignores the mouse, while 3 and 5 ignore it whatever the pen
    // does. Support 1 depends on the pen: away from the tablet the mouse is used, near it the
    // mouse is ignored, except for a move with no pressure, which is a hover.
    const Case cases[] = {
        {0, false, false, 0, false}, {0, true, false, 0.5f, false}, {1, false, false, 0, false},
        {1, true, false, 0, true},   {1, true, true, 0, false},     {1, true, true, 0.5f, true},
        {3, false, true, 0, true},   {5, false, false, 0, true},    {5, false, true, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBaseGLWidget::ignoresMouseEvent(c.support, c.proximity, c.isMove, c.pressure), c.ignored)
            << c.support << " " << c.proximity << " " << c.isMove << " " << c.pressure;
}

// A real GL view window, its pen-level handlers recorded.
struct ViewBase : QBaseGLWidget {
    ViewBase() : QBaseGLWidget(nullptr, nullptr, nullptr, nullptr) {}
    void resetUISettings() override {}
    void loadUISettings() override {}
    void saveUISettings() override {}
    // Nothing is drawn; the counter lets a test tell how many frames passed.
    void paintGL() override { ++frames; }
    int frames = 0;
};
using GLView = Recorder<ViewBase>;

struct ViewFixture : ::testing::Test {
    // The set-up is done here and not in a constructor because a fatal assertion has to return
    // from a void function. If it fails, the test body is skipped.
    void SetUp() override {
        view.setGeometry(50, 50, 200, 150);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    }
    FakeApplication app;
    OutCapture log;
    GLView view;
};

TEST_F(ViewFixture, QtMouseFillsTheInputStateWithoutAPenDriver) {
    app.memoryPreferences().setTabletDriverSupport(TabletDriverSupport::None);
    // The input state holds device pixels while Qt's mouse events use logical ones. At a ratio of
    // 2 the press at (10, 15) is expected at (20, 30).
    double r = view.screen()->devicePixelRatio();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 15));
    ASSERT_EQ(view.count("press"), 1);
    EXPECT_EQ(view.events.back().position, G3D::Vector2(10 * r, 15 * r));
    EXPECT_EQ(view.input()->pressMousePos(), G3D::Vector2(10 * r, 15 * r));
    EXPECT_EQ(view.events.back().pressure, 1.0f);
    EXPECT_TRUE(view.events.back().left);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(12, 15));
    ASSERT_EQ(view.count("release"), 1);
    // The state is updated before the handler is called, so the release already sees no pressure
    // and no left button.
    EXPECT_EQ(view.events.back().pressure, 0.0f);
    EXPECT_FALSE(view.events.back().left);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(12, 15));
    EXPECT_EQ(view.count("double"), 1);
}

TEST_F(ViewFixture, WithQtTabletEventsAndThePenNearTheMouseIsIgnored) {
    app.memoryPreferences().setTabletDriverSupport(TabletDriverSupport::QtTabletEvents);
    view.setTabletInProximity(true);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 15));
    EXPECT_EQ(view.count("press"), 0);
    // A hover with no pressure in the state still moves.
    int moves = view.count("move");
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event is built by hand so that its position and its lack of buttons are exact, and
    // sendEvent handles it before the count is read.
    QCoreApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.count("move"), moves + 1);
    // Pressure in the state means that the pen is drawing, so the same move is now ignored and the
    // count stays where it was.
    view.setTabletPressure(0.5f);
    QCoreApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.count("move"), moves + 1);
}

TEST_F(ViewFixture, PenBackEndsTakeTheQtMouseAsTheirMouseInput) {
    for (TabletDriverSupport support : {TabletDriverSupport::WinTabEvents, TabletDriverSupport::PointerEvents}) {
        app.memoryPreferences().setTabletDriverSupport(support);
        // Stopping first makes the start build the back-end for this round's preference and not
        // keep the one from the round before.
        view.stopTabletEventHandler();
        view.startTabletEventHandler(nullptr, &view);
        // The counts are taken over the whole list, so each round starts with an empty one to
        // expect exactly one press and one release.
        view.events.clear();
        QTest::mousePress(&view, Qt::RightButton, {}, QPoint(30, 40));
        EXPECT_EQ(view.count("press"), 1) << int(support);
        EXPECT_TRUE(view.input()->mouseRight());
        QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(30, 40));
        EXPECT_EQ(view.count("release"), 1) << int(support);
        EXPECT_FALSE(view.input()->mouseRight());
    }
    // Without a back-end running, the pointer preference leaves the mouse alone.
    view.stopTabletEventHandler();
    view.events.clear();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(view.count("press"), 0);
}

// Pen samples posted faster than frames are drawn all reach the view, in
// order, whether every move is delivered or the stabilisation holds them.
class QueuedSamples : public ViewFixture, public ::testing::WithParamInterface<int> {};

TEST_P(QueuedSamples, AThousandTabletEventsBetweenTwoFramesAllArriveInOrder) {
    app.memoryPreferences().setTabletDriverSupport(TabletDriverSupport::PointerEvents);
    view.startTabletEventHandler(nullptr, &view);
    ASSERT_TRUE(view.pointerHandler());
    view.setStabilisation(GetParam());
    auto pen = stylus(true, QPointingDevice::PointerType::Pen);
    double r = view.devicePixelRatio();

    int framesBefore = view.frames;
    view.paintGL();
    // One press, 998 moves and one release must come to 1000 samples: the moves arrive through the
    // history and the two ends as current positions.
    const int n = 1000;
    std::vector<G3D::Vector2> sent;
    for (int i = 0; i < n; ++i) {
        QEvent::Type type = i == 0 ? QEvent::TabletPress : i == n - 1 ? QEvent::TabletRelease : QEvent::TabletMove;
        // Steps of 0.125 are exact in binary, and y runs through seven values, so neighbouring
        // samples differ and one that is lost or out of place shows in the comparison.
        QPointF p(10 + i * 0.125, 20 + (i % 7));
        sent.emplace_back(float(p.x() * r), float(p.y() * r));
        // Posting only queues the event, and Qt then owns and deletes it, so it has to be on the
        // heap. The pen must live until the queue has been delivered.
        QCoreApplication::postEvent(&view, new QTabletEvent(tabletEvent(type, pen.get(), p, 0.5)));
    }
    EXPECT_EQ(view.samples.size(), 0u);
    QCoreApplication::sendPostedEvents(&view);
    view.paintGL();
    EXPECT_EQ(view.frames, framesBefore + 2);
    ASSERT_EQ(view.samples.size(), sent.size());
    EXPECT_EQ(view.samples, sent);
    EXPECT_EQ(view.count("press"), 1);
    EXPECT_EQ(view.count("release"), 1);
    // Only without stabilisation is each move delivered by itself. With an interval the number of
    // moves depends on timing, so just the samples are compared.
    if (GetParam() == 0) {
        EXPECT_EQ(view.count("move"), n - 2);
    }
}

// With 0 each move passes. With 60000 the moves are held for longer than the test should take, so
// their samples reach the view with the release.
INSTANTIATE_TEST_SUITE_P(Stabilisation, QueuedSamples, ::testing::Values(0, 60000));

} // namespace

namespace {

// A Wintab back-end on a bare pen view of 100 x 100 device pixels at the
// screen's origin, packets mapped one to one.
struct WintabFixture : ::testing::Test {
    OutCapture log;
    PenView view;
    WinTabEventHandler handler{nullptr, nullptr, &view, 0};
    WintabMapping mapping;
    QSize viewPixels{100, 100};

    // The upper 16 bits of the buttons say what changed: 0 for nothing, 1 for a button let go and
    // 2 for one pressed. The lower bits hold the button number, here 0.
    static WintabPacket packet(int x, int y, unsigned pressure, unsigned change = 0, unsigned cursor = 1) {
        WintabPacket p;
        p.x = x;
        p.y = y;
        p.pressure = pressure;
        p.buttons = change << 16;
        p.cursor = cursor;
        return p;
    }
    // A batch with packets must be reported as handled; an empty one, tested separately, is not.
    void batch(const std::vector<WintabPacket>& packets) {
        EXPECT_TRUE(handler.handlePackets(packets, mapping, QPointF(0, 0), viewPixels));
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (const PenEvent& e : view.events) k.push_back(e.kind);
        return k;
    }
};

TEST_F(WintabFixture, ADownInABatchGivesOnePressAndNoMoveFromThatBatch) {
    // The press takes the position of the packet that has the button change. The two packets after
    // it bring no move of their own in this batch.
    batch({packet(10, 10, 500, 2), packet(12, 10, 520), packet(14, 10, 540)});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"press"}));
    EXPECT_EQ(view.events[0].position, G3D::Vector2(10, 10));
    EXPECT_TRUE(handler.penDown());
    batch({packet(16, 10, 560), packet(18, 10, 580)});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"press", "move"}));
    // The batch's state is its first moving packet.
    EXPECT_EQ(view.events[1].position, G3D::Vector2(16, 10));
    // The change value 1 together with zero pressure ends the stroke.
    batch({packet(18, 10, 0, 1)});
    EXPECT_EQ(kinds().back(), "release");
    EXPECT_FALSE(handler.penDown());
    EXPECT_FALSE(handler.handlePackets({}, mapping, QPointF(), viewPixels));
}

TEST_F(WintabFixture, WithTheHistoryOnEveryMovingPacketIsQueuedInOrder) {
    handler.setUseHistory(true);
    batch({packet(10, 10, 500, 2)});
    // Four packets give a single move call. The last one repeats the position before it and is
    // dropped, so three samples follow the one from the press.
    batch({packet(11, 10, 500), packet(12, 11, 510), packet(13, 12, 520), packet(13, 12, 520)});
    ASSERT_EQ(view.count("move"), 1);
    const std::vector<G3D::Vector2> expected = {{10, 10}, {11, 10}, {12, 11}, {13, 12}};
    EXPECT_EQ(view.samples, expected); // the press, then the batch (the repeat is no sample)
}

TEST_F(WintabFixture, DownOutsideTheViewIsIgnored) {
    // The view covers 0 to 99 on both axes, so -1 and 100 lie just outside. The corner (99, 99)
    // below is the last point that still counts.
    for (auto [x, y] : {std::pair{-1, 10}, std::pair{10, -1}, std::pair{100, 10}, std::pair{10, 100}}) {
        batch({packet(x, y, 500, 2)});
        EXPECT_FALSE(handler.penDown()) << x << " " << y;
        // The button is let go after each try, so the next one starts with the pen up.
        batch({packet(x, y, 0, 1)});
    }
    EXPECT_EQ(view.count("press"), 0);
    batch({packet(99, 99, 500, 2)});
    EXPECT_TRUE(handler.penDown());
}

TEST_F(WintabFixture, PressureAloneStartsAndEndsAStroke) {
    // There is no button change in this packet: going from no pressure to 300 is enough for a
    // press, and falling back to 0 for a release.
    batch({packet(20, 20, 300)});
    EXPECT_TRUE(handler.penDown());
    batch({packet(20, 20, 0)});
    EXPECT_FALSE(handler.penDown());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"press", "release"}));
}

TEST_F(WintabFixture, CursorAfterAProximityChangeSelectsTheEraserOrThePen) {
    // Coming into range arms one check of the cursor. The next batch uses it up, so cursor 2
    // selects type 1, the change to cursor 1 without a new approach does nothing, and after the
    // second approach it selects type 0.
    handler.handleProximity(true);
    batch({packet(20, 20, 0, 0, 2)});
    batch({packet(21, 20, 0, 0, 1)}); // no proximity change: no switch
    handler.handleProximity(true);
    batch({packet(22, 20, 0, 0, 1)});
    EXPECT_EQ(view.stylus, (std::vector<int>{1, 0}));
}

TEST_F(WintabFixture, LeavingProximityWhileDownReleasesAndTheMouseReturns) {
    batch({packet(20, 20, 300, 2)});
    // No proximity message came before; the pen's packets alone are enough to hold the mouse back.
    handler.handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonDown, 5, 5, 0);
    EXPECT_EQ(view.count("press"), 1); // the pen is near: the mouse waits
    // A pen lifted out of range may send no further packet, so the stroke has to end here or the
    // view would stay pressed.
    handler.handleProximity(false);
    EXPECT_EQ(view.count("release"), 1);
    EXPECT_FALSE(handler.penDown());
    // The last argument is the button, where 1 is the right one. The press count rises to 2, so
    // the mouse works again.
    handler.handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonDown, 5, 5, 1);
    EXPECT_EQ(view.count("press"), 2);
    EXPECT_TRUE(view.input()->mouseRight());
}

TEST(WintabMappingRules, ModesMapRawPositionsOntoTheScreen) {
    WintabMapping m;
    m.scaleX = 0.5;
    m.scaleY = 0.25;
    m.originX = 10;
    m.originY = 20;
    // In the mode a new mapping starts with, the raw position is scaled and then shifted: 100 *
    // 0.5 + 10 = 60 and 100 * 0.25 + 20 = 45.
    EXPECT_EQ(m.screenPosition(100, 100), QPointF(60, 45));
    m.mode = 1;
    m.inExtX = 1000;
    m.inExtY = 500;
    m.sysExtX = 1920;
    m.sysExtY = 1080;
    m.sysOrgX = -1920;
    m.sysOrgY = 0;
    // In mode 1 the position is a share of the input extent laid over the system extent: 500 /
    // 1000 * 1920 - 1920 = -960 and 250 / 500 * 1080 = 540. A negative origin is a screen to the
    // left of the main one.
    EXPECT_EQ(m.screenPosition(500, 250), QPointF(-960, 540));
    // A context without input extent maps to its origin, never divides by zero.
    m.inExtX = 0;
    // One missing extent is enough to give the origin on both axes: y is 0 here and not 540,
    // although its own extent is still set.
    EXPECT_EQ(m.screenPosition(500, 250), QPointF(-1920, 0));
}

} // namespace
