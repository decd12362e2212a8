#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWorkspaceWidget;
struct WorkspaceMessage;

// The modeless "Find and Replace Panels Name" tool window: finds the next
// panel, or all panels, whose name matches, and replaces text in the names
// of the current, the selected or all panels as one undoable rename after a
// confirmation that lists every rename. Its boxes go through the
// workspace's message presenter.
class QFindReplacePanelsNameDialog : public QDialog {
    Q_OBJECT
public:
    QFindReplacePanelsNameDialog(QWidget* parent, QWorkspaceWidget* workspace);
    ~QFindReplacePanelsNameDialog() override;

    QLineEdit* findLineEdit() const { return m_find; }
    QLineEdit* replaceLineEdit() const { return m_replace; }
    QCheckBox* wrapAroundCheckBox() const { return m_wrap; }
    QCheckBox* caseSensitiveCheckBox() const { return m_case; }
    QCheckBox* wildcardsCheckBox() const { return m_wildcards; }

    void updateUI() {}
    virtual void resetUISettings(const std::string& workspace);
    virtual void loadUISettings(const std::string& workspace);
    virtual void saveUISettings(const std::string& workspace);

public slots:
    void setFindAllPushButton();
    void setFindNextPushButton();
    void setReplacePushButton();
    void setReplaceAllPushButton();
    void setReplaceFindPushButton();

protected:
    bool event(QEvent* event) override;

private:
    void replaceIn(bool selectedOnly);
    int notify(const QString& title, const QString& text);
    int present(const WorkspaceMessage& message);
    static std::string workspaceName();

    QWorkspaceWidget* m_workspace;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_wildcards = nullptr;
};
