// What the layer list runs as commands: a layer dragged with the real pointer
// onto a group, several layers dropped below a row, clicks with and without
// modifiers, and flags flipped by dragging across rows; each undoes to the
// state before.
#include "CommandHarness.h"
#include "LayerListFixture.h"
#include "PointerMove.h"
#include <QProcess>
#include <QStandardPaths>

using commandtest::canvasState;
using commandtest::layerTree;
using commandtest::nameOf;
using commandtest::sameRecord;

namespace {

using Tree = std::vector<std::string>;

// The tree with the row of `label` taken out and put back after the row
// `after` (as written, indent included), at `indent`.
Tree moved(Tree tree, const std::string& label, const std::string& after, int indent) {
    const auto at = std::find_if(tree.begin(), tree.end(), [&](const std::string& row) {
        return row.substr(row.find_first_not_of(' ')) == label;
    });
    tree.erase(at);
    tree.insert(std::find(tree.begin(), tree.end(), after) + 1, std::string(size_t(indent), ' ') + label);
    return tree;
}

} // namespace

// The pointer is moved by the X server itself (xdotool), so the drag runs
// through Qt's own drag loop from the press to the drop. The suite's name
// gives it an X server of its own (tests/support/display-run.sh).
using LayerListPointerTest = LayerListTest;

TEST_F(LayerListPointerTest, DraggingALayerOntoAGroupMovesItInAndUndoes) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is installed by scripts/install-deps.sh";
    const std::string before = canvasState(*panel);
    const Tree tree = layerTree(*canvas());

    const QPoint from = list->mapToGlobal(at("Rough", Element::Label));
    const QPoint onto = list->mapToGlobal(at("Crowd", Element::Label) + QPoint(0, 5));
    auto xy = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList script{"mousemove", "--sync"};
    script << xy(from) << "mousedown"
           << "1"
           << "sleep"
           << "0.3"
           << "mousemove" << xy(from + QPoint(0, 12)) << "sleep"
           << "0.3"
           << "mousemove" << xy(onto - QPoint(0, 30)) << "sleep"
           << "0.3"
           << "mousemove" << xy(onto) << "sleep"
           << "0.5"
           << "mouseup"
           << "1";
    QProcess pointer;
    pointer.start(xdotool, script);
    ASSERT_TRUE(pointer.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pointer.state() == QProcess::NotRunning && !workspace.undoQueue().empty(); }, 15000));
    ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();

    ASSERT_EQ(workspace.undoQueue().size(), 1u) << "the drop is one command; the press selected nothing";
    EXPECT_EQ(nameOf(*workspace.undoQueue().back()), "Reorder Layers");
    EXPECT_EQ(layerTree(*canvas()), moved(tree, "Rough", "  Crowd", 4)) << "the first member of the group";
    EXPECT_EQ(palette->dropTargetLayerUuid, uuid("Crowd"));
    EXPECT_FALSE(list->dropOverlay()->isVisible());

    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*panel)));
}

// The selection's two layers dropped on the lower half of a plain row land
// right after it, keeping their order; layers of another panel in the same
// payload are left where they are.
TEST_F(LayerListTest, SeveralLayersDroppedBelowARowKeepTheirOrder) {
    const std::string before = canvasState(*panel);
    const Tree tree = layerTree(*canvas());
    QMimeData data;
    data.setData(LayersDragPayload::mimeType, QByteArray::fromStdString(LayersDragPayload::write({
                                                  {panel->uuid(), uuid("Villain"), true},
                                                  {other->uuid(), uuid("Ink"), true},
                                                  {panel->uuid(), uuid("Hero"), true},
                                              })));
    list->scrollBar()->setValue(300);
    const QPoint below = at("Sky", Element::Label) + QPoint(0, 12);
    QDragEnterEvent enter(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    QDragMoveEvent move(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    EXPECT_TRUE(palette->dropAfter);
    EXPECT_FALSE(palette->dropIntoGroup);
    QDropEvent drop(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &drop);

    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_EQ(layerTree(*canvas()), moved(moved(tree, "Villain", "  Sky", 2), "Hero", "  Sky", 2));
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*panel)));
}

