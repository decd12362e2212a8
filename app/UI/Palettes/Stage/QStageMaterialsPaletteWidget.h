/*
 * Declares the materials list and the three helpers it is built from: a menu, a tree and a label
 * editor. The palette owns the context and the tree; the tree asks the palette for that context
 * and hands it to the menu it creates. The stage hooks all end in updateUI(), which refills the
 * tree and the private maps together. Row pointers handed out by the palette last no longer than
 * one such refill.
 */
#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>

class QStageMaterialsPaletteWidget;
class QToolButton;
class QTreeWidgetItem;

// The materials list's right-click menu.
class QStageMaterialContextMenu : public QMenu {
    Q_OBJECT
public:
    QStageMaterialContextMenu(QWidget* parent, const StagePaletteContext& context);
    // Public and kept apart from the other actions because its enabled state depends on the
    // selected material.
    QAction* deleteAction = nullptr;

public slots:
    void menuShow();
    void setNewAction();
    void setDuplicateAction();
    void setDeleteAction();
    void setGetAction();
    void setAssignAction();

private:
    // A reference to the palette's context, not a copy, so the menu must not be used once the
    // palette is gone.
    const StagePaletteContext& m_context;
};

// The list itself, with a menu of its own. It ignores mouse presses and menu requests while it is
// not visible.
class QStageMaterialsTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    QStageMaterialsTreeWidget(QWidget* parent, QStageMaterialsPaletteWidget* palette);
    ~QStageMaterialsTreeWidget() override;
    QStageMaterialContextMenu* contextMenu() const { return m_contextMenu; }

public slots:
    void setContextMenuRequested(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Owned by the tree and deleted in its destructor, as the menu has no Qt parent.
    QStageMaterialContextMenu* m_contextMenu;
};

// The label editor of the materials list: always 200 pixels wide.
class QStageMaterialsTreeItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QStageMaterialsTreeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

// The "Stage Materials" palette: the current stage's materials by label.
// Selecting one selects it in the stage; labels are edited in place (never
// the default material's); buttons and the menu create, duplicate, delete,
// fetch and assign materials, each an undoable command.
class QStageMaterialsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    QStageMaterialsPaletteWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageMaterialsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Stage Materials";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Stage Mats"; }
    QString abbreviatedTitle() const override { return "St Mats"; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(210, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1500); }
    QSize defaultPaletteSize() const override { return QSize(210, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateStageSelection() override { updateUI(); }
    void updateUI() override;
    void initTooltips() override;
    // Disables the delete button while the default material is selected. Without a stage the
    // button is left as it was.
    void updateDeleteToolButton();

    // Has to return a reference: the menu stores it, and a temporary copy would be gone straight
    // after the call.
    const StagePaletteContext& context() const { return m_context; }
    QStageMaterialsTreeWidget* tree() const { return m_tree; }
    QTreeWidgetItem* materialItem(const std::string& uuid) const;

    QWidget* widget = nullptr;
    QWidget* toolBarWidget = nullptr;
    QToolButton* moreToolButton = nullptr;
    QToolButton* getToolButton = nullptr;
    QToolButton* assignToolButton = nullptr;
    QToolButton* duplicateToolButton = nullptr;
    QToolButton* deleteToolButton = nullptr;
    QToolButton* addToolButton = nullptr;

public slots:
    void setTreeWidget();
    void setTreeWidgetVerticalScrollBar(int value);
    void setItemChanged(QTreeWidgetItem* item, int column);
    void setAssignToolButton();
    void setGetToolButton();
    void setDuplicateToolButton();
    void setDeleteToolButton();
    void setAddToolButton();

protected:
    void showEvent(QShowEvent* event) override;

private:
    StagePaletteContext m_context;
    QStageMaterialsTreeWidget* m_tree = nullptr;
    // Rows by material uuid. The tree owns the items, so this map must be emptied whenever the
    // tree is.
    std::map<std::string, QTreeWidgetItem*> m_materialItems;
    // Last scroll bar value by panel uuid; a panel without an entry starts at 0.
    std::map<std::string, int> m_panelScrollPositions;
    // True while updateUI() fills the tree. Any new slot that turns selection changes into
    // commands has to check it.
    bool m_updating = false;
    QIcon m_materialIcon;
};
