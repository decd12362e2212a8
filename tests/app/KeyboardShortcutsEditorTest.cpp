// The shortcut editor on the real menu bar: a key typed for an entry works
// at once and is stored where the bar reads it at the next start; a key
// another entry holds is refused unless reassigned; clearing removes it.
#include "Canvas.h"
#include "MenuTestSupport.h"
#include "ServicesTestSupport.h"
#include "UI/Dialogs/QKeyboardShortcutsWidget.h"
#include <QKeySequenceEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using menutest::MenuWorkspace;

// Drives the shortcut editor over a real menu bar, with typed keys or through setShortcut, and
// follows a key through the editor's entries, the menu actions and the stored settings. Entries
// are found by their menu path, such as the two below. A key held by another entry raises a
// question, which a scripted presenter answers, so its answer has to be set before the key is.
// applyChanges comes before the settings are read, and a second workspace built afterwards stands
// for the next start of the program.
const QStringList blank = {"Canvas", "New Layer", "Blank"};
const QStringList text = {"Canvas", "New Layer", "Text"};

// Gives 0 without a canvas, so callers can compare counts before and after without a check of
// their own.
int layers(MenuWorkspace& w) { return w.workspace->canvas() ? int(w.workspace->canvas()->layerCount()) : 0; }

// The search matches the last label alone, which may occur in several menus, so each hit is
// checked by its full path. Returns null when no item has that path.
QTreeWidgetItem* itemFor(QKeyboardShortcutsWidget& editor, const QStringList& path) {
    QList<QTreeWidgetItem*> found = editor.tree()->findItems(path.back(), Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found) {
        QStringList up;
        // Climbs from the item to the top of the tree and puts each label in front, so the list
        // reads from the menu down, like the path it is compared with.
        for (QTreeWidgetItem* at = item; at; at = at->parent()) up.prepend(at->text(0));
        if (up == path) return item;
    }
    return nullptr;
}

// Answers as told while a window of its own holds the focus, as a real
// question box does.
class FocusTakingPresenter : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override {
        // Recorded before the window opens, so a second question raised while this one is still
        // showing is counted too.
        shown.push_back(notice);
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.resize(200, 100);
        modal.show();
        modal.activateWindow();
        (void)QTest::qWaitForWindowActive(&modal, 2000);
        // Keeps events running a little longer, so the editor receives its loss of focus while the
        // question is still open, even if the window never became active.
        QTest::qWait(50);
        return answer;
    }
    std::vector<MessageNotice> shown;
    // Refuses until a test sets accepted.
    MessageAnswer answer{false, false};
};

class KeyboardShortcutsEditorTest : public ::testing::Test {
protected:
    // Settings outlive a test, and the menu bar reads its keys from them when it is built. They
    // are removed here so that every test body begins with the default keys.
    void SetUp() override { QSettings().remove("UI/KeyboardShortcuts"); }
    FakePresenter boxes;
};

