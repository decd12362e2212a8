// The notices shown once per user or once per build, answered by a script,
// with the settings in a file of the test's own.
#include "ScriptBaseInterpreter.h"
#include "StartupNotices.h"
#include "TempDir.h"
#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Stands in for the person at the screen. Each call is recorded in order as one string, its parts
// joined by "|", so a test can check both how many notices came up and their exact text. The hints
// call records but takes nothing from the answers.
class ScriptedNotices : public StartupNoticePresenter {
public:
    NoticeAnswer runWelcomeWizard(const QString& title) override {
        shown.push_back(title);
        return next();
    }
    NoticeAnswer runTextInfo(const QString& title, const QString& heading, const QString& fileName) override {
        shown.push_back(title + "|" + heading + "|" + fileName);
        return next();
    }
    void showQuickStartHints(const QString& title, const QString& key, QWidget*) override {
        shown.push_back(title + "|" + key);
    }
    // Answers are used up front to back. With none left, a value-initialised answer is returned,
    // which the tests rely on as a cancelled notice.
    NoticeAnswer next() {
        if (answers.empty()) return {};
        const NoticeAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // In each answer the first flag is acceptance and the second is the Don't Show Again tick, so
    // {true, false} means accepted but to be shown again.
    std::deque<NoticeAnswer> answers;
    std::vector<QString> shown;
};

struct StartupNoticesTest : testing::Test {
    // Must stay declared before settings: the store's path is built from it, and as members are
    // destroyed in reverse order, QSettings writes its pending changes while the folder still
    // exists.
    quilltest::TempDir dir{"startup-notices"};
    QSettings settings{QString::fromStdString(dir.file("store.conf")), QSettings::IniFormat};
    ScriptedNotices notices;
};

} // namespace

TEST_F(StartupNoticesTest, TheWelcomeWizardRemembersOnlyAFinishedRun) {
    namespace N = StartupNotices;
    // Cancelled: false, nothing stored, so it comes again.
    EXPECT_FALSE(N::welcomeWizard(notices, settings, false, "Quillmere"));
    EXPECT_FALSE(settings.contains(N::welcomeWizardKey()));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0], "Welcome to 'Quillmere'");
    // Finished without the box ticked: stored false, shown again next time.
    notices.answers = {{true, false}, {true, true}};
    EXPECT_TRUE(N::welcomeWizard(notices, settings, false, "Quillmere"));
    // The key is now present but false, and the next call still shows the wizard. For the wizard
    // the stored value decides, not the presence of the key.
    EXPECT_EQ(settings.value(N::welcomeWizardKey()).toBool(), false);
    EXPECT_TRUE(N::welcomeWizard(notices, settings, false, "Quillmere"));
    EXPECT_TRUE(settings.value(N::welcomeWizardKey()).toBool());
    EXPECT_EQ(notices.shown.size(), 3u);
    // Ticked: the unforced wizard stays away; the Help menu's forced one shows.
    EXPECT_TRUE(N::welcomeWizard(notices, settings, false, "Quillmere"));
    EXPECT_EQ(notices.shown.size(), 3u);
    // The answers are used up, so this forced run is a cancelled one; only the fourth showing is
    // checked.
    N::welcomeWizard(notices, settings, true, "Quillmere");
    EXPECT_EQ(notices.shown.size(), 4u);
}

TEST_F(StartupNoticesTest, BuildNoticesComeOncePerBuildUnlessForced) {
    namespace N = StartupNotices;
    // An earlier build number makes this an existing installation. Without it, version history
    // would be marked as seen and not shown, as the fresh installation test below expects, and the
    // counts in the loop would fail.
    settings.setValue("App/buildNumber", 240);
    const struct {
        const char* name;
        std::function<bool(bool, int)> run;
        QString (*key)(int);
        QString shown;
    } kinds[] = {
        {"known issues", [&](bool f, int b) { return N::knownIssues(notices, settings, f, b); }, &N::knownIssuesKey,
         "Quillmere Known Issues|Known Issues|KnownIssues.txt"},
        {"version history", [&](bool f, int b) { return N::versionHistory(notices, settings, f, b); },
         &N::versionHistoryKey, "Quillmere Version History Information|Version History Information|VersionHistory.txt"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        notices.shown.clear();
        // Rejected: false, and it comes again.
        notices.answers = {{false, true}, {true, false}, {true, true}};
        // This answer is a rejection with the box ticked. The tick must not count, or the next
        // call would show nothing and the total of three would not be reached.
        EXPECT_FALSE(kind.run(false, 241));
        EXPECT_TRUE(kind.run(false, 241));
        EXPECT_FALSE(settings.contains(kind.key(241)));
        EXPECT_TRUE(kind.run(false, 241));
        EXPECT_TRUE(settings.contains(kind.key(241)));
        ASSERT_EQ(notices.shown.size(), 3u);
        EXPECT_EQ(notices.shown[0], kind.shown);
        // Seen for 2.4.1: not again unforced, but the next build shows it.
        EXPECT_TRUE(kind.run(false, 241));
        EXPECT_EQ(notices.shown.size(), 3u);
        // Both calls show a notice, taking the count from 3 to 5: the first because it is forced
        // although 241 is stored, the second because build 250 has a key of its own.
        kind.run(true, 241);
        kind.run(false, 250);
        EXPECT_EQ(notices.shown.size(), 5u);
    }
    // Only the key's presence counts.
    settings.setValue(N::knownIssuesKey(300), false);
    // The loop leaves the version history notices recorded, so they are cleared before checking
    // that nothing new is shown.
    notices.shown.clear();
    EXPECT_TRUE(N::knownIssues(notices, settings, false, 300));
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(StartupNoticesTest, AFreshInstallationSkipsItsOwnVersionHistory) {
    EXPECT_TRUE(StartupNotices::versionHistory(notices, settings, false, 241));
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_TRUE(settings.contains(StartupNotices::versionHistoryKey(241)));
}

TEST_F(StartupNoticesTest, QuickStartHintsAndTheStoreCount) {
    namespace N = StartupNotices;
    EXPECT_TRUE(N::quickStartHints(notices, settings, false, "Quillmere", nullptr));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0], "'Quillmere' Quick Start Hints|UI/quickStartHintsViewed-080000");
    // The presenter's hints call returns no answer and this one stores nothing, so the test sets
    // the key itself.
    settings.setValue(N::quickStartHintsKey(), true);
    // A hint that stays away returns false, unlike the wizard and build notices, which return true
    // when already seen.
    EXPECT_FALSE(N::quickStartHints(notices, settings, false, "Quillmere", nullptr));
    EXPECT_TRUE(N::quickStartHints(notices, settings, true, "Quillmere", nullptr));

    // The first call finds no stored count and returns 1, so the result includes the current
    // start.
    EXPECT_EQ(N::countStoreStartup(settings), 1);
    EXPECT_EQ(N::countStoreStartup(settings), 2);
    EXPECT_EQ(settings.value(N::appStoreReviewKey).toInt(), 2);
}

