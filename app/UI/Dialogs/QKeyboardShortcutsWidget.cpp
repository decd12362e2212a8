#include "UI/Dialogs/QKeyboardShortcutsWidget.h"
#include "UI/MessagePresenter.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using PreferencesDialogRules::ShortcutPlace;

QKeyboardShortcutsWidget::QKeyboardShortcutsWidget(QWorkspaceMenuBar* bar, MessagePresenter* presenter, QWidget* parent)
    : QWidget(parent), m_bar(bar), m_presenter(presenter) {
    setObjectName("keyboardShortcutsWidget");
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("shortcutsTreeWidget");
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Menu Entry"), tr("Shortcut")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    layout->addWidget(m_tree, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Shortcut:"), this));
    m_edit = new QKeySequenceEdit(this);
    m_edit->setObjectName("shortcutKeySequenceEdit");
    row->addWidget(m_edit, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName("clearShortcutToolButton");
    m_clear->setText(tr("Clear"));
    m_clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolButtonIcon(m_clear, ":/PaletteIcons/PaletteIconMinus");
    row->addWidget(m_clear);
    layout->addLayout(row);
    auto* hint = new QLabel(tr("Choose an entry, then press its new keys. Clear leaves it without a shortcut."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    if (m_bar) {
        for (const QWorkspaceMenuBar::ShortcutSlot& slot : m_bar->shortcutSlots()) {
            ShortcutPlace place = ShortcutPlace::Everywhere;
            if (slot.menu == m_bar->viewportCanvasMenu()) place = ShortcutPlace::CanvasView;
            if (slot.menu == m_bar->viewportStageMenu()) place = ShortcutPlace::StageView;
            m_entries.push_back({slot.action, slot.key, slot.path, place, slot.action->shortcut(), false});
        }
    }
    // One top item per menu, one item per sub-menu level.
    std::map<QString, QTreeWidgetItem*> groups;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        const QString top = entry.key.section(QLatin1Char('/'), 0, 0).remove(QLatin1Char('&'));
        QString groupKey = top;
        QTreeWidgetItem*& topItem = groups[groupKey];
        if (!topItem) {
            topItem = new QTreeWidgetItem(m_tree, {top});
            topItem->setFlags(Qt::ItemIsEnabled);
        }
        QTreeWidgetItem* parentItem = topItem;
        for (int level = 0; level + 1 < entry.path.size(); ++level) {
            groupKey += QLatin1Char('/') + entry.path[level];
            QTreeWidgetItem*& sub = groups[groupKey];
            if (!sub) {
                sub = new QTreeWidgetItem(parentItem, {entry.path[level]});
                sub->setFlags(Qt::ItemIsEnabled);
            }
            parentItem = sub;
        }
        auto* item = new QTreeWidgetItem(parentItem, {entry.path.back()});
        m_items[item] = int(i);
        m_itemOf.push_back(item);
        showEntry(int(i));
    }
    m_tree->expandToDepth(0);
    m_edit->setEnabled(false);
    m_clear->setEnabled(false);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &QKeyboardShortcutsWidget::currentItemChanged);
    connect(m_edit, &QKeySequenceEdit::editingFinished, this, &QKeyboardShortcutsWidget::editFinished);
    connect(m_clear, &QToolButton::clicked, this, &QKeyboardShortcutsWidget::clearCurrent);
}

QKeyboardShortcutsWidget::~QKeyboardShortcutsWidget() = default;

int QKeyboardShortcutsWidget::entryIndex(const QStringList& path) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        QStringList full{e.key.section(QLatin1Char('/'), 0, 0).remove(QLatin1Char('&'))};
        full << e.path;
        if (full == path) return int(i);
    }
    return -1;
}

QString QKeyboardShortcutsWidget::shownPath(const Entry& entry) const {
    return QStringList{entry.key.section(QLatin1Char('/'), 0, 0).remove(QLatin1Char('&'))}.join("") + " > " +
           entry.path.join(" > ");
}

