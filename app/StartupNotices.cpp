#include "StartupNotices.h"
#include <QCoreApplication>
#include "UI/Dialogs/QQuickStartWizardVarnelDialog.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/Dialogs/QWelcomeWizardDialog.h"
#include <QApplication>
#include <QTimer>
#include "QuillCoreStreams.h"
#include "ScriptBaseInterpreter.h"
#include "Shellkit.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>
#include <ostream>

namespace StartupNotices {

QString welcomeWizardKey() { return QStringLiteral("UI/welecomeWizardViewed-080000"); }
QString quickStartHintsKey() { return QStringLiteral("UI/quickStartHintsViewed-080000"); }
QString knownIssuesKey(int build) { return QStringLiteral("UI/DontShowDialog/KnownIssues-%1").arg(build); }
QString versionHistoryKey(int build) { return QStringLiteral("UI/DontShowDialog/VersionHistory-%1").arg(build); }

bool showOncePerUser(bool force, const QSettings& settings, const QString& key) {
    return force || !settings.value(key, false).toBool();
}

bool showOncePerBuild(bool force, const QSettings& settings, const QString& key) {
    return force || !settings.contains(key);
}

int countStoreStartup(QSettings& settings) {
    const int count = settings.value(appStoreReviewKey, 0).toInt() + 1;
    settings.setValue(appStoreReviewKey, count);
    return count;
}

std::string startupScript(const std::string& toolsPath) {
    return "\nsys.path.append(r'" + toolsPath + "')\nimport Quenkit.CreateMenu\nQuenkit.CreateMenu.main()\n";
}

bool runStartupScript(ScriptBaseInterpreter* interpreter, bool loadQuenkit, const std::string& toolsPath) {
    if (out) *out << "pythonLoadQuenkit " << (loadQuenkit ? 1 : 0) << std::endl;
    if (!interpreter || !loadQuenkit) return false;
    const std::string script = startupScript(toolsPath);
    if (out) *out << script << std::endl;
    interpreter->runScript(script);
    return true;
}

} // namespace StartupNotices

StartupNoticePresenter::~StartupNoticePresenter() = default;

namespace {

NoticeAnswer logAnswer(const QString& title) {
    if (out) *out << "Notice answered: " << title.toStdString() << std::endl;
    return {true, false};
}

} // namespace

NoticeAnswer LoggedNoticeAnswers::runWelcomeWizard(const QString& title) { return logAnswer(title); }

NoticeAnswer LoggedNoticeAnswers::runTextInfo(const QString& title, const QString&, const QString&) {
    return logAnswer(title);
}

void LoggedNoticeAnswers::showQuickStartHints(const QString& title, const QString&, QWidget*) { logAnswer(title); }

bool LoggedNoticeAnswers::chosen() { return qEnvironmentVariable("QUILLMERE_AUTO_NOTICES") == QLatin1String("1"); }

namespace StartupNotices {

namespace {

// The piece before the product's name, as the application translates it.
QString titlePiece(const char* text) { return QCoreApplication::translate("QCustomApplication", text); }

bool oncePerBuild(StartupNoticePresenter& presenter, QSettings& settings, bool force, const QString& key,
                  const QString& heading, const QString& fileName, const QString& title) {
    if (!showOncePerBuild(force, settings, key)) return true;
    const NoticeAnswer answer = presenter.runTextInfo(title, heading, fileName);
    if (!answer.accepted) return false;
    if (answer.dontShowAgain) settings.setValue(key, true);
    return true;
}

} // namespace

bool welcomeWizard(StartupNoticePresenter& presenter, QSettings& settings, bool force, const QString& productName) {
    if (!showOncePerUser(force, settings, welcomeWizardKey())) return true;
    const NoticeAnswer answer = presenter.runWelcomeWizard(titlePiece("Welcome to '") + productName + "'");
    if (!answer.accepted) return false;
    settings.setValue(welcomeWizardKey(), answer.dontShowAgain);
    return true;
}

bool quickStartHints(StartupNoticePresenter& presenter, const QSettings& settings, bool force,
                     const QString& productName, QWidget* parent) {
    if (!showOncePerUser(force, settings, quickStartHintsKey())) return false;
    presenter.showQuickStartHints(titlePiece("'") + productName + "' Quick Start Hints", quickStartHintsKey(), parent);
    return true;
}

bool knownIssues(StartupNoticePresenter& presenter, QSettings& settings, bool force, int build) {
    return oncePerBuild(presenter, settings, force, knownIssuesKey(build), "Known Issues", "KnownIssues.txt",
                        "Quillmere Known Issues");
}

bool versionHistory(StartupNoticePresenter& presenter, QSettings& settings, bool force, int build) {
    const QString key = versionHistoryKey(build);
    if (!settings.contains("App/buildNumber")) settings.setValue(key, true);
    return oncePerBuild(presenter, settings, force, key, "Version History Information", "VersionHistory.txt",
                        "Quillmere Version History Information");
}

} // namespace StartupNotices

namespace {

// The notices' look: the application style without the workspace's sheet,
// a title bar without close, minimise or maximise buttons.
void noticeLook(QWidget& dialog, const QString& title) {
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(title);
}

} // namespace

NoticeAnswer QStartupNoticeDialogs::runWelcomeWizard(const QString& title) {
    QWelcomeWizardDialog dialog(nullptr);
    noticeLook(dialog, title);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return {accepted, accepted && dialog.dontShowAgain()};
}

NoticeAnswer QStartupNoticeDialogs::runTextInfo(const QString& title, const QString& heading, const QString& fileName) {
    QTextInfoDialog dialog(nullptr, heading.toStdString(), fileName.toStdString());
    noticeLook(dialog, title);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return {accepted, accepted && dialog.dontShowAgain()};
}

void QStartupNoticeDialogs::showQuickStartHints(const QString& title, const QString& key, QWidget* parent) {
    if (!m_hints) m_hints = new QQuickStartWizardVarnelDialog(parent, key);
    noticeLook(*m_hints, title);
    m_hints->show();
}
