// The script editor palette on real widgets under X: run keys, echo and
// output, tabs that come back from the settings and the tab files, the
// divider, and a real Python plug-in whose endless script is stopped.
#include "DLLoader.h"
#include "FakeFileAccessUtils.h"
#include "ScriptBaseInterpreter.h"
#include "TempDir.h"
#include "UI/Palettes/QScriptEditorPaletteWidget.h"
#include "UI/ScriptEditor/QCodeEditor.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <condition_variable>
#include <mutex>
#include "QuillTestPaths.h"

namespace {

// Stands in for the Python plug-in: it notes the source it is given and makes up one line of
// output per run. The palette executes scripts away from the test's thread, so each access to the
// shared fields takes the mutex.
class RecordingInterpreter : public ScriptBaseInterpreter {
public:
    bool initialize(const std::string&, const std::string&) override { return true; }
    // Forwarding to execute means a run is noted once, whichever of the two entry points is used.
    bool runScript(const std::string& source) override { return execute(source); }
    bool execute(const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex);
        executed.push_back(line);
        // The number counts all runs so far, so a test can tell which run a line came from: the
        // second run prints "out:2" even after the view was cleared.
        pending += "out:" + std::to_string(executed.size()) + "\n";
        return true;
    }
    void output(std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The swap hands over what is waiting, and the clear throws away what the caller's string
        // held before. A second call straight after the first therefore gives an empty text.
        text.swap(pending);
        pending.clear();
    }
    // Returns a copy made under the lock, so the test can go on reading it while another run adds
    // entries.
    std::vector<std::string> runs() {
        std::lock_guard<std::mutex> lock(mutex);
        return executed;
    }
    std::mutex mutex;
    std::vector<std::string> executed;
    std::string pending;
};

const std::string workspace = "Canvas";
// Must name the same workspace as the constant above, since the tests read and write the keys
// directly and compare them with what the palette stores under that name.
const QString group = "UI/Canvas/Script Editor/";

class ScriptEditorPaletteTest : public ::testing::Test {
protected:
    ScriptEditorPaletteTest() {
        // Settings and tab files outlive a test, so both are wiped before the palette is built;
        // otherwise tabs left by another test could turn up in this one.
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
        interpreter = std::make_shared<RecordingInterpreter>();
        files = std::make_shared<FakeFileAccessUtils>();
        // The palette gets a function, not an interpreter. A test can therefore exchange or drop
        // the interpreter after the palette exists, and the next run picks up the change.
        palette = std::make_unique<QScriptEditorPaletteWidget>(
            nullptr, [this] { return source(); }, files);
        palette->resize(700, 500);
        palette->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette.get(), 60000));
    }
    ~ScriptEditorPaletteTest() override {
        // The palette goes first, while the members its callback reads still exist. Clearing the
        // settings afterwards also removes what it may have stored while closing.
        palette.reset();
        QSettings().clear();
    }

    // The python member wins when a test has set it. With both members empty the result is null,
    // which is the case of the missing plug-in.
    std::shared_ptr<ScriptBaseInterpreter> source() {
        if (python) return python;
        return interpreter;
    }
    // A negative index means the current tab. The result is null when there is no such tab or its
    // widget is not a QCodeEditor.
    QCodeEditor* editor(int index = -1) const {
        QTabWidget* tabs = palette->inputTabWidget();
        return qobject_cast<QCodeEditor*>(index < 0 ? tabs->currentWidget() : tabs->widget(index));
    }
    bool waitForRun(int timeout = 60000) {
        // The spy is connected before the running check, so an end of the script between the two
        // is not lost. The result is also true when nothing was running, so it does not prove that
        // a run took place; callers compare the recorded runs for that.
        QSignalSpy finished(palette.get(), &QScriptEditorPaletteWidget::scriptFinished);
        return palette->isRunning() ? finished.wait(timeout) : true;
    }
    void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
        // Built by hand to set the auto-repeat flag. Return and Enter carry "\r" as their text, as
        // a real key press does. Sending, unlike posting, has the key handled before press
        // returns.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Return || key == Qt::Key_Enter ? "\r" : "",
                        autoRepeat);
        QApplication::sendEvent(target, &event);
    }
    // The output view's text runs with their colours.
    std::vector<std::pair<QString, QColor>> outputRuns() const {
        // A fragment is a stretch of one format within one block, so two lines of the same colour
        // give two entries and an empty line gives none.
        std::vector<std::pair<QString, QColor>> runs;
        for (QTextBlock block = palette->outputTextEdit()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs.emplace_back(it.fragment().text(), it.fragment().charFormat().foreground().color());
        return runs;
    }

    std::shared_ptr<RecordingInterpreter> interpreter;
    std::shared_ptr<ScriptBaseInterpreter> python;
    std::shared_ptr<FakeFileAccessUtils> files;
    std::unique_ptr<QScriptEditorPaletteWidget> palette;
};

} // namespace

