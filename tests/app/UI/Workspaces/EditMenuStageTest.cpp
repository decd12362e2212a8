// The Edit menu in the stage view: Copy Special offers its entries only for
// a selected entry, copied attributes paste onto the selected entry, and
// Paste Special > To Selected Panels... asks for one object and pastes onto
// it in every selected panel as one undoable step, marking only the panels
// it changed.
#include "Command.h"
#include "G3D/BinaryOutput.h"
#include "MenuTestSupport.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "UI/Dialogs/QStageObjectPasteAttributesDialog.h"
#include "UI/Workspaces/QWorkspaceEditMenu.h"
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// Writes the whole stage through streamOut and returns the bytes as one string, so two states of a
// stage compare with a single ==. Tests take it before an action and again after the undo:
// whatever streamOut writes and the undo does not give back shows as a difference.
std::string record(Stage& stage) {
    G3D::BinaryOutput o;
    std::string ignored;
    stage.streamOut(o, ignored);
    // The length is passed explicitly because binary output may hold zero bytes, at which a
    // constructor taking a plain char pointer would stop.
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

// Sets the intensity, adds the light under the root and hands back the shared pointer, so a caller
// can still change the light that is now in the stage. Tests find it again by label, so a label
// should occur once in a stage.
std::shared_ptr<StageEntryLight> light(Stage& stage, const std::string& label, float intensity) {
    auto l = std::make_shared<StageEntryLight>(label);
    l->setLightIntensity(intensity);
    stage.addEntryToRoot(l);
    return l;
}

// Holds the workspace and the panels in a fixed order; the index i of stage(), select() and
// value() is a place in that vector. The vector starts empty, so a test calls threePanels() before
// it uses any of them.
struct EditMenuStageTest : ::testing::Test {
    // The clipboard belongs to the process, not to the fixture. A payload left by an earlier test
    // would change whether Paste is enabled and what it pastes.
    EditMenuStageTest() { QGuiApplication::clipboard()->clear(); }
    QWorkspaceEditMenu& edit() { return w.menu<QWorkspaceEditMenu>(MenuId::Edit); }
    bool click(const QStringList& path) { return MenuWorkspace::click(&edit(), path); }
    // Three saved panels, all selected, each stage holding a light "Lamp";
    // the first also holds "Source" (bright, red, square) and the second
    // "Extra". The first is current in the stage view.
    void threePanels() {
        // A failed ASSERT leaves just this function, which must return void for the macro to
        // compile; the calling test goes on after it.
        ASSERT_TRUE(w.newProject());
        // The panel that came with the new project becomes panels[0]; the loop adds the other two
        // behind it.
        panels.push_back(w.workspace->panel());
        for (const char* name : {"Second", "Third"}) {
            auto p = std::make_shared<Panel>(name, 64, 48, w.app.project()->defaults());
            ASSERT_TRUE(w.workspace->addPanel(p, panels.back(), false, false, false, true));
            panels.push_back(p);
        }
        // The lamps get the intensities 1, 2 and 3. They differ from one another and from the 7.5
        // of "Source", so a panel that a paste skipped, or an undo that mixed panels up, shows in
        // the comparison.
        for (size_t i = 0; i < panels.size(); ++i) {
            Stage* s = panels[i]->stage(true);
            ASSERT_NE(s, nullptr);
            light(*s, "Lamp", 1.0f + float(i));
            // The selection is a map from uuid to flag, so operator[] adds the panel. Paste to
            // panels works on this map, not on the entries selected in a stage.
            w.app.project()->currentSelectedPanelsUuids()[panels[i]->uuid()] = true;
        }
        // The three attributes that the paste tests look at are set to values the lamps do not
        // have, so equality after a paste cannot be there from the start.
        auto source = light(*panels[0]->stage(true), "Source", 7.5f);
        source->setLightColor(G3D::Color3(1, 0, 0));
        source->setLightSquare(true);
        light(*panels[1]->stage(true), "Extra", 2.0f);
        // Saving comes after the stages are filled. The tests of changedSinceSave() need panels
        // that start unchanged, and a light added after the save would not be part of what was
        // saved.
        for (auto& p : panels) {
            std::string error;
            ASSERT_TRUE(p->save(error, false, false)) << error;
        }
        w.workspace->setPanel(panels[0], false, false, false, false);
        // Mode 2 is the stage view and mode 1 the canvas view. The menu decides by this mode as
        // well as by the selection, so tests switch it while they keep the same selected entry.
        w.workspace->setViewportMode(2, true);
    }
    Stage& stage(size_t i) { return *panels[i]->stage(true); }
    // Replaces the selection of stage i with the one entry of that label. The lookup result is
    // dereferenced unchecked, so the label must exist in that stage.
    void select(size_t i, const std::string& label) {
        stage(i).stageEntriesSelected().clear();
        stage(i).stageEntriesSelected().push_back(stage(i).stageEntryFromlabel(label, true)->uuid());
    }
    // Reads one attribute by name in the form the clipboard payload uses, so values of different
    // types, such as a float intensity and a bool square flag, compare through the same type. The
    // entry must exist.
    StageAttributesPayload::Value value(size_t i, const std::string& label, const std::string& name) {
        return StageAttributesPayload::get(*stage(i).stageEntryFromlabel(label, true), name);
    }

    // Declared before the panels: members are destroyed in reverse order, so the test's panel
    // references go while the application still lives.
    MenuWorkspace w;
    std::vector<std::shared_ptr<Panel>> panels;
};

TEST_F(EditMenuStageTest, CopySpecialOffersItsEntriesOnlyForASelectedStageEntry) {
    threePanels();
    // Runs the slots of the Edit menu and of its submenu without opening a window, then reads
    // visibility in the order transform with attributes, transform, attributes, "None". The slots
    // are called by name through the meta-object.
    auto shown = [this] {
        QMetaObject::invokeMethod(&edit(), "updateMenuShow");
        QMetaObject::invokeMethod(&edit(), "copySpecialMenuShowAction");
        return std::vector<bool>{edit().copyTransformAttributesAction()->isVisible(),
                                 edit().copyTransformAction()->isVisible(), edit().copyAttributesAction()->isVisible(),
                                 edit().copyNoneAction()->isVisible()};
    };
    // "None" is the counterpart of the other three: it is visible in just the states in which they
    // are hidden.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true})) << "stage view, nothing selected";
    // The shortcut with nothing selected leaves the clipboard alone.
    QGuiApplication::clipboard()->setText("kept");
    edit().copyAttributesAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    select(0, "Source");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false})) << "stage view, a light selected";
    // "Source" stays selected in the stage here, so this shows that the view decides too, not the
    // selection alone.
    w.workspace->setViewportMode(1, true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true})) << "canvas view";
}

