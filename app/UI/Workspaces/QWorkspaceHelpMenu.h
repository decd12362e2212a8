#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <QString>
#include <functional>

class QAction;
class QDialog;

// The Help menu: the about box, the maker's web pages, the introduction
// and quick start windows, the version history, the known issues, the
// system report, the Maya tools folder and, with development features, a
// crash on purpose.
class QWorkspaceHelpMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceHelpMenu(QWidget* parent, QWorkspaceWidget* workspace);

    // What the entries hand their work to; the program's defaults run the
    // dialogs modally and ask the application object. Tests put recorders in.
    struct Services {
        std::function<void(QDialog&)> runDialog;
        std::function<bool(bool force)> showWelcomeWizard;
        std::function<bool(bool force)> showQuickStartHints;
        std::function<bool(bool force)> showVersionHistory;
        std::function<bool(bool force)> showKnownIssues;
    };
    static void setServices(Services services);

    // Ends the process through the runtime's abnormal termination, so the
    // crash reporter writes its report.
    [[noreturn]] static void forceCrash();

    // The fixed word in front of the web entries.
    QString productWord() const { return m_imageProduct ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere"); }

public slots:
    void updateMenuShow();
    void updateMenuHide() {}

    void setAboutAction();
    void setDocumentationAction();
    void setTutorialsAction();
    void setExampleAction();
    void setForumAction();
    void setBugsAction();
    void setIntroductionWindowAction();
    void setQuickStartWindowAction();
    void setVersionHistoryAction();
    void setKnownIssuesAction();
    void setSystemInfoAction();
    void setShowMayaSDKAction();
    void setForceCrash();

private:
    QAction* addEntry(const QString& text, void (QWorkspaceHelpMenu::*slot)());
    void tell(const QString& title, const QString& text);
    static QString displayName();

    bool m_imageProduct;
};
