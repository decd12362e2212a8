// The program ends cleanly on the signals a session or terminal sends.
#include "QQuitSignalNotifier.h"
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

TEST(QQuitSignalNotifier, TerminationSignalsArriveOnTheEventLoop) {
    QQuitSignalNotifier notifier;
    ASSERT_TRUE(notifier.isValid());
    // One per process: a second one stays idle.
    QQuitSignalNotifier second;
    EXPECT_FALSE(second.isValid());
    QSignalSpy spy(&notifier, &QQuitSignalNotifier::quitRequested);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        spy.clear();
        ASSERT_EQ(std::raise(s), 0);
        ASSERT_TRUE(spy.wait(60000)) << s;
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), s);
    }
}
