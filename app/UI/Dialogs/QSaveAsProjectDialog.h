#pragma once
#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class MessagePresenter;
class QLineEdit;

// Save As: the new project's name and the folder its own folder is made
// in. The name is made a legal file name as New Project makes it, so a
// separator cannot name folders of its own. It accepts only a name that is
// not empty and an existing parent folder without a folder of the legal
// name, since the copy is written into that folder and would mix with
// another project's files.
class QSaveAsProjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit QSaveAsProjectDialog(QWidget* parent = nullptr);
    ~QSaveAsProjectDialog() override;

    // The two texts as the save reads them: the name trimmed, the folder
    // cleaned.
    QString projectName() const;
    QString parentFolder() const;
    // The legal file name of the typed name: the copy's folder and file.
    QString folderName() const;
    // The refusal text for what the dialog holds; empty when it may accept.
    QString refusal() const;

    // Refusals are shown through this; the program's boxes when unset.
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { m_messages = std::move(presenter); }

    void accept() override;

    // Runs the dialog modally, titled for the program, with the name and
    // folder preset: the folder and the legal name when accepted, else
    // nothing.
    static std::optional<std::pair<QString, QString>> ask(const QString& productName, const QString& name,
                                                          const QString& folder);

    QLineEdit* projectNameLineEdit = nullptr;
    QLineEdit* parentDirectoryLineEdit = nullptr;

private:
    std::shared_ptr<MessagePresenter> m_messages;
};
