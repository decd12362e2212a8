#include "QWorkspaceHelpMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "UI/Dialogs/QAboutDialog.h"
#include "UI/Dialogs/QSystemInfoDialog.h"
#include "UI/WebLinks.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <exception>

namespace {

constexpr const char* eventKey = "MenuHelp";

QWorkspaceHelpMenu::Services& servicesHook() {
    static QWorkspaceHelpMenu::Services services;
    return services;
}

void runDialog(QDialog& dialog) {
    if (servicesHook().runDialog)
        servicesHook().runDialog(dialog);
    else
        dialog.exec();
}

bool notice(const std::function<bool(bool)>& hook, bool (QCustomApplication::*show)(bool)) {
    if (hook) return hook(true);
    QCustomApplication* app = QCustomApplication::instance();
    return app && (app->*show)(true);
}

bool developmentFeatures() {
    const Application* app = Application::current();
    return app && app->preferences() && app->preferences()->showDevelopmentFeatures();
}

// The dialogs of the menu look like the program's notices, not like the
// workspace's style sheet.
void plainLook(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
}

} // namespace

QWorkspaceHelpMenu::QWorkspaceHelpMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Help"), parent, workspace), m_imageProduct(Application::currentIsImageProduct()) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspaceHelpMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspaceHelpMenu::updateMenuHide);
    const QString word = productWord();
    QAction* about = addEntry(tr("About ") + displayName(), &QWorkspaceHelpMenu::setAboutAction);
    about->setMenuRole(QAction::AboutRole);
    addSeparator();
    addEntry(word + tr(" Documentation..."), &QWorkspaceHelpMenu::setDocumentationAction);
    if (!m_imageProduct) {
        addSeparator();
        addEntry(word + tr(" Tutorials..."), &QWorkspaceHelpMenu::setTutorialsAction);
        addEntry(word + tr(" Example Project..."), &QWorkspaceHelpMenu::setExampleAction);
        addSeparator();
        addEntry(word + tr(" Forum..."), &QWorkspaceHelpMenu::setForumAction);
    }
    addSeparator();
    addEntry(word + tr(" Bug Submission..."), &QWorkspaceHelpMenu::setBugsAction);
    if (!m_imageProduct) {
        addSeparator();
        addEntry(tr("Introduction Window..."), &QWorkspaceHelpMenu::setIntroductionWindowAction);
        addEntry(tr("Quick Start Hints Window..."), &QWorkspaceHelpMenu::setQuickStartWindowAction);
    }
    addSeparator();
    addEntry(tr("Version History..."), &QWorkspaceHelpMenu::setVersionHistoryAction);
    addEntry(tr("Known Issues..."), &QWorkspaceHelpMenu::setKnownIssuesAction);
    addEntry(tr("System Information..."), &QWorkspaceHelpMenu::setSystemInfoAction);
    addSeparator();
    addEntry(tr("Show Maya Tools in Explorer..."), &QWorkspaceHelpMenu::setShowMayaSDKAction);
    if (developmentFeatures()) {
        addSeparator();
        addEntry(tr("Force Crash (debug)"), &QWorkspaceHelpMenu::setForceCrash);
    }
}

void QWorkspaceHelpMenu::setServices(Services services) { servicesHook() = std::move(services); }

QAction* QWorkspaceHelpMenu::addEntry(const QString& text, void (QWorkspaceHelpMenu::*slot)()) {
    QAction* action = addAction(text);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QString QWorkspaceHelpMenu::displayName() {
    if (QCustomApplication* app = QCustomApplication::instance()) return app->productName();
    return Application::currentIsImageProduct() ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere");
}

void QWorkspaceHelpMenu::tell(const QString& title, const QString& text) {
    if (m_workspace) {
        m_workspace->messagePresenter().show(workspaceNotice(WorkspaceMessage::Icon::Information, title, text));
        return;
    }
    WebLinks::applicationTeller()(title, text);
}

void QWorkspaceHelpMenu::updateMenuShow() { restoreMenuEnabled(); }

void QWorkspaceHelpMenu::setAboutAction() {
    recordEvent(eventKey, "Info", "About");
    QAboutDialog dialog(nullptr);
    plainLook(dialog, tr("About ") + displayName());
    runDialog(dialog);
}

void QWorkspaceHelpMenu::setDocumentationAction() {
    recordEvent(eventKey, "WebLink", "Documentation");
    WebLinks::open(WebLinks::Site::Documentation, m_imageProduct ? "Daubmere" : "",
                   [this](const QString& t, const QString& x) { tell(t, x); });
}

void QWorkspaceHelpMenu::setTutorialsAction() {
    recordEvent(eventKey, "WebLink", "Tutorials");
    WebLinks::open(WebLinks::Site::Documentation, "Getting_Started_Tutorial",
                   [this](const QString& t, const QString& x) { tell(t, x); });
}

void QWorkspaceHelpMenu::setExampleAction() {
    recordEvent(eventKey, "WebLink", "Example");
    WebLinks::open(WebLinks::Site::Documentation, "Example_Projects_Downloads",
                   [this](const QString& t, const QString& x) { tell(t, x); });
}

void QWorkspaceHelpMenu::setForumAction() {
    recordEvent(eventKey, "WebLink", "Forum");
    WebLinks::open(WebLinks::Site::Forum, m_imageProduct ? "c/daubmere" : "",
                   [this](const QString& t, const QString& x) { tell(t, x); });
}

void QWorkspaceHelpMenu::setBugsAction() {
    recordEvent(eventKey, "WebLink", "Bugs");
    WebLinks::open(WebLinks::Site::BugTracker, "", [this](const QString& t, const QString& x) { tell(t, x); });
}

void QWorkspaceHelpMenu::setIntroductionWindowAction() {
    recordEvent(eventKey, "Info", "Introduction");
    notice(servicesHook().showWelcomeWizard, &QCustomApplication::showWelcomeWizard);
}

void QWorkspaceHelpMenu::setQuickStartWindowAction() {
    recordEvent(eventKey, "Info", "QuickStart");
    notice(servicesHook().showQuickStartHints, &QCustomApplication::showQuickStartHints);
}

void QWorkspaceHelpMenu::setVersionHistoryAction() {
    recordEvent(eventKey, "Info", "History");
    notice(servicesHook().showVersionHistory, &QCustomApplication::showVersionHistory);
}

void QWorkspaceHelpMenu::setKnownIssuesAction() {
    recordEvent(eventKey, "Info", "KnownIssues");
    notice(servicesHook().showKnownIssues, &QCustomApplication::showKnownIssues);
}

void QWorkspaceHelpMenu::setSystemInfoAction() {
    recordEvent(eventKey, "Info", "SystemInfo");
    QSystemInfoDialog dialog(this);
    plainLook(dialog, displayName() + tr(": System Information"));
    runDialog(dialog);
}

void QWorkspaceHelpMenu::setShowMayaSDKAction() {
    recordEvent(eventKey, "FileLink", "MayaSDK");
    std::string tools;
    Shellkit::getToolsPath(tools);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(QString::fromStdString(tools)).filePath("MayaTools")));
}

void QWorkspaceHelpMenu::setForceCrash() { forceCrash(); }

void QWorkspaceHelpMenu::forceCrash() { std::terminate(); }
