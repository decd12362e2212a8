// The development probe's widget map, as the end-to-end driver reads it: a
// dialog that closes leaves the map at once, even when the work it starts
// keeps the event loop from running; a view that never stops resizing does
// not keep the map from being written, and its layout is judged once it stops;
// a tree's rows are in the map where they show, and follow what it shows;
// the map names Qt's focus window, and X's focus events are logged.
#include "DevelopmentProbe.h"
#include "TempDir.h"
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTest>
#include <QTimer>
#include <QWindow>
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

// The rows the map lists for trees: text, place and whether chosen.
struct MapRow {
    QString text;
    QRect place;
    bool chosen;
};

std::vector<MapRow> mapRows(const QString& probe) {
    std::vector<MapRow> rows;
    for (const QString& line : mapLines(probe)) {
        const QStringList p = line.split('\t');
        if (!line.startsWith("row:") || p.size() < 8) continue;
        rows.push_back({p[6], QRect(p[2].toInt(), p[3].toInt(), p[4].toInt(), p[5].toInt()), p[7] == "checked"});
    }
    return rows;
}

TEST(DevelopmentProbeTest, ATreesRowsAreListedWhereTheyShowAndFollowWhatItShows) {
    quilltest::TempDir dir{"quill-probe"};
    const QString probe = QString::fromStdString(dir.path()) + "/probe";
    qputenv("QUILL_PROBE_FILE", probe.toUtf8());
    DevelopmentProbe::install();

    QStandardItemModel model;
    auto* library = new QStandardItem("Library");
    for (const char* text : {"harbour", "cube"}) library->appendRow(new QStandardItem(text));
    model.appendRow(library);
    QTreeView tree;
    tree.setModel(&model);
    tree.expandAll();
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, 60000));
    tree.selectionModel()->select(model.index(0, 0, library->index()), QItemSelectionModel::ClearAndSelect);

    auto texts = [&] {
        QStringList out;
        for (const MapRow& row : mapRows(probe)) out << row.text;
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return texts() == QStringList({"Library", "harbour", "cube"});
        },
        20000))
        << texts().join(", ").toStdString();
    const std::vector<MapRow> rows = mapRows(probe);
    for (int i = 0; i < 3; ++i) {
        const QModelIndex index = i == 0 ? library->index() : model.index(i - 1, 0, library->index());
        const QRect shown = tree.visualRect(index);
        SCOPED_TRACE(rows[size_t(i)].text.toStdString());
        EXPECT_EQ(rows[size_t(i)].place, QRect(tree.viewport()->mapToGlobal(shown.topLeft()), shown.size()));
        EXPECT_EQ(rows[size_t(i)].chosen, i == 1);
    }

    // Rows gone from the model, as a filter takes them: nothing else in the
    // window moves or changes size, and the map follows all the same.
    library->removeRow(0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return texts() == QStringList({"Library", "cube"});
        },
        20000))
        << texts().join(", ").toStdString();
    // A collapsed row's children are not shown.
    tree.collapseAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts() == QStringList({"Library"}); }, 20000))
        << texts().join(", ").toStdString();
    qunsetenv("QUILL_PROBE_FILE");
}

// The map's "focus:" line, or an empty text when there is none.
QString focusLine(const QString& probe) {
    for (const QString& line : mapLines(probe))
        if (line.startsWith("focus:")) return line;
    return {};
}

TEST(DevelopmentProbeTest, TheMapNamesQtsFocusWindowAndFollowsItAndXsFocusEventsAreLogged) {
    quilltest::TempDir dir{"quill-probe"};
    const QString probe = QString::fromStdString(dir.path()) + "/probe";
    qputenv("QUILL_PROBE_FILE", probe.toUtf8());
    DevelopmentProbe::install();

    QWindow first, second;
    first.setObjectName("probeFocusFirst");
    second.setObjectName("probeFocusSecond");
    first.setGeometry(20, 20, 120, 90);
    second.setGeometry(200, 20, 130, 70);
    for (QWindow* w : {&first, &second}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 60000));
    }
    for (QWindow* w : {&first, &second}) {
        w->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w; }, 60000));
        // Nothing else changes on screen: the focus change alone writes the map.
        const QString expected = "focus:" + w->objectName() + "\tQFocusWindow\t";
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusLine(probe).startsWith(expected); }, 20000))
            << "the map's focus line is " << focusLine(probe).toStdString() << ", not " << expected.toStdString();
        EXPECT_TRUE(focusLine(probe).contains(QString("\t%1\t%2\t").arg(w->width()).arg(w->height())))
            << focusLine(probe).toStdString();
    }
    // X's FocusIn for each, with the window's id.
    QFile log(probe + ".focus");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    for (QWindow* w : {&first, &second})
        EXPECT_TRUE(text.contains(QString(" in 0x%1 ").arg(quintptr(w->winId()), 0, 16)))
            << "no FocusIn for " << w->objectName().toStdString() << " in " << text.toStdString();
    qunsetenv("QUILL_PROBE_FILE");
}

} // namespace
