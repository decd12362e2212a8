// The development probe's widget map, as the end-to-end driver reads it: a
// dialog that closes leaves the map at once, even when the work it starts
// keeps the event loop from running.
#include "DevelopmentProbe.h"
#include "TempDir.h"
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList mapLines(const QString& probe) {
    QFile file(probe + ".widgets");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool listsButton(const QStringList& lines, const QString& name) {
    for (const QString& line : lines)
        if (line.startsWith(name + '\t')) return true;
    return false;
}

TEST(DevelopmentProbeTest, AClosedDialogLeavesTheWidgetMapBeforeTheEventLoopRunsAgain) {
    quilltest::TempDir dir{"quill-probe"};
    const QString probe = QString::fromStdString(dir.path()) + "/probe";
    qputenv("QUILL_PROBE_FILE", probe.toUtf8());
    DevelopmentProbe::install();

    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("probeOkButton");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listsButton(mapLines(probe), "probeOkButton"); }, 3000))
        << "the shown dialog is in the map";

    // Closed, then busy: no events run before the map is read.
    dialog.hide();
    EXPECT_FALSE(listsButton(mapLines(probe), "probeOkButton"));
    qunsetenv("QUILL_PROBE_FILE");
}

// A palette updates itself a moment (200 ms) after what asks for it: the
// map the probe writes after a change already shows that update, never the
// state before it.
TEST(DevelopmentProbeTest, TheMapWaitsForTheDelayedUpdatesAChangeAsksFor) {
    quilltest::TempDir dir{"quill-probe"};
    const QString probe = QString::fromStdString(dir.path()) + "/probe";
    qputenv("QUILL_PROBE_FILE", probe.toUtf8());
    DevelopmentProbe::install();

    QWidget window;
    window.resize(300, 100);
    auto* button = new QPushButton("Before", &window);
    button->setObjectName("probeDelayedButton");
    button->setGeometry(10, 10, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto shown = [&] {
        for (const QString& line : mapLines(probe))
            if (line.startsWith("probeDelayedButton\t"))
                return line.section('\t', 4, 4) + " " + line.section('\t', 6, 6);
        return QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == "80 Before"; }, 3000));

    // Wider at once; its text follows 200 ms later, as a delayed update does.
    button->resize(120, 30);
    QTimer::singleShot(200, button, [button] { button->setText("After"); });
    QString first;
    QTest::qWaitFor(
        [&] {
            first = shown();
            return first != "80 Before";
        },
        3000);
    EXPECT_EQ(first.toStdString(), "120 After");
    qunsetenv("QUILL_PROBE_FILE");
}

} // namespace