TEST_F(KeyboardShortcutsEditorTest, ATypedKeyWorksAtOnceInTheViewAndIsStoredUnderTheMenuPath) {
    MenuWorkspace w;
    ASSERT_TRUE(w.newProject());
    QKeyboardShortcutsWidget editor(&w.bar(), &boxes);
    editor.show();
    // The long limit is for slow machines; the wait ends as soon as the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 60000));
    QTreeWidgetItem* item = itemFor(editor, blank);
    ASSERT_NE(item, nullptr);
    // The click goes to the middle of the item's rectangle, which must lie inside the visible part
    // of the tree to hit it.
    editor.tree()->scrollToItem(item);
    QTest::mouseClick(editor.tree()->viewport(), Qt::LeftButton, {}, editor.tree()->visualItemRect(item).center());
    ASSERT_EQ(editor.tree()->currentItem(), item);
    ASSERT_TRUE(editor.shortcutEdit()->isEnabled());
    editor.shortcutEdit()->setFocus();
    QTest::keyClick(editor.shortcutEdit(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // The edit finishes a short while after the last key.
    const int index = editor.entryIndex(blank);
    // A path that is not found gives a negative index, which the cast to size_t would turn into a
    // huge one, so it is checked before use.
    ASSERT_GE(index, 0);
    // The wait also runs the event loop, without which the edit's timer could not fire and the
    // entry would stay unchanged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.entries()[size_t(index)].changed; }, 60000));
    EXPECT_EQ(editor.entries()[size_t(index)].shortcut, QKeySequence("Ctrl+Alt+K"));
    // The tree shows the key as the platform writes it, so the expected text is built in the
    // native form, while the settings below hold the portable one.
    EXPECT_EQ(item->text(1), QKeySequence("Ctrl+Alt+K").toString(QKeySequence::NativeText));
    editor.applyChanges();
    EXPECT_EQ(QSettings().value("UI/KeyboardShortcuts/Canvas/New Layer/Blank").toString(), "Ctrl+Alt+K");

    // Pressed in the main window, the entry runs: one more layer.
    editor.hide();
    w.window.show();
    w.window.activateWindow();
    // Qt runs a window's shortcuts only while that window is active, so the key would be lost if
    // it were sent earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 60000));
    const int before = layers(w);
    QTest::keyClick(&w.window, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(layers(w), before + 1);
}

// One key press that another entry holds brings one question, whether it
// is refused or reassigned, though the box takes the focus from the field.
TEST_F(KeyboardShortcutsEditorTest, AHeldKeyTypedInTheFieldAsksOnce) {
    for (const bool reassign : {false, true}) {
        SCOPED_TRACE(reassign ? "reassigned" : "refused");
        // Has to come before the workspace is built, as the bar reads the stored keys at that
        // point.
        QSettings().remove("UI/KeyboardShortcuts");
        MenuWorkspace w;
        FocusTakingPresenter asking;
        asking.answer.accepted = reassign;
        QKeyboardShortcutsWidget editor(&w.bar(), &asking);
        const int b = editor.entryIndex(blank);
        ASSERT_GE(b, 0);
        // Gives Blank the key directly and without a question, since no other entry holds it.
        // Typing it for Text then makes the clash.
        ASSERT_TRUE(editor.setShortcut(b, QKeySequence("Ctrl+Alt+K")));
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, 60000));
        QTreeWidgetItem* item = itemFor(editor, text);
        ASSERT_NE(item, nullptr);
        editor.tree()->scrollToItem(item);
        QTest::mouseClick(editor.tree()->viewport(), Qt::LeftButton, {}, editor.tree()->visualItemRect(item).center());
        ASSERT_EQ(editor.tree()->currentItem(), item);
        editor.shortcutEdit()->setFocus();
        QTest::keyClick(editor.shortcutEdit(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        // The question comes up from the event loop some time after the key press, so the test has
        // to wait for it before counting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asking.shown.empty(); }, 60000));
        // Longer than the field waits before it finishes an edit.
        QTest::qWait(1500);
        EXPECT_EQ(asking.shown.size(), 1u);
        const int t = editor.entryIndex(text);
        // Exactly one entry ends up with the key: Blank when refused, Text when reassigned.
        EXPECT_EQ(editor.entries()[size_t(t)].shortcut.isEmpty(), !reassign);
        EXPECT_EQ(editor.entries()[size_t(b)].shortcut.isEmpty(), reassign);
    }
}

TEST_F(KeyboardShortcutsEditorTest, AHeldKeyIsRefusedUnlessReassignedAndAClearedKeyStaysClearedAfterARestart) {
    {
        // The inner block ends this workspace and editor before the second pair is built, so
        // nothing but the settings carries over.
        MenuWorkspace w;
        QKeyboardShortcutsWidget editor(&w.bar(), &boxes);
        const int b = editor.entryIndex(blank);
        const int t = editor.entryIndex(text);
        ASSERT_GE(b, 0);
        ASSERT_GE(t, 0);
        ASSERT_TRUE(editor.setShortcut(b, QKeySequence("Ctrl+Alt+K")));
        // A free key is taken without a question, so the first notice below belongs to the clash.
        EXPECT_TRUE(boxes.shown.empty());

        boxes.answer.accepted = false;
        EXPECT_FALSE(editor.setShortcut(t, QKeySequence("Ctrl+Alt+K")));
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The question names the present holder by its full menu path, so the user can see what
        // would lose its key.
        EXPECT_TRUE(boxes.shown[0].text.contains("Canvas > New Layer > Blank")) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].acceptText, "Reassign");
        EXPECT_EQ(editor.entries()[size_t(b)].shortcut, QKeySequence("Ctrl+Alt+K"));
        EXPECT_TRUE(editor.entries()[size_t(t)].shortcut.isEmpty());

        boxes.answer.accepted = true;
        EXPECT_TRUE(editor.setShortcut(t, QKeySequence("Ctrl+Alt+K")));
        // Reassigning also clears the former holder in the same call; otherwise two entries would
        // share one key.
        EXPECT_TRUE(editor.entries()[size_t(b)].shortcut.isEmpty());
        EXPECT_EQ(editor.entries()[size_t(t)].shortcut, QKeySequence("Ctrl+Alt+K"));

        // A File entry's key (Ctrl+S) is taken from it for Blank, then cleared.
        const int save = editor.entryIndex({"File", "Save"});
        ASSERT_GE(save, 0);
        const QKeySequence saveKeys = editor.entries()[size_t(save)].shortcut;
        ASSERT_FALSE(saveKeys.isEmpty());
        // The presenter still accepts from the step above, so Save loses its key here.
        EXPECT_TRUE(editor.setShortcut(b, saveKeys));
        // An empty sequence clears the entry. Blank does not hand the key back, so Save stays
        // without one as well, as the actions show after applyChanges.
        EXPECT_TRUE(editor.setShortcut(b, QKeySequence()));
        editor.applyChanges();
        QAction* blankAction = editor.entries()[size_t(b)].action;
        EXPECT_TRUE(blankAction->shortcut().isEmpty());
        EXPECT_TRUE(editor.entries()[size_t(save)].action->shortcut().isEmpty());
        EXPECT_EQ(QSettings().value("UI/KeyboardShortcuts/Canvas/New Layer/Blank").toString(), "");
        EXPECT_EQ(QSettings().value("UI/KeyboardShortcuts/Canvas/New Layer/Text").toString(), "Ctrl+Alt+K");
    }
    // The next start reads the stored keys: Blank has none, Text the new one.
    MenuWorkspace w;
    QKeyboardShortcutsWidget editor(&w.bar(), &boxes);
    EXPECT_TRUE(editor.entries()[size_t(editor.entryIndex(blank))].action->shortcut().isEmpty());
    EXPECT_EQ(editor.entries()[size_t(editor.entryIndex(text))].action->shortcut(), QKeySequence("Ctrl+Alt+K"));
    // Save has a key by default, so finding none after the restart shows that a cleared key is
    // itself remembered and the default does not return.
    EXPECT_TRUE(editor.entries()[size_t(editor.entryIndex({"File", "Save"}))].action->shortcut().isEmpty());
}

TEST_F(KeyboardShortcutsEditorTest, EveryEntryHasItsKeyPathInEachProduct) {
    MenuWorkspace w;
    QKeyboardShortcutsWidget editor(&w.bar(), &boxes);
    // Sub-menu entries are keyed under their sub-menu.
    const int hand = editor.entryIndex({"Canvas View", "Tools", "Hand"});
    ASSERT_GE(hand, 0);
    EXPECT_EQ(editor.entries()[size_t(hand)].key, "Canvas View/Tools/Hand");
    // The key is the name an entry is stored under, so an empty one would leave a changed shortcut
    // without a place of its own.
    for (size_t i = 0; i < editor.entries().size(); ++i) EXPECT_FALSE(editor.entries()[i].key.isEmpty());

    MenuWorkspace daub(ApplicationProduct::Daubmere);
    QKeyboardShortcutsWidget image(&daub.bar(), &boxes);
    const int b = image.entryIndex(blank);
    ASSERT_GE(b, 0);
    // This product's menu title carries an ampersand. The path is looked up without it, but the
    // stored key keeps it, so the same entry is saved under a different name in each product.
    EXPECT_EQ(image.entries()[size_t(b)].key, "&Canvas/New Layer/Blank");
    ASSERT_TRUE(image.setShortcut(b, QKeySequence("Ctrl+Alt+K")));
    image.applyChanges();
    EXPECT_EQ(QSettings().value("UI/KeyboardShortcuts/&Canvas/New Layer/Blank").toString(), "Ctrl+Alt+K");
}

} // namespace