TEST_F(ScriptEditorPaletteTest, RunKeysRunTheTabOrItsSelectionOnce) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool select;      // the second line only
        const char* ran;  // null: nothing ran
        const char* left; // the editor's text afterwards
    };
    const QString text = "a = 1\nprint(a)";
    // Shift empties the tab only when the whole of it ran; with a selection the text stays. A
    // repeated key runs nothing, so holding it down does not start the script again and again.
    const Case cases[] = {
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false, "a = 1\nprint(a)", "a = 1\nprint(a)"},
        {"Meta+Return", Qt::Key_Return, Qt::MetaModifier, false, false, "a = 1\nprint(a)", "a = 1\nprint(a)"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, false, "a = 1\nprint(a)", "a = 1\nprint(a)"},
        {"keypad Alt+Enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, false, false, "a = 1\nprint(a)",
         "a = 1\nprint(a)"},
        {"Ctrl+Shift+Return clears", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false, false,
         "a = 1\nprint(a)", ""},
        {"Ctrl+Return on a selection", Qt::Key_Return, Qt::ControlModifier, false, true, "print(a)", "a = 1\nprint(a)"},
        {"Shift keeps a selection", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false, true, "print(a)",
         "a = 1\nprint(a)"},
        {"Return alone types", Qt::Key_Return, Qt::NoModifier, false, false, nullptr, "a = 1\nprint(a)\n"},
        // The editor gets it, and takes no Ctrl+Return of its own.
        {"a repeated Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, true, false, nullptr, "a = 1\nprint(a)"},
        {"a repeated keypad Enter types", Qt::Key_Enter, Qt::KeypadModifier, true, false, nullptr, "a = 1\nprint(a)\n"},
    };
    for (const Case& c : cases) {
        QCodeEditor* code = editor();
        ASSERT_TRUE(code);
        code->setPlainText(text);
        QTextCursor cursor = code->textCursor();
        if (c.select) {
            // Positions 6 to 14 are "print(a)": the first line takes 0 to 4 and its newline 5.
            cursor.setPosition(6);
            cursor.setPosition(14, QTextCursor::KeepAnchor);
        } else {
            // The cursor stands at the end so that a typed newline lands after the last line, as
            // the expected texts have it.
            cursor.movePosition(QTextCursor::End);
        }
        code->setTextCursor(cursor);
        // The interpreter is shared by all cases and its list keeps growing, so each case checks
        // the growth and not the total.
        const size_t before = interpreter->runs().size();
        press(code, c.key, c.modifiers, c.autoRepeat);
        ASSERT_TRUE(waitForRun()) << c.name;
        const std::vector<std::string> runs = interpreter->runs();
        if (c.ran) {
            ASSERT_EQ(runs.size(), before + 1) << c.name;
            EXPECT_EQ(runs.back(), c.ran) << c.name;
        } else {
            EXPECT_EQ(runs.size(), before) << c.name;
        }
        EXPECT_EQ(code->toPlainText().toStdString(), c.left) << c.name;
    }
}