namespace {

// Keeps the scripts it is given and reports each as failed, so a true result from runStartupScript
// means that the script was run, not that it succeeded.
class RecordingInterpreter : public ScriptBaseInterpreter {
public:
    bool initialize(const std::string&, const std::string&) override { return true; }
    bool runScript(const std::string& source) override {
        scripts.push_back(source);
        return false;
    }
    bool execute(const std::string&) override { return true; }
    void output(std::string&) override {}
    std::vector<std::string> scripts;
};

} // namespace

// The tools menu script runs only with both the plug-in and the preference,
// and a failing script (runScript false) changes nothing for the start.
TEST(StartupScript, RunsOnlyWithThePluginAndThePreference) {
    const std::string tools = "/opt/quillmere/tools";
    // The folder goes on sys.path before the import that needs it, and the r'' literal keeps
    // backslashes in a path from being read as escapes.
    EXPECT_EQ(StartupNotices::startupScript(tools),
              "\nsys.path.append(r'/opt/quillmere/tools')\nimport Quenkit.CreateMenu\nQuenkit.CreateMenu.main()\n");
    struct Row {
        bool plugin, preference, runs;
    };
    for (const Row row :
         {Row{false, false, false}, Row{false, true, false}, Row{true, false, false}, Row{true, true, true}}) {
        // A new interpreter for each row keeps the script count at 0 or 1. A row without the
        // plug-in passes null, and the unused interpreter must stay empty.
        RecordingInterpreter interpreter;
        EXPECT_EQ(StartupNotices::runStartupScript(row.plugin ? &interpreter : nullptr, row.preference, tools),
                  row.runs)
            << row.plugin << row.preference;
        EXPECT_EQ(interpreter.scripts.size(), row.runs ? 1u : 0u);
        if (row.runs) {
            EXPECT_EQ(interpreter.scripts[0], StartupNotices::startupScript(tools));
        }
    }
}

// Unwatched runs: every notice is accepted with Don't Show Again unticked,
// so the wizard's key is stored false and it comes again when someone is there.
TEST_F(StartupNoticesTest, LoggedAnswersAcceptWithoutRememberingTheWizard) {
    LoggedNoticeAnswers answers;
    EXPECT_TRUE(StartupNotices::welcomeWizard(answers, settings, false, "Quillmere"));
    EXPECT_TRUE(settings.contains(StartupNotices::welcomeWizardKey()));
    EXPECT_FALSE(settings.value(StartupNotices::welcomeWizardKey()).toBool());
    EXPECT_TRUE(StartupNotices::knownIssues(answers, settings, false, 241));
    // The same unticked acceptance leaves no key here, because for build notices a key holding
    // false would already count as seen.
    EXPECT_FALSE(settings.contains(StartupNotices::knownIssuesKey(241)));
}

namespace {

// Puts translated text in angle brackets so a title shows which piece went through translation.
// For other contexts it returns a null string, which Qt takes as no translation found.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QByteArray(context) == "QCustomApplication" ? QString("<%1>").arg(QString::fromUtf8(source)) : QString();
    }
    // A QTranslator with no file loaded reports itself empty, and installTranslator() returns
    // false for an empty one.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(StartupNoticesTest, TheWizardTitlesTranslateThePieceBeforeTheProductName) {
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    StartupNotices::welcomeWizard(notices, settings, true, "Quillmere");
    StartupNotices::quickStartHints(notices, settings, true, "Quillmere", nullptr);
    // Removed before the checks, since a failing ASSERT returns from the test at once. The titles
    // are already recorded by then.
    QCoreApplication::removeTranslator(&marking);
    ASSERT_EQ(notices.shown.size(), 2u);
    // Only "Welcome to '" is looked up; the product name and closing quote are added after it. In
    // the hints title the looked-up piece is just the opening quote, and the settings key stays
    // unmarked.
    EXPECT_EQ(notices.shown[0], "<Welcome to '>Quillmere'");
    EXPECT_EQ(notices.shown[1], "<'>Quillmere' Quick Start Hints|UI/quickStartHintsViewed-080000");
}