TEST_F(EditMenuStageTest, CopiedAttributesPasteOntoTheSelectedLightAndUndoGivesItBack) {
    threePanels();
    select(0, "Source");
    ASSERT_TRUE(click({"Copy Special", "Object Attributes"}));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QWorkspaceEditMenu::stageAttributesMimeType));
    // A single format means no text or image travels along that another branch of Paste could take
    // instead.
    EXPECT_EQ(data->formats().size(), 1);
    // Stage data on the clipboard enables Paste in the stage view, with an
    // entry selected or not; the canvas view does not take it.
    auto pasteEnabled = [this] {
        // Whether Paste is enabled is worked out when the menu is about to show, so the slot has
        // to run again after each change of selection or view before the state is read.
        QMetaObject::invokeMethod(&edit(), "updateMenuShow");
        return menutest::entry(&edit(), {"Paste"})->isEnabled();
    };
    // The payload holds its own values, so dropping the selection after the copy does not take
    // anything from the clipboard.
    stage(0).stageEntriesSelected().clear();
    EXPECT_TRUE(pasteEnabled()) << "nothing selected";
    select(0, "Lamp");
    EXPECT_TRUE(pasteEnabled()) << "a light selected";
    w.workspace->setViewportMode(1, true);
    EXPECT_FALSE(pasteEnabled()) << "canvas view";
    w.workspace->setViewportMode(2, true);
    // Taken after the view switches and the selection, right before the paste, so the comparison
    // after the undo covers the paste alone.
    const std::string before = record(stage(0));
    ASSERT_TRUE(click({"Paste"}));
    // "Lamp" started with intensity 1; after the paste its intensity, colour and square flag must
    // equal those of "Source": 7.5, red and true.
    for (const char* name : {"lightIntensity", "lightColor", "lightSquare"})
        EXPECT_TRUE(value(0, "Lamp", name) == value(0, "Source", name)) << name;
    // The click finds the entry by its full text, so it succeeds only if the newest command is
    // this paste. That checks the command's name as well as the undo.
    ASSERT_TRUE(click({"Undo \"Paste Stage Entry Attributes\""}));
    EXPECT_EQ(record(stage(0)), before);
}

