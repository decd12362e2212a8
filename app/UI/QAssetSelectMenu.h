#pragma once
#include "AssetEntry.h"
#include <QMenu>
#include <memory>
#include <set>
#include <string>

class QLineEdit;

// A pop-up list of one asset library as a menu tree, folders as submenus;
// picking a file writes its library-relative path into the line edit and
// emits the edit's editingFinished(), as if it had been typed. Rebuilt from
// the application's asset tree each time it is shown.
class QAssetSelectMenu : public QMenu {
    Q_OBJECT
public:
    explicit QAssetSelectMenu(QWidget* parent);

    // "primitive", "local", "daz" or an outside library's uuid; empty: the
    // field holds an absolute path.
    void setLibrary(const std::string& library) { m_library = library; }
    // Kinds that may be picked; empty: every kind.
    void setAssetTypes(const std::set<AssetEntryType>& types) { m_types = types; }
    void setLineEdit(QLineEdit* lineEdit) { m_lineEdit = lineEdit; }

public slots:
    void menuShow();
    void setChildAction();

private:
    void addEntries(QMenu* target, const std::shared_ptr<AssetEntry>& entry);

    std::string m_library;
    std::set<AssetEntryType> m_types;
    std::set<std::string> m_hiddenPaths;
    QLineEdit* m_lineEdit = nullptr;
};
