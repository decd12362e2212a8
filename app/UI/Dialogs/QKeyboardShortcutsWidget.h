#pragma once
#include "UI/Dialogs/PreferencesDialogRules.h"
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <vector>

class MessagePresenter;
class QAction;
class QKeySequenceEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWorkspaceMenuBar;

// The preferences page that gives menu entries other keys. Changes wait
// until applyChanges(), which sets them on the live actions at once and
// stores them where the menu bar reads them at the next start. A key that
// another entry acting in the same view holds is refused, unless the person
// chooses to take it from that entry: Qt fires neither of two enabled
// actions that share a key.
class QKeyboardShortcutsWidget : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QPointer<QAction> action;
        // Below "UI/KeyboardShortcuts/".
        QString key;
        // Menu titles and the entry text, ampersands taken out.
        QStringList path;
        PreferencesDialogRules::ShortcutPlace place;
        QKeySequence shortcut;
        bool changed = false;
    };

    QKeyboardShortcutsWidget(QWorkspaceMenuBar* bar, MessagePresenter* presenter, QWidget* parent = nullptr);
    ~QKeyboardShortcutsWidget() override;

    const std::vector<Entry>& entries() const { return m_entries; }
    // The entry under the shown path, or -1.
    int entryIndex(const QStringList& path) const;
    // Gives the entry a new key (empty clears it); false when refused.
    bool setShortcut(int index, const QKeySequence& keys);
    // The live actions take the changed keys; the store keeps them.
    void applyChanges();
    // Every entry back to its action's key, dropping changes.
    void refill();

    QTreeWidget* tree() const { return m_tree; }
    QKeySequenceEdit* shortcutEdit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }

private:
    void currentItemChanged();
    void editFinished();
    void clearCurrent();
    int currentIndex() const;
    void showEntry(int index);
    QString shownPath(const Entry& entry) const;

    QWorkspaceMenuBar* m_bar;
    MessagePresenter* m_presenter;
    // While a key press is being asked about.
    bool m_asking = false;
    std::vector<Entry> m_entries;
    std::map<QTreeWidgetItem*, int> m_items;
    std::vector<QTreeWidgetItem*> m_itemOf;
    QTreeWidget* m_tree = nullptr;
    QKeySequenceEdit* m_edit = nullptr;
    QToolButton* m_clear = nullptr;
};