TEST_F(ScriptEditorPaletteTest, EchoShowsTheCodeInCyanThenTheOutputInWhite) {
    editor()->setPlainText("first\nsecond");
    QTextCursor all = editor()->textCursor();
    all.select(QTextCursor::Document);
    editor()->setTextCursor(all);
    palette->runCurrentTab(false);
    ASSERT_TRUE(waitForRun());
    // The selection came with a paragraph separator; the echo shows lines.
    EXPECT_EQ(interpreter->runs().back(), "first\xE2\x80\xA9second");
    auto runs = outputRuns();
    // Two echoed lines and one line of output: the lines are separate blocks, so they count as two
    // runs though both are cyan.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, "first");
    EXPECT_EQ(runs[1].first, "second");
    EXPECT_EQ(runs[0].second, QColor(0, 255, 255));
    EXPECT_EQ(runs[2].first, "out:1");
    EXPECT_EQ(runs[2].second, QColor(255, 255, 255));

    palette->echoCheckBox()->setChecked(false);
    QTest::mouseClick(palette->findChild<QToolButton*>("clearToolButton"), Qt::LeftButton);
    palette->runCurrentTab(false);
    ASSERT_TRUE(waitForRun());
    runs = outputRuns();
    ASSERT_EQ(runs.size(), 1u);
    // With the echo off only the output is left; a single run also shows that the button emptied
    // the view.
    EXPECT_EQ(runs[0].first, "out:2");
}

TEST_F(ScriptEditorPaletteTest, WithoutTheInterpreterTheOutputSaysItIsMissing) {
    // The fixture's source() now returns null. No script starts, so the message is there as soon
    // as runCurrentTab returns and nothing has to be waited for.
    interpreter.reset();
    palette->runCurrentTab(false);
    EXPECT_FALSE(palette->isRunning());
    EXPECT_TRUE(palette->outputTextEdit()->toPlainText().contains("No script interpreter: the plug-in "
                                                                  "QuillPluginPython.so was not found"));
}