bool QKeyboardShortcutsWidget::setShortcut(int index, const QKeySequence& keys) {
    if (index < 0 || index >= int(m_entries.size())) return false;
    Entry& entry = m_entries[size_t(index)];
    if (!keys.isEmpty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& other = m_entries[i];
            if (int(i) == index || other.shortcut != keys) continue;
            if (!PreferencesDialogRules::shortcutsCollide(entry.place, other.place)) continue;
            MessageNotice notice;
            notice.icon = MessageNotice::Icon::Warning;
            notice.title = tr("Keyboard Shortcuts:");
            notice.text = tr("\"%1\" is already the shortcut of \"%2\".\n\nReassign takes it from that entry, "
                             "which is then left without a shortcut.")
                              .arg(keys.toString(QKeySequence::NativeText), shownPath(other));
            notice.acceptText = tr("Reassign");
            notice.rejectText = tr("Cancel");
            if (!m_presenter || !m_presenter->show(notice).accepted) {
                showEntry(index);
                return false;
            }
            other.shortcut = QKeySequence();
            other.changed = true;
            showEntry(int(i));
        }
    }
    entry.shortcut = keys;
    entry.changed = true;
    showEntry(index);
    return true;
}

void QKeyboardShortcutsWidget::applyChanges() {
    QSettings settings;
    settings.beginGroup(QLatin1String(QWorkspaceMenuBar::keyboardShortcutsGroup));
    // Clear every taken key first, so no moment has one key on two actions.
    for (Entry& entry : m_entries)
        if (entry.changed && entry.action && entry.shortcut.isEmpty()) entry.action->setShortcut(QKeySequence());
    for (Entry& entry : m_entries) {
        if (!entry.changed || !entry.action) continue;
        entry.action->setShortcut(entry.shortcut);
        // Empty text removes the shortcut at the next start too.
        settings.setValue(entry.key, entry.shortcut.toString(QKeySequence::NativeText));
        entry.changed = false;
    }
    settings.endGroup();
}

void QKeyboardShortcutsWidget::refill() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        entry.shortcut = entry.action ? entry.action->shortcut() : QKeySequence();
        entry.changed = false;
        showEntry(int(i));
    }
}

void QKeyboardShortcutsWidget::showEntry(int index) {
    if (index < 0 || index >= int(m_itemOf.size())) return;
    const Entry& entry = m_entries[size_t(index)];
    m_itemOf[size_t(index)]->setText(1, entry.shortcut.toString(QKeySequence::NativeText));
    QFont font = m_itemOf[size_t(index)]->font(1);
    font.setBold(entry.changed);
    m_itemOf[size_t(index)]->setFont(1, font);
    if (index == currentIndex()) {
        const QSignalBlocker blocker(m_edit);
        m_edit->setKeySequence(entry.shortcut);
    }
}

int QKeyboardShortcutsWidget::currentIndex() const {
    const auto found = m_items.find(m_tree->currentItem());
    return found != m_items.end() ? found->second : -1;
}

void QKeyboardShortcutsWidget::currentItemChanged() {
    const int index = currentIndex();
    m_edit->setEnabled(index >= 0);
    m_clear->setEnabled(index >= 0);
    const QSignalBlocker blocker(m_edit);
    m_edit->setKeySequence(index >= 0 ? m_entries[size_t(index)].shortcut : QKeySequence());
}

void QKeyboardShortcutsWidget::editFinished() {
    // The question box takes the focus from the field, which finishes its
    // edit once more: the same key press, asked about already.
    if (m_asking) return;
    const int index = currentIndex();
    if (index < 0) return;
    // One chord per entry: the menus' shortcuts are single key presses.
    const QKeySequence typed = m_edit->keySequence();
    const QKeySequence keys = typed.isEmpty() ? QKeySequence() : QKeySequence(typed[0]);
    if (keys == m_entries[size_t(index)].shortcut) return;
    m_asking = true;
    setShortcut(index, keys);
    m_asking = false;
}

void QKeyboardShortcutsWidget::clearCurrent() { setShortcut(currentIndex(), QKeySequence()); }
