// The development probe's widget map, as the end-to-end driver reads it: a
// dialog that closes leaves the map at once, even when the work it starts
// keeps the event loop from running; a view that never stops resizing does
// not keep the map from being written, and its layout is judged once it stops.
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listsButton(mapLines(probe), "probeOkButton"); }, 60000))
        << "the shown dialog is in the map";

    // Closed, then busy: no events run before the map is read.
    dialog.hide();
    EXPECT_FALSE(listsButton(mapLines(probe), "probeOkButton"));
    qunsetenv("QUILL_PROBE_FILE");
}

TEST(DevelopmentProbeTest, AViewThatKeepsResizingDoesNotKeepTheMapFromBeingWritten) {
    quilltest::TempDir dir{"quill-probe"};
    const QString probe = QString::fromStdString(dir.path()) + "/probe";
    qputenv("QUILL_PROBE_FILE", probe.toUtf8());
    DevelopmentProbe::install();

    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("probeBusyOkButton");
    auto* view = new QWidget(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    // Changes closer together than the probe's pause, for as long as the
    // test looks: as a slow machine's views catching up.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, view, [view] { view->resize(view->width() == 100 ? 101 : 100, 50); });
    again.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listsButton(mapLines(probe), "probeBusyOkButton"); }, 20000))
        << "the map was written while the view kept resizing";
    // The layout is judged only once the changes pause.
    QFile::remove(probe + ".layout");
    QTest::qWait(1500);
    EXPECT_FALSE(QFile::exists(probe + ".layout"));
    again.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(probe + ".layout"); }, 20000));
    qunsetenv("QUILL_PROBE_FILE");
}

} // namespace