// Clipboard data holding both entries and attributes pastes both: the
// entries first, then the attributes onto the selected entry.
TEST_F(EditMenuStageTest, EntriesAndAttributesOnOneClipboardPasteBothEntriesFirst) {
    threePanels();
    select(0, "Source");
    ASSERT_TRUE(click({"Copy"}));
    // The bytes are copied out at once, because the next copy replaces the clipboard's data and
    // the mimeData() pointer must not be used after that.
    const QByteArray entries = QGuiApplication::clipboard()->mimeData()->data(QWorkspaceEditMenu::stageModelMimeType);
    ASSERT_FALSE(entries.isEmpty());
    ASSERT_TRUE(click({"Copy Special", "Object Attributes"}));
    const QByteArray attributes =
        QGuiApplication::clipboard()->mimeData()->data(QWorkspaceEditMenu::stageAttributesMimeType);
    ASSERT_FALSE(attributes.isEmpty());
    // The clipboard takes ownership in setMimeData(), so the object is made with new and not
    // deleted here.
    auto* data = new QMimeData();
    data->setData(QWorkspaceEditMenu::stageModelMimeType, entries);
    data->setData(QWorkspaceEditMenu::stageAttributesMimeType, attributes);
    QGuiApplication::clipboard()->setMimeData(data);

    select(0, "Lamp");
    // Also serves as an index: new commands go to the end of the queue, so undoQueue()[steps] is
    // the first one the paste adds.
    const size_t steps = w.workspace->undoQueue().size();
    ASSERT_TRUE(click({"Paste"}));
    // The two payloads give two commands, not one combined step, so taking back the whole paste
    // needs two undos.
    ASSERT_EQ(w.workspace->undoQueue().size(), steps + 2);
    std::vector<std::string> names;
    for (size_t i = steps; i < steps + 2; ++i) {
        std::string name;
        w.workspace->undoQueue()[i]->name(name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Paste Stage Entry", "Paste Stage Entry Attributes"}));
}

TEST_F(EditMenuStageTest, PasteToSelectedPanelsIsOneUndoableStepOverThreePanels) {
    threePanels();
    select(0, "Source");
    ASSERT_TRUE(click({"Copy Special", "Object Attributes"}));
    std::vector<std::string> before;
    // One record per panel, since the lamps differ and each stage has to come back to its own
    // state.
    for (size_t i = 0; i < 3; ++i) before.push_back(record(stage(i)));

    std::vector<QString> offered;
    QString title;
    // The hook takes the place of the dialog's modal run. It gets the dialog already filled, and
    // returning true stands for OK. It captures locals by reference, which holds because the
    // trigger below runs it before they go out of scope.
    edit().runPasteAttributesDialog = [&](QStageObjectPasteAttributesDialog& dialog) {
        title = dialog.windowTitle();
        for (int i = 0; i < dialog.objectComboBox->count(); ++i) offered.push_back(dialog.objectComboBox->itemText(i));
        // A camera is the initial choice, so without the next line the paste would go to
        // "panelCamera" instead of the lamps.
        EXPECT_EQ(dialog.objectComboBox->currentText(), "panelCamera");
        dialog.objectComboBox->setCurrentText("Lamp");
        return true;
    };
    // Emits the submenu's own signal, so whatever is connected to it sets the entry's text and
    // state as if the submenu were opening. The three dots belong to the stage view, where a
    // dialog follows.
    QMetaObject::invokeMethod(edit().pasteSpecialMenu(), "aboutToShow");
    EXPECT_EQ(edit().toSelectedPanelsAction()->text(), "To Selected Panels...");
    EXPECT_TRUE(edit().toSelectedPanelsAction()->isEnabled());
    const size_t steps = w.workspace->undoQueue().size();
    edit().toSelectedPanelsAction()->trigger();
    // Just the end of the title is fixed here; what stands before the colon is left open.
    EXPECT_TRUE(title.endsWith(": Paste Attribute/Transform to Object")) << title.toStdString();
    // Lamp and the cameras are in every stage; Source and Extra are not.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Lamp"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Source"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Extra"), offered.end());

    // Three stages change but one command is added, so the single undoCommand() below has to
    // restore all three.
    ASSERT_EQ(w.workspace->undoQueue().size(), steps + 1);
    std::string name;
    w.workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Paste Objects Attributes");
    // The lamps held 1, 2 and 3 before; now all hold the 7.5 of "Source", and the panels saved by
    // threePanels() count as changed.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(value(i, "Lamp", "lightIntensity") == StageAttributesPayload::Value(7.5f));
        EXPECT_TRUE(value(i, "Lamp", "lightSquare") == StageAttributesPayload::Value(true));
        EXPECT_TRUE(panels[i]->changedSinceSave());
    }
    w.workspace->undoCommand();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(record(stage(i)), before[i]) << i;
}

// OK with nothing to paste, or with values the lamps already have, leaves
// every stage as it was, yet marks every selected panel changed and draws
// it again.
TEST_F(EditMenuStageTest, APasteThatChangesNoStageStillMarksEveryPanel) {
    threePanels();
    edit().runPasteAttributesDialog = [](QStageObjectPasteAttributesDialog& dialog) {
        dialog.objectComboBox->setCurrentText("Lamp");
        return true;
    };
    // The clipboard is filled by a function, not by a stored value, because each case must set it
    // up in its own turn, after the case before it has run.
    struct Case {
        const char* what;
        std::function<void()> clipboard;
    } cases[] = {
        {"nothing on the clipboard", [] { QGuiApplication::clipboard()->clear(); }},
        {"the values the lamps already have",
         [this] {
             // Only the transform is copied. The lamps were made alike apart from their
             // intensities 1, 2 and 3, so the first lamp's transform equals the others', whereas
             // its attributes would change the second and third lamp.
             const std::string bytes = StageAttributesPayload::write(StageAttributesPayload::copy(
                 stage(0), *stage(0).stageEntryFromlabel("Lamp", false), StageAttributesPayload::Transform));
             auto* data = new QMimeData();
             data->setData(QWorkspaceEditMenu::stageAttributesMimeType, QByteArray(bytes.data(), int(bytes.size())));
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.clipboard();
        std::vector<std::string> before;
        for (size_t i = 0; i < 3; ++i) {
            before.push_back(record(stage(i)));
            // The flag is cleared by hand for each case. The first case leaves it set, and the
            // second would then pass even if its paste did nothing.
            panels[i]->setChangedSinceSave(false);
        }
        edit().toSelectedPanelsAction()->trigger();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(record(stage(i)), before[i]) << i;
            EXPECT_TRUE(panels[i]->changedSinceSave()) << i;
        }
    }
}

// The X server's own pointer and keys (xdotool) on the shown main window.
struct Xdo {
    // Empty when the tool is not installed; the test checks this before it calls anything else
    // here.
    QString tool = QStandardPaths::findExecutable("xdotool");
    // Starts the tool and lets the event loop turn while it works. The clicks and keys arrive as
    // events of this same process, so a blocking wait would keep the windows from answering them.
    bool run(const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForStarted(5000)) return false;
        // At most 6000 waits of 10 ms, about a minute; the loop ends as soon as the process does.
        for (int i = 0; i < 6000 && p.state() != QProcess::NotRunning; ++i) QTest::qWait(10);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // The tool works in screen coordinates, so the centre of the area is mapped from the widget to
    // the screen. --sync waits for the pointer to arrive, and the button is pressed only if the
    // move succeeded.
    bool click(QWidget* widget, const QRect& area) {
        const QPoint at = widget->mapToGlobal(area.center());
        return run({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) && run({"click", "1"});
    }
    // Clicks the bar's menu and then each entry of the path, waiting for
    // every menu to open first.
    bool pick(QMenuBar* bar, QMenu* top, const QStringList& path) {
        if (!click(bar, bar->actionGeometry(top->menuAction()))) return false;
        QMenu* menu = top;
        for (const QString& text : path) {
            // The menu opens some time after the click on its parent. Its entries are looked up
            // and their geometry read once it is on screen.
            for (int i = 0; i < 6000 && !menu->isVisible(); ++i) QTest::qWait(10);
            if (!menu->isVisible()) return false;
            QAction* found = nullptr;
            // Labels are compared without the mnemonic sign, so "&Paste" matches "Paste". Hidden
            // entries are passed over, and if two visible ones share a text the later one is
            // taken.
            for (QAction* a : menu->actions())
                if (QString(a->text()).remove('&') == text && a->isVisible()) found = a;
            if (!found || !click(menu, menu->actionGeometry(found))) return false;
            // An entry with a submenu makes that submenu the place to look for the next name; a
            // plain entry ends the path.
            if (found->menu()) menu = found->menu();
        }
        // Choosing a plain entry closes the whole chain of menus, so the top menu's disappearance
        // is the sign that the click was taken.
        for (int i = 0; i < 6000 && top->isVisible(); ++i) QTest::qWait(10);
        return !top->isVisible();
    }
};

TEST_F(EditMenuStageTest, ThroughTheXServerCopyAttributesPasteThemUndoAndPasteToThreePanels) {
    Xdo x;
    ASSERT_FALSE(x.tool.isEmpty()) << "xdotool is installed by scripts/install-deps.sh";
    threePanels();
    w.window.resize(1200, 760);
    w.window.show();
    // The positions on screen are not settled before the window is exposed, and the clicks are
    // computed from them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, 60000));
    w.window.activateWindow();
    QMenuBar* bar = w.window.menuBar();
    ASSERT_NE(bar, nullptr);

    select(0, "Source");
    ASSERT_TRUE(x.pick(bar, &edit(), {"Copy Special", "Object Attributes"}));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QWorkspaceEditMenu::stageAttributesMimeType));
    select(0, "Lamp");
    const std::string before = record(stage(0));
    ASSERT_TRUE(x.pick(bar, &edit(), {"Paste"}));
    // The second light's attributes are the first's, record by record.
    const std::string copied = StageAttributesPayload::write(StageAttributesPayload::copy(
        stage(0), *stage(0).stageEntryFromlabel("Source", false), StageAttributesPayload::Attributes));
    // Both payloads are written now from the live stage, with attributes but no transform, so the
    // two lights may stand in different places and still compare equal.
    const std::string pasted = StageAttributesPayload::write(StageAttributesPayload::copy(
        stage(0), *stage(0).stageEntryFromlabel("Lamp", false), StageAttributesPayload::Attributes));
    EXPECT_EQ(pasted, copied);
    // Proves that the paste changed the stage. Otherwise the comparison after Ctrl+Z would hold
    // even if the undo did nothing.
    EXPECT_NE(record(stage(0)), before);
    // Ctrl+Z from the keyboard gives the light back byte for byte.
    w.window.activateWindow();
    // Keys go to the window that has the focus, so the main window must be active before the
    // shortcut is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 60000));
    ASSERT_TRUE(x.run({"key", "ctrl+z"}));
    // The tool may finish before the application has handled the key, so the stage is polled for
    // up to about a minute; the check below gives the verdict.
    for (int i = 0; i < 6000 && record(stage(0)) != before; ++i) QTest::qWait(10);
    EXPECT_EQ(record(stage(0)), before);

    // Paste Special > To Selected Panels...: the real dialog, answered by
    // Return from the X server once "Lamp" is chosen.
    std::vector<std::string> panelsBefore;
    for (size_t i = 0; i < 3; ++i) panelsBefore.push_back(record(stage(i)));
    edit().runPasteAttributesDialog = [&](QStageObjectPasteAttributesDialog& dialog) {
        dialog.objectComboBox->setCurrentText("Lamp");
        QProcess answer;
        // Started before exec(), which does not return until the dialog closes. The search waits
        // for a visible window with this title, takes the first match and sends Return to it.
        answer.start("sh", {"-c", "id=$(" + x.tool +
                                      " search --sync --onlyvisible --name 'Paste Attribute/Transform to Object' | "
                                      "head -n 1); " +
                                      x.tool + " key --window \"$id\" Return"});
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Lets the shell end by itself; destroying a QProcess that still runs would kill it.
        answer.waitForFinished(5000);
        return accepted;
    };
    const size_t steps = w.workspace->undoQueue().size();
    ASSERT_TRUE(x.pick(bar, &edit(), {"Paste Special", "To Selected Panels..."}));
    // The menus close before the dialog has been answered, so the end of pick() does not mean the
    // paste is done. The longer queue does.
    for (int i = 0; i < 6000 && w.workspace->undoQueue().size() == steps; ++i) QTest::qWait(10);
    ASSERT_EQ(w.workspace->undoQueue().size(), steps + 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(value(i, "Lamp", "lightIntensity") == StageAttributesPayload::Value(7.5f)) << i;
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 60000));
    ASSERT_TRUE(x.run({"key", "ctrl+z"}));
    // Waits on the last stage and then compares all three, so a stage that was not restored is
    // reported with its index.
    for (int i = 0; i < 6000 && record(stage(2)) != panelsBefore[2]; ++i) QTest::qWait(10);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(record(stage(i)), panelsBefore[i]) << i;
}

