#pragma once
#include "UI/OptionMenuDialogs.h"
#include <QMenu>
#include <array>

struct CanvasOnionskinPreferences;

// How many panels before and after the current one the onion skin shows,
// which of their layers, and the onion skin dialog.
class QOnionSkinOptionsMenu : public QMenu {
    Q_OBJECT
public:
    QOnionSkinOptionsMenu(const QString& title, QWidget* parent);
    explicit QOnionSkinOptionsMenu(QWidget* parent);

    QMenu* prevLevelsMenu() const { return m_prev.levelsMenu; }
    QMenu* nextLevelsMenu() const { return m_next.levelsMenu; }
    QMenu* prevLayersMenu() const { return m_prev.layersMenu; }
    QMenu* nextLayersMenu() const { return m_next.layersMenu; }
    QAction* onionskinSettingsAction() const { return m_settingsAction; }
    // Its own dialogs; empty ones fall back on OptionMenuDialogs::shared().
    OptionMenuDialogs& dialogs() { return m_dialogs; }

public slots:
    void menuShow();
    void setOnionskinPrevLevel1Action();
    void setOnionskinPrevLevel2Action();
    void setOnionskinPrevLevel3Action();
    void setOnionskinPrevLevel4Action();
    void setCurrentShotOnlyPrevAction();
    void setCurrentSceneOnlyPrevAction();
    void setOnionskinNextLevel1Action();
    void setOnionskinNextLevel2Action();
    void setOnionskinNextLevel3Action();
    void setOnionskinNextLevel4Action();
    void setCurrentShotOnlyNextAction();
    void setCurrentSceneOnlyNextAction();
    void setOnionskinPrevLayersCurrentAction();
    void setOnionskinPrevLayersSelectedAction();
    void setOnionskinPrevLayersAllAction();
    void setOnionskinPrevLayersExcludeStageAction();
    void setOnionskinNextLayersCurrentAction();
    void setOnionskinNextLayersSelectedAction();
    void setOnionskinNextLayersAllAction();
    void setOnionskinNextLayersExcludeStageAction();
    void setOnionskinSettingsAction();

private:
    // The entries of one side (previous or next panels).
    struct Side {
        QMenu* levelsMenu = nullptr;
        std::array<QAction*, 4> levels{};
        QAction* shotOnly = nullptr;
        QAction* sceneOnly = nullptr;
        QMenu* layersMenu = nullptr;
        // Current, selected, all.
        std::array<QAction*, 3> layers{};
        // Null in the paint product.
        QAction* excludeStage = nullptr;
    };
    using Slot = void (QOnionSkinOptionsMenu::*)();
    void buildLevels(Side& side, const QString& title, const std::array<Slot, 6>& handlers);
    void buildLayers(Side& side, const QString& title, const std::array<Slot, 4>& handlers);
    static void showSide(const Side& side, const CanvasOnionskinPreferences& record, int maximumOpenPanels);
    // The record of one side, or null without canvas preferences.
    static CanvasOnionskinPreferences* record(bool prev);
    void setLevel(bool prev, int level);
    void toggleFilter(bool prev, int filter);
    void setLayers(bool prev, int type);
    void toggleExcludeStage(bool prev);

    Side m_prev;
    Side m_next;
    QAction* m_settingsAction = nullptr;
    OptionMenuDialogs m_dialogs;
};
