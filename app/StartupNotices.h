#pragma once
#include <QString>
#include <functional>
#include <string>

class QSettings;
class QWidget;

// The notices a person sees at most once per user (the welcome wizard, the
// quick start hints) or once per build (known issues, version history),
// remembered in the settings store, and the store build's start-up count.
namespace StartupNotices {

QString welcomeWizardKey();
QString quickStartHintsKey();
// `build` is the version number without its dots (2.4.1 gives 241).
QString knownIssuesKey(int build);
QString versionHistoryKey(int build);
constexpr const char* appStoreReviewKey = "UI/appStoreReviewRequest";

// Once per user: shown when forced, or while the key is missing or false.
bool showOncePerUser(bool force, const QSettings& settings, const QString& key);
// Once per build: shown when forced, or while the key does not exist
// (whatever it holds).
bool showOncePerBuild(bool force, const QSettings& settings, const QString& key);
// Counts one more start-up of the store build.
int countStoreStartup(QSettings& settings);

// The script that builds the tools menu of the script plug-in, with the
// installation's tools folder on the module path.
std::string startupScript(const std::string& toolsPath);

} // namespace StartupNotices

class ScriptBaseInterpreter;
class StartupNoticePresenter;

namespace StartupNotices {

// The notices themselves, answered through `presenter` and remembered in
// `settings`. The wizard is false when cancelled (nothing is stored); known
// issues and version history are false when rejected; the hints say whether
// they were shown.
bool welcomeWizard(StartupNoticePresenter& presenter, QSettings& settings, bool force, const QString& productName);
bool quickStartHints(StartupNoticePresenter& presenter, const QSettings& settings, bool force,
                     const QString& productName, QWidget* parent);
bool knownIssues(StartupNoticePresenter& presenter, QSettings& settings, bool force, int build);
// A fresh installation (no "App/buildNumber" yet) marks its own build's
// history as seen first.
bool versionHistory(StartupNoticePresenter& presenter, QSettings& settings, bool force, int build);

// Runs the start-up script when the interpreter exists and the preference is
// on; the script's outcome stays inside the interpreter. Returns whether it
// ran. Logs the preference, and the script when it runs.
bool runStartupScript(ScriptBaseInterpreter* interpreter, bool loadQuenkit, const std::string& toolsPath);

} // namespace StartupNotices

// What a notice's dialog answered.
struct NoticeAnswer {
    bool accepted = false;
    bool dontShowAgain = false;
};

// Runs the notices' dialogs; the program's are Qt dialogs, tests answer
// with their own.
class StartupNoticePresenter {
public:
    virtual ~StartupNoticePresenter();
    virtual NoticeAnswer runWelcomeWizard(const QString& title) = 0;
    // A heading over the text of a file of the resources folder, with a
    // Don't Show Again box.
    virtual NoticeAnswer runTextInfo(const QString& title, const QString& heading, const QString& fileName) = 0;
    // Shown without waiting; the hints record their own Don't Show Again
    // under `key`.
    virtual void showQuickStartHints(const QString& title, const QString& key, QWidget* parent) = 0;
};

// Modal Qt dialogs with a title bar but no close button, as the notices
// want; the hints are one reused window.
class QStartupNoticeDialogs : public StartupNoticePresenter {
public:
    NoticeAnswer runWelcomeWizard(const QString& title) override;
    NoticeAnswer runTextInfo(const QString& title, const QString& heading, const QString& fileName) override;
    void showQuickStartHints(const QString& title, const QString& key, QWidget* parent) override;

private:
    QWidget* m_hints = nullptr;
};

// Answers every notice without a person: accepted, Don't Show Again left
// unticked, each logged as "Notice answered: " and its title. Chosen by the
// environment variable QUILLMERE_AUTO_NOTICES=1, so runs that nobody watches
// (the program's own tests, scripted sessions) are never held by a box.
class LoggedNoticeAnswers : public StartupNoticePresenter {
public:
    NoticeAnswer runWelcomeWizard(const QString& title) override;
    NoticeAnswer runTextInfo(const QString& title, const QString& heading, const QString& fileName) override;
    void showQuickStartHints(const QString& title, const QString& key, QWidget* parent) override;
    static bool chosen();
};