TEST(StageObjectPasteAttributesDialog, ObjectsAreOfferedByTheirPlaceInEveryStage) {
    // Chair under the root in both; Lamp only in one; Stool under a group in
    // one and under the root in the other.
    auto a = std::make_shared<Panel>("A", 64, 48, nullptr);
    auto b = std::make_shared<Panel>("B", 64, 48, nullptr);
    for (auto& p : {a, b}) p->stage(true)->addEntryToRoot(std::make_shared<StageEntryNull>("Chair"));
    a->stage(true)->addEntryToRoot(std::make_shared<StageEntryNull>("Lamp"));
    auto group = std::make_shared<StageEntryNull>("Group");
    a->stage(true)->addEntryToRoot(group);
    a->stage(true)->addEntryToParent(group, std::make_shared<StageEntryNull>("Stool"));
    b->stage(true)->addEntryToRoot(std::make_shared<StageEntryNull>("Group"));
    b->stage(true)->addEntryToRoot(std::make_shared<StageEntryNull>("Stool"));
    // The result holds label paths from the entry up to the root, not bare labels, so an object
    // counts as common only where it has the same place in both stages.
    const std::set<std::string> common = QStageObjectPasteAttributesDialog::commonLabelPaths({a, b});
    // Compares the part before the first '|', which is the entry's own label: "Stool|Group|..."
    // gives "Stool". A path without '|' would be compared whole, since substr() with npos takes
    // the rest.
    auto has = [&](const std::string& label) {
        for (const std::string& path : common)
            if (path.substr(0, path.find('|')) == label) return true;
        return false;
    };
    EXPECT_TRUE(has("Chair"));
    EXPECT_TRUE(has("Group"));
    EXPECT_TRUE(has("panelCamera"));
    EXPECT_FALSE(has("Lamp"));
    // Both stages have a "Stool", but one path runs through "Group" and the other goes straight to
    // the root, so they do not match.
    EXPECT_FALSE(has("Stool"));
    EXPECT_EQ(QStageObjectPasteAttributesDialog::labelPath(*a->stage(true)->stageEntryFromlabel("Stool", false)),
              "Stool|Group|" + a->stage(true)->root()->label());
}

} // namespace

