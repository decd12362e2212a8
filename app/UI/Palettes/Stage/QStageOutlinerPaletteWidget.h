#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QIcon>
#include <QList>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMenu;
class QStageOutlinerTreeWidget;
class QToolButton;
class QTreeWidgetItem;
class StageEntry;

// The "Stage Objects" palette: the current panel's stage as a tree, the
// five cameras first, then the entries under the root by label. Its
// selection and the stage's are kept in step through selection commands;
// labels are edited in place; buttons and the Add menu create, group,
// duplicate and delete entries through commands. Every refresh rebuilds
// the rows from the stage.
class QStageOutlinerPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    QStageOutlinerPaletteWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageOutlinerPaletteWidget() override;

    static constexpr const char* paletteTitle = "Stage Objects";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Stage Objs"; }
    QString abbreviatedTitle() const override { return "St Objs"; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(220, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1500); }
    QSize defaultPaletteSize() const override { return QSize(220, 300); }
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

    const StagePaletteContext& context() const { return m_context; }
    QStageOutlinerTreeWidget* tree() const { return m_tree; }
    QMenu* addMenu() const { return m_addMenu.get(); }
    // The row of an entry or camera after the last rebuild; null when none.
    QTreeWidgetItem* entryItem(const std::string& uuid) const;

    QWidget* widget = nullptr;
    QWidget* toolBarWidget = nullptr;
    QToolButton* addToGroupToolButton = nullptr;
    QToolButton* newGroupToolButton = nullptr;
    QToolButton* duplicateToolButton = nullptr;
    QToolButton* deleteToolButton = nullptr;
    QToolButton* addToolButton = nullptr;

public slots:
    void setItemSelectionChanged();
    void setTreeWidgetVerticalScrollBar(int value);
    void setItemChanged(QTreeWidgetItem* item, int column);
    void setItemExpanded(QTreeWidgetItem* item);
    void setItemCollapsed(QTreeWidgetItem* item);
    void setNewGroupToolButton();
    void setAddToGroupToolButton();
    void setDeleteToolButton();
    void setDuplicateToolButtonButton();
    void setStageAddLocatorAction();
    void setStageAddSpotLightAction();
    void setStageAddPointLightAction() {}
    void setStageAddDirectionalLightAction();
    void setStageAddDecalAction();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void addCameraRow(const std::shared_ptr<StageEntry>& camera, QList<QTreeWidgetItem*>& topLevel);
    void addEntryRows(const StageEntry& parent, QTreeWidgetItem* parentItem, QList<QTreeWidgetItem*>& topLevel,
                      std::vector<QTreeWidgetItem*>& expanded, bool ancestorsVisible, bool ancestorLocked);
    void updateToolButtons();
    void setColumnWidths();
    const QIcon& typeIcon(const StageEntry& entry) const;

    StagePaletteContext m_context;
    QStageOutlinerTreeWidget* m_tree = nullptr;
    std::unique_ptr<QMenu> m_addMenu;
    std::unordered_map<std::string, QTreeWidgetItem*> m_entryItems;
    std::map<std::string, int> m_panelScrollPositions;
    bool m_updatingTree = false;
    bool m_selectingEntries = false;
    // Made once: every rebuild gives each row its icons.
    QIcon m_cameraIcon, m_locatorIcon, m_groupIcon, m_modelIcon, m_lightIcon, m_decalIcon;
    QIcon m_lockIcon, m_lockGreyedIcon, m_tickIcon, m_tickGreyedIcon, m_noIcon;
};