TEST_F(ScriptEditorPaletteTest, TabsComeBackFromTheSettingsAndTheTabFiles) {
    struct Case {
        const char* name;
        int tabCount; // -1: no key
        std::vector<int> files;
        int current;
        std::vector<QString> names;
        std::vector<QString> texts;
        int currentAfter;
    };
    // The files are read only for tabs the settings count: without a count, or with 0, one empty
    // tab appears although file 0 exists. A counted tab without a file, such as the second of
    // three, comes up empty. A current index of 7 with two tabs falls back to 0.
    const Case cases[] = {
        {"three tabs, files for the first and last",
         3,
         {0, 2},
         2,
         {"Python 1", "Python 2", "Python 3"},
         {"text 0", "", "text 2"},
         2},
        {"no tab count", -1, {0}, 0, {"Python 1"}, {""}, 0},
        {"tab count 0", 0, {0}, 0, {"Python 1"}, {""}, 0},
        {"current out of range", 2, {}, 7, {"Python 1", "Python 2"}, {"", ""}, 0},
    };
    for (const Case& c : cases) {
        QSettings settings;
        // The cases share one palette and one settings store; without removing the group and the
        // files, a case without a count would find the 3 of the case before.
        settings.remove(group);
        if (c.tabCount >= 0) settings.setValue(group + "tabCount", c.tabCount);
        settings.setValue(group + "tabCurrent", c.current);
        // The fixture's constructor removed this folder, so it has to be made again before files
        // can be written to it.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        for (int i = 0; i < 3; ++i) QFile::remove(QScriptEditorPaletteWidget::tabFilePath(i));
        for (int i : c.files) {
            QFile file(QScriptEditorPaletteWidget::tabFilePath(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file object ends with each pass of the loop, which closes it and puts its text
            // on disk before the palette loads it.
            file.write(QString("text %1").arg(i).toUtf8());
        }
        palette->loadUISettings(workspace);
        QTabWidget* tabs = palette->inputTabWidget();
        // Fatal, because the loop below indexes names and texts by the number of tabs.
        ASSERT_EQ(tabs->count(), static_cast<int>(c.names.size())) << c.name;
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_EQ(tabs->tabText(i), c.names[static_cast<size_t>(i)]) << c.name;
            EXPECT_EQ(editor(i)->toPlainText(), c.texts[static_cast<size_t>(i)]) << c.name;
        }
        EXPECT_EQ(tabs->currentIndex(), c.currentAfter) << c.name;
    }
}

TEST_F(ScriptEditorPaletteTest, ReorderedAndRenamedTabsAreStoredInTheirNewPlaces) {
    // With the settings empty this leaves one tab, and the two new ones make three.
    palette->loadUISettings(workspace);
    palette->setNewTabToolButton();
    palette->setNewTabToolButton();
    QTabWidget* tabs = palette->inputTabWidget();
    ASSERT_EQ(tabs->count(), 3);
    for (int i = 0; i < 3; ++i) editor(i)->setPlainText(QString("tab %1 \xC3\xA9").arg(i));
    struct Rename {
        int tab;
        bool confirmed;
        QString answer;
        QString name;
    };
    // Only a confirmed answer with text renames a tab. The second case runs after the first, so an
    // empty answer has to leave "Shots" and not the original name.
    const Rename renames[] = {
        {0, true, "Shots", "Shots"},
        {0, true, "", "Shots"},
        {1, false, "Ignored", "Python 2"},
    };
    for (const Rename& r : renames) {
        // Takes the place of the dialog, which would otherwise block the test waiting for a user.
        // It is offered the tab's present name and fills in the answer.
        palette->setRenamePrompt([&](QWidget*, const QString& name, QString& result) {
            EXPECT_EQ(name, tabs->tabText(r.tab));
            result = r.answer;
            return r.confirmed;
        });
        palette->setTabBarDoubleClicked(r.tab);
        EXPECT_EQ(tabs->tabText(r.tab), r.name);
    }
    // "Shots" moves to the end: the tab now first is the old second.
    tabs->tabBar()->moveTab(0, 2);
    tabs->setCurrentIndex(1);
    palette->saveUISettings(workspace);
    QSettings settings;
    EXPECT_EQ(settings.value(group + "tabCount").toInt(), 3);
    EXPECT_EQ(settings.value(group + "tabCurrent").toInt(), 1);
    // Names and files are stored by place, not by the tab's origin. After the move the order is
    // Python 2, Python 3, Shots, so place 0 holds what was written into the second tab, "tab 1".
    EXPECT_EQ(settings.value(group + "tabName/0").toString(), "Python 2");
    EXPECT_EQ(settings.value(group + "tabName/2").toString(), "Shots");
    QFile first(QScriptEditorPaletteWidget::tabFilePath(0));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("tab 1 \xC3\xA9"));

    // Fewer tabs: names of tabs that are gone disappear.
    QTest::mouseClick(tabs->tabBar()->tabButton(2, QTabBar::RightSide), Qt::LeftButton);
    ASSERT_EQ(tabs->count(), 2);
    palette->setNewTabToolButton();
    // A new tab is named after the number of tabs it brings the row to, even if that name is
    // taken: Python 2 and Python 3 are open, and the third is again Python 3.
    EXPECT_EQ(tabs->tabText(2), "Python 3");
    QTest::mouseClick(tabs->tabBar()->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
    QTest::mouseClick(tabs->tabBar()->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
    palette->setNewTabToolButton();
    // Closing the first tab twice leaves only the newest, Python 3. The next one makes two tabs
    // and is called Python 2, so the names now stand in reverse order.
    EXPECT_EQ(tabs->tabText(0), "Python 3");
    EXPECT_EQ(tabs->tabText(1), "Python 2");
    palette->saveUISettings(workspace);
    // Three tabs were stored before and two now, so the third name has to be removed; writing only
    // the present names would leave "Shots" behind.
    EXPECT_FALSE(settings.contains(group + "tabName/2"));

    palette->loadUISettings(workspace);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Python 3");
    // Place 0 held "tab 1" after the first save. The tab there now is a new, empty one, so the
    // second save must have replaced that text.
    EXPECT_EQ(editor(0)->toPlainText(), "");
}

TEST_F(ScriptEditorPaletteTest, ATabFileThatCannotBeWrittenKeepsItsTextInsteadOfTheStaleFile) {
    palette->loadUISettings(workspace);
    palette->setNewTabToolButton();
    editor(0)->setPlainText("saved");
    editor(1)->setPlainText("old");
    // Puts "old" into the second tab's file, the stale text that must not come back later.
    palette->saveUISettings(workspace);
    // The folder refuses new files: the old tab file stays as it was.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    editor(1)->setPlainText("new");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    palette->saveUISettings(workspace);
    // Write permission returns before anything is checked, so a failing check cannot leave a
    // locked folder behind for the next test.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    palette->loadUISettings(workspace);
    ASSERT_EQ(palette->inputTabWidget()->count(), 2);
    // The tab file still says "old" at this point, so the text has to come from somewhere else the
    // save put it.
    EXPECT_EQ(editor(1)->toPlainText(), "new");
    palette->saveUISettings(workspace);
    QFile file(QScriptEditorPaletteWidget::tabFilePath(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Once the folder takes files again, an ordinary save brings the tab file up to date.
    EXPECT_EQ(file.readAll(), "new");
}

TEST_F(ScriptEditorPaletteTest, TheDividerStaysInsideTheViewsAndResizingPutsItBack) {
    QWidget* views = palette->textViewsWidget();
    const int h = views->height();
    ASSERT_GT(h, 100);
    EXPECT_EQ(palette->dividerPosition(), QScriptEditorPaletteWidget::defaultDivider(h));
    QLabel* divider = palette->separatorLabel();
    // Only the global height varies; the local position stays fixed. The divider moves under the
    // mouse during a drag, so a local position would not tell how far the mouse went.
    auto send = [&](QEvent::Type type, int globalY) {
        const QPointF local(5, 5);
        QMouseEvent event(type, local, QPointF(divider->mapToGlobal(QPoint(5, 0)).x(), globalY), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(divider, &event);
    };
    struct Drag {
        int dy;
        int expected;
    };
    const int start = palette->dividerPosition();
    // Each move adds to the clamped position the last one left, not to the position at the press.
    // The third move brings the mouse back to 1020, where the first had put it, yet the divider
    // now stands at h - 10 and the next 30 pixels up give h - 40.
    const Drag drags[] = {{20, start + 20}, {-5000, 0}, {5000, h - 10}, {-30, h - 40}};
    send(QEvent::MouseButtonPress, 1000);
    int y = 1000;
    for (const Drag& drag : drags) {
        y += drag.dy;
        send(QEvent::MouseMove, y);
        EXPECT_EQ(palette->dividerPosition(), drag.expected) << drag.dy;
        // The views follow.
        EXPECT_EQ(palette->outputTextEdit()->height(), std::max(0, drag.expected - 5));
        EXPECT_EQ(divider->geometry().top(), drag.expected - 5);
        EXPECT_EQ(palette->inputTabWidget()->geometry().top(), drag.expected + 5);
    }
    send(QEvent::MouseButtonRelease, y);
    send(QEvent::MouseMove, y + 50);
    EXPECT_EQ(palette->dividerPosition(), h - 40) << "moves after the release do nothing";

    struct Clamp {
        int position, dy, height, expected;
    };
    // The upper limit is the height less 10, so 600 in a height of 300 becomes 290. In a height of
    // 8 that limit would be -2, and the lower limit of 0 wins.
    const Clamp clamps[] = {{100, -200, 300, 0}, {100, 500, 300, 290}, {5, 0, 8, 0}, {100, 10, 300, 110}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(QScriptEditorPaletteWidget::clampDivider(c.position, c.dy, c.height), c.expected);

    palette->resize(700, 600);
    QApplication::processEvents();
    // The divider was last dragged to h - 40; a resize gives up that place and takes the default
    // for the new height.
    EXPECT_EQ(palette->dividerPosition(), QScriptEditorPaletteWidget::defaultDivider(views->height()));
}

TEST_F(ScriptEditorPaletteTest, LoadSaveAndSourceGoThroughTheFileDialogsAndRememberTheFolder) {
    quilltest::TempDir dir("quill-script");
    const std::string script = dir.file("tools/make.py");
    {
        // The inner block closes the file, so its content is on disk before the palette opens it.
        QFile file(QString::fromStdString(script));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("print('made')\n");
    }
    // One answer per dialog, in the order of the calls below: load, source, save, and a load that
    // is cancelled, for which the empty list stands.
    files->answers = {{script}, {script}, {dir.file("saved.py")}, {}};
    palette->setLoadToolButton();
    EXPECT_EQ(editor()->toPlainText(), "print('made')\n");
    palette->setSourceToolButton();
    ASSERT_TRUE(waitForRun());
    // Sourcing runs the chosen file's own text, including its final newline.
    EXPECT_EQ(interpreter->runs().back(), "print('made')\n");
    editor()->setPlainText("x = 1");
    palette->setSaveToolButton();
    QFile saved(QString::fromStdString(dir.file("saved.py")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "x = 1");
    // A cancelled dialog changes nothing, not even the folder.
    palette->setLoadToolButton();
    EXPECT_EQ(editor()->toPlainText(), "x = 1");
    QSettings settings;
    // Loading and saving remember their folders under separate keys, so the save into the parent
    // folder does not move the place where the next load starts.
    EXPECT_EQ(settings.value("FileDialogPaths/scriptEditorLoad").toString().toStdString(), dir.path() + "/tools/");
    EXPECT_EQ(settings.value("FileDialogPaths/scriptEditorSave").toString().toStdString(), dir.path() + "/");
    ASSERT_EQ(files->calls.size(), 4u);
    EXPECT_EQ(files->calls[0].title, "Open Python Script:");
    EXPECT_EQ(files->calls[2].title, "Save Python Script:");
    EXPECT_EQ(files->calls[0].types, (std::map<std::string, std::string>{{"py", "Python Script"}}));
    // The cancelled load was still offered the folder remembered from the loads before it.
    EXPECT_EQ(files->calls[3].start, dir.path() + "/tools/");
}

// What a running script prints waits in the interpreter until Flush asks
// for it or the script ends.
TEST_F(ScriptEditorPaletteTest, ARunningScriptsOutputShowsOnFlushAndAtTheEnd) {
    // Its execute stays inside a script until the test lets it go, which gives the test a run that
    // has printed something but has not ended.
    struct HoldingInterpreter : ScriptBaseInterpreter {
        bool initialize(const std::string&, const std::string&) override { return true; }
        bool runScript(const std::string& source) override { return execute(source); }
        bool execute(const std::string&) override {
            std::unique_lock lock(mutex);
            pending += "early\n";
            // Waiting gives up the mutex, so output() can fetch "early" in the meantime. The
            // condition on go covers both a release that comes before the wait and a wake-up
            // without one.
            released.wait(lock, [this] { return go; });
            pending += "late\n";
            return true;
        }
        void output(std::string& text) override {
            std::lock_guard lock(mutex);
            text.swap(pending);
            pending.clear();
        }
        void release() {
            std::lock_guard lock(mutex);
            go = true;
            released.notify_all();
        }
        std::mutex mutex;
        std::condition_variable released;
        std::string pending;
        bool go = false;
    };
    // Kept under its own type, because release() is not part of the base class that the python
    // member holds.
    auto holding = std::make_shared<HoldingInterpreter>();
    python = holding;
    // Without the echo the view holds only the script's output, so the last check can compare the
    // whole text.
    palette->setEchoCheckBox(false);
    editor()->setPlainText("work()");
    palette->runCurrentTab(false);
    ASSERT_TRUE(palette->isRunning());
    // Gives the script time to print and the palette time to show it unasked, which it must not
    // do.
    QTest::qWait(500);
    EXPECT_FALSE(palette->outputTextEdit()->toPlainText().contains("early")) << "shown before it was asked for";
    palette->findChild<QToolButton*>("flushToolButton")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette->outputTextEdit()->toPlainText().contains("early"); }, 60000));
    // Connected before the release, since the script may end right after it.
    QSignalSpy finished(palette.get(), &QScriptEditorPaletteWidget::scriptFinished);
    holding->release();
    ASSERT_TRUE(finished.wait(60000));
    // "early" appears once: what Flush has fetched is gone from the interpreter and is not shown
    // again at the end.
    EXPECT_EQ(palette->outputTextEdit()->toPlainText(), "early\nlate\n");
    python.reset();
}

#ifdef QUILL_PYTHON_PLUGIN
TEST_F(ScriptEditorPaletteTest, PythonRunsBesideTheWindowAndStopEndsAnEndlessScript) {
    // Static, so the loader lives until the program ends and outlasts the palettes and the
    // interpreter that use its library.
    static dlloader::DLLoader<ScriptBaseInterpreter> loader(QUILL_PYTHON_PLUGIN, "allocateInterpreter",
                                                            "deleterInterpreter");
    loader.DLOpenLib();
    python = loader.DLGetInstance();
    ASSERT_TRUE(python);
    ASSERT_TRUE(python->initialize("", ""));
    std::string discarded;
    // Takes away anything printed during initialisation, so that the runs checked below begin with
    // the echo.
    python->output(discarded);

    editor()->setPlainText("print(6 * 7)");
    press(editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitForRun());
    auto runs = outputRuns();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, "print(6 * 7)");
    EXPECT_EQ(runs[0].second, QColor(0, 255, 255));
    EXPECT_EQ(runs[1].first, "42");
    EXPECT_EQ(runs[1].second, QColor(255, 255, 255));

    // The flushed print puts "started" within reach of the Flush button before the loop that never
    // ends by itself.
    editor()->setPlainText("print('started', flush=True)\nwhile True: pass");
    QToolButton* run = palette->runToolButton();
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(palette->isRunning());
    EXPECT_EQ(run->text(), "Stop    ");
    // The window goes on: Flush shows what the script printed while it
    // still runs, and a repaint happens.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Clicked again on every poll, because a click before the script has printed brings
            // nothing.
            palette->findChild<QToolButton*>("flushToolButton")->click();
            return palette->outputTextEdit()->toPlainText().contains("started");
        },
        60000));
    // The text must have come from the running script; if it had ended, its output would have been
    // shown anyway.
    ASSERT_TRUE(palette->isRunning());
    const QImage frame = palette->grab().toImage();
    EXPECT_FALSE(frame.isNull());
    QSignalSpy finished(palette.get(), &QScriptEditorPaletteWidget::scriptFinished);
    // The same button that started the script stops it while it runs, as its changed label says.
    QTest::mouseClick(run, Qt::LeftButton);
    // Generous for a loaded machine: what matters is that the stop ends it.
    ASSERT_TRUE(finished.wait(60000));
    // The signal's first argument is false for a script that was stopped.
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_TRUE(palette->outputTextEdit()->toPlainText().contains("KeyboardInterrupt"));
    EXPECT_EQ(run->text(), "Run    ");

    // Closing never waits on a script that a stop cannot reach at once.
    editor()->setPlainText("import time\ntime.sleep(0.5)\nwhile True: pass");
    palette->runCurrentTab(false);
    ASSERT_TRUE(palette->isRunning());
    // Long enough for the script to get going and short against its sleep of half a second, so the
    // palette is normally closed while a stop cannot take effect yet.
    QTest::qWait(100);
    palette.reset();
    // The new palette gets the same interpreter, so the following run also shows that closing in
    // mid-script left it usable.
    palette = std::make_unique<QScriptEditorPaletteWidget>(
        nullptr, [this] { return source(); }, files);
    palette->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get(), 60000));

    palette->setClearToolButton();
    // The open bracket makes the source fail before any of it runs; the message has to name the
    // script and the line, as there is no real file to point to.
    editor()->setPlainText("x = (");
    palette->runCurrentTab(false);
    ASSERT_TRUE(waitForRun());
    const QString shown = palette->outputTextEdit()->toPlainText();
    EXPECT_TRUE(shown.contains("SyntaxError")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("File \"<script>\", line 1")) << shown.toStdString();
    python.reset();
}
#endif
