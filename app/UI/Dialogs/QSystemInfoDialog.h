#pragma once
#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class SystemReportSources;

// The system report in a text view, with a button that copies it for a
// bug report. The report is written once, when the dialog is made.
class QSystemInfoDialog : public QDialog {
    Q_OBJECT
public:
    // This machine's report.
    explicit QSystemInfoDialog(QWidget* parent);
    QSystemInfoDialog(QWidget* parent, const SystemReportSources& sources);

    QTextBrowser* textBrowser() const { return m_text; }
    QPushButton* copyButton() const { return m_copy; }

public slots:
    void setCopyButton();

private:
    void build(const QString& report);

    QLabel* m_title = nullptr;
    QTextBrowser* m_text = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_copy = nullptr;
};
