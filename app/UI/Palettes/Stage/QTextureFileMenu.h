#pragma once
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <set>
#include <string>

// Stands in for the asset library's chooser on the texture map buttons
// until that lands: with an empty library it offers "Absolute Paths Only"
// and a file dialog; with a library only the "Absolute Paths Only" note
// stays, disabled. A chosen file goes into the line edit, which then
// emits editingFinished as a typed path would.
class QTextureFileMenu : public QMenu {
    Q_OBJECT
public:
    explicit QTextureFileMenu(QWidget* parent);

    void setAssetTypes(const std::set<int>& types) { m_types = types; }
    void setLibrary(const std::string& libraryId) { m_library = libraryId; }
    const std::string& library() const { return m_library; }
    void setLineEdit(QLineEdit* edit) { m_edit = edit; }
    // Asks for the file: a file dialog unless a test answers; empty when
    // cancelled.
    std::function<QString(QWidget* parent)> chooseFile;

public slots:
    void menuShow();
    void chooseAbsoluteFile();

private:
    std::set<int> m_types;
    std::string m_library;
    QPointer<QLineEdit> m_edit;
};
