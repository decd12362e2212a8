#pragma once
#include <QString>
#include <vector>

// A modal box of the workspace: what the program shows with a QMessageBox
// and a test answers itself.
struct WorkspaceMessage {
    enum class Icon { None, Information, Warning, Critical, Question };
    // A standard button has its standard text; `label` names a push button
    // of our own instead.
    enum class Standard { None, Ok, Cancel, Yes, No, Save, Discard };
    enum class Role { Accept, Reject, Yes, No, Destructive };
    struct Button {
        Standard standard = Standard::None;
        QString label;
        Role role = Role::Accept;
        // What show() answers when this button closes the box.
        int answer = 0;
    };

    Icon icon = Icon::Information;
    QString title;
    QString text;
    QString detailed;
    QString informative;
    std::vector<Button> buttons;
    // Index into buttons; -1 leaves it to Qt.
    int defaultButton = 0;
    // Width of the spacer row added below the box's contents (0: none).
    int minimumWidth = 0;
    // A check box under the text when not empty.
    QString checkBoxText;
};

class WorkspaceMessagePresenter {
public:
    virtual ~WorkspaceMessagePresenter() = default;
    // Shows the box modally. The answer of the button that closed it, 0 for
    // any other way of closing; `checked` gets the check box's state.
    virtual int show(const WorkspaceMessage& message, bool* checked = nullptr) = 0;
};

// The program's presenter: a parentless QMessageBox.
class QWorkspaceMessageBoxPresenter : public WorkspaceMessagePresenter {
public:
    int show(const WorkspaceMessage& message, bool* checked = nullptr) override;
};

// The box that Workspace::showMessage shows for a kind (icon, buttons and
// their answers, width); unknown kinds get an information box with Ok.
WorkspaceMessage workspaceMessageForKind(int kind, const QString& title, const QString& text, const QString& detailed,
                                         const QString& informative);

// The longest line of the three texts, in characters.
int workspaceMessageLongestLine(const QString& text, const QString& informative, const QString& detailed);
// 500, or 1000 when the longest line of the three texts has more than 100
// characters.
int workspaceMessageWidth(const QString& text, const QString& informative, const QString& detailed);

// The prompt before a project or image is saved: a warning with Save
// (default), Discard (-1) and Cancel (0), and no spacer row.
WorkspaceMessage workspaceSaveChangesPrompt(const QString& title, const QString& text, const QString& informative);

// A box that only informs: one Ok button answering 1.
WorkspaceMessage workspaceNotice(WorkspaceMessage::Icon icon, const QString& title, const QString& text,
                                 const QString& informative = QString(), const QString& detailed = QString());