TEST_F(EditMenuStageTest, CutInTheStageViewActsOnlyOnASelection) {
    threePanels();
    stage(0).stageEntriesSelected().clear();
    QGuiApplication::clipboard()->setText("kept");
    const size_t steps = w.workspace->undoQueue().size();
    const std::string before = record(stage(0));
    // The slot is called directly, as enabling or hiding the entry must not be what protects an
    // empty selection.
    QMetaObject::invokeMethod(&edit(), "setCutMenuAction");
    EXPECT_EQ(w.workspace->undoQueue().size(), steps) << "nothing selected: no history entry";
    EXPECT_EQ(record(stage(0)), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    // threePanels() saved the panel, so a cut that merely touched it without a selection would
    // show here.
    EXPECT_FALSE(panels[0]->changedSinceSave());

    select(0, "Source");
    QMetaObject::invokeMethod(&edit(), "setCutMenuAction");
    ASSERT_EQ(w.workspace->undoQueue().size(), steps + 1);
    std::string name;
    w.workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Cut Stage Entrys");
    // The lookup gives null for a label that is gone, so it can serve as the test of removal;
    // select() relies on the opposite.
    EXPECT_EQ(stage(0).stageEntryFromlabel("Source", true), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QWorkspaceEditMenu::stageModelMimeType));
}