// Start: Hero current, Hero and Villain selected.
TEST_F(LayerListTest, ClicksSelectThroughOneUndoableCommand) {
    struct Click {
        const char* label;
        bool shift, control;
        std::vector<std::string> selection; // empty: no command runs
        const char* current;
    } clicks[] = {
        {"Ink", false, false, {"Ink"}, "Ink"},
        {"Hero", false, false, {"Hero"}, "Hero"},
        {"Crowd 1", true, false, {"Crowd", "Crowd 1", "Hero", "Hero Shadow", "Villain"}, "Hero"},
        {"Rough", true, false, {"Characters", "Guide", "Hero", "Ink", "Notes", "Rough", "Villain"}, "Hero"},
        {"Villain", false, true, {"Hero"}, "Hero"},
        {"Ink", false, true, {"Hero", "Ink", "Villain"}, "Hero"},
        {"Hero", false, true, {}, "Hero"},
    };
    const std::string before = canvasState(*panel);
    const auto rows = quilltest::LayerTree::shownRows();
    for (const Click& c : clicks) {
        app.shift = c.shift;
        app.control = c.control;
        // The row well inside the list.
        const int row = int(std::find(rows.begin(), rows.end(), c.label) - rows.begin());
        list->scrollBar()->setValue(std::max(0, row * 40 - 200));
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at(c.label, Element::Label));
        EXPECT_EQ(workspace.undoQueue().size(), c.selection.empty() ? 0u : 1u) << c.label;
        if (!c.selection.empty()) {
            EXPECT_EQ(selection(), c.selection) << c.label;
        }
        EXPECT_EQ(currentLabel(), c.current) << c.label;
        if (!workspace.undoQueue().empty()) workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, canvasState(*panel))) << c.label;
        workspace.undoQueue().clear();
        workspace.redoQueue().clear();
    }
    app.shift = app.control = false;

    // Without a selection a plain click on the current layer runs nothing,
    // and without a current layer a Shift-click runs nothing either.
    canvas()->currentSelectedtLayerUuids().clear();
    list->scrollBar()->setValue(0);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at("Hero", Element::Label));
    EXPECT_TRUE(workspace.undoQueue().empty());
    canvas()->setCurrentLayer(std::string(), true);
    app.shift = true;
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at("Ink", Element::Label));
    app.shift = false;
    EXPECT_TRUE(workspace.undoQueue().empty());
}

// A right-click makes an unselected layer the only selected one before the
// menu opens; on a selected layer it keeps the selection for the menu.
TEST_F(LayerListTest, RightClickSelectsOnlyAnUnselectedLayer) {
    struct Case {
        const char* label;
        std::vector<std::string> selection;
        size_t commands;
    } cases[] = {{"Villain", {"Hero", "Villain"}, 0}, {"Ink", {"Ink"}, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        QTimer::singleShot(100, [&] {
            seen = selection();
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        });
        list->setContextMenuRequested(at(c.label, Element::Label));
        EXPECT_EQ(seen, c.selection) << c.label << ": what the open menu acts on";
        EXPECT_EQ(workspace.undoQueue().size(), c.commands) << c.label;
    }
}

// One press on an eye dragged down over two more rows flips all three at
// once and records them as one command; undo gives each its own flag back.
TEST_F(LayerListTest, FlagsFlippedAcrossRowsAreOneCommand) {
    const std::string before = canvasState(*panel);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, at("Rough", Element::Visibility));
    EXPECT_FALSE(layer("Rough")->visible()) << "flipped on the press, before any command";
    quilltest::mouseMove(list, at("Guide", Element::Visibility));
    quilltest::mouseMove(list, at("Guide", Element::Visibility) + QPoint(0, 5));
    quilltest::mouseMove(list, at("Notes", Element::Visibility));
    quilltest::mouseMove(list, at("Rough", Element::Visibility)) /* flipped once per press */;
    quilltest::mouseMove(list, at("Notes", Element::Lock)) /* another part: no flip */;
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, at("Notes", Element::Lock));
    EXPECT_FALSE(layer("Rough")->visible());
    EXPECT_FALSE(layer("Guide")->visible());
    EXPECT_TRUE(layer("Notes")->visible()) << "it was hidden";
    EXPECT_TRUE(layer("Notes")->editable());
    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_EQ(nameOf(*workspace.undoQueue().back()), "Change Layers Visibility");
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*panel)));

    // The stage layer's lock is not pressed.
    workspace.undoQueue().clear();
    workspace.redoQueue().clear();
    list->scrollBar()->setValue(list->scrollBar()->maximum());
    const QPoint stageLock =
        DrawSkiaCanvasLayers::lockRect().center() + QPoint(0, 26 * 40 - list->scrollBar()->value());
    const bool editable = canvas()->getStageLayer()->editable();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, stageLock);
    EXPECT_EQ(canvas()->getStageLayer()->editable(), editable);
    EXPECT_TRUE(workspace.undoQueue().empty());
    list->scrollBar()->setValue(0);

    // The arrow folds a group, and its undo opens it again.
    const int rows = list->scrollBar()->maximum();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at("Crowd", Element::Expand));
    EXPECT_FALSE(layer("Crowd")->groupExpand());
    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_EQ(nameOf(*workspace.undoQueue().back()), "Change Group Layers Expand");
    workspace.undoCommand();
    EXPECT_TRUE(layer("Crowd")->groupExpand());
    palette->updateUI();
    EXPECT_EQ(list->scrollBar()->maximum(), rows);
}
