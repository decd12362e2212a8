/*
 * Builds matching submenus for the panels before and after the current one and ties them to two
 * onion skin records. Each side's widgets sit in a Side, and a bool, true for previous, picks the
 * record to change. The slots are thin: they pass that bool and a number to a shared helper, which
 * writes the record and asks for a reload or a refresh. Before each opening, menuShow sets the
 * marks of both sides again from the records.
 */
#include "QOnionSkinOptionsMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "UI/OptionMenuRules.h"
#include "UI/OptionMenuSupport.h"
#include "UI/QWidgetUtils.h"

QOnionSkinOptionsMenu::QOnionSkinOptionsMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    using M = QOnionSkinOptionsMenu;
    // The order of the handlers matters: four levels first, then the shot filter, then the scene
    // filter. buildLevels picks them by index, and a swapped pair would still compile because they
    // all have the same type.
    buildLevels(m_prev, tr("Previous Levels"),
                {&M::setOnionskinPrevLevel1Action, &M::setOnionskinPrevLevel2Action, &M::setOnionskinPrevLevel3Action,
                 &M::setOnionskinPrevLevel4Action, &M::setCurrentShotOnlyPrevAction,
                 &M::setCurrentSceneOnlyPrevAction});
    buildLevels(m_next, tr("Next Levels"),
                {&M::setOnionskinNextLevel1Action, &M::setOnionskinNextLevel2Action, &M::setOnionskinNextLevel3Action,
                 &M::setOnionskinNextLevel4Action, &M::setCurrentShotOnlyNextAction,
                 &M::setCurrentSceneOnlyNextAction});
    addSeparator();
    // Here the order is current, selected and all layers, with the stage switch last.
    buildLayers(m_prev, tr("Previous Layers"),
                {&M::setOnionskinPrevLayersCurrentAction, &M::setOnionskinPrevLayersSelectedAction,
                 &M::setOnionskinPrevLayersAllAction, &M::setOnionskinPrevLayersExcludeStageAction});
    buildLayers(m_next, tr("Next Layers"),
                {&M::setOnionskinNextLayersCurrentAction, &M::setOnionskinNextLayersSelectedAction,
                 &M::setOnionskinNextLayersAllAction, &M::setOnionskinNextLayersExcludeStageAction});
    addSeparator();
    m_settingsAction = addAction(tr("Onion Skin View Settings..."));
    connect(m_settingsAction, &QAction::triggered, this, &M::setOnionskinSettingsAction);
    connect(this, &QMenu::aboutToShow, this, &M::menuShow);
}

QOnionSkinOptionsMenu::QOnionSkinOptionsMenu(QWidget* parent) : QOnionSkinOptionsMenu(QString(), parent) {}

// Entry i stands for level i + 1, so handlers[0] must set level 1. The two filters follow as
// handlers 4 and 5, below a separator.
void QOnionSkinOptionsMenu::buildLevels(Side& side, const QString& title, const std::array<Slot, 6>& handlers) {
    using optionmenu::addCheckable;
    side.levelsMenu = addMenu(title);
    const QString labels[] = {tr("1 Panel"), tr("2 Panels"), tr("3 Panels"), tr("4 Panels")};
    for (size_t i = 0; i < side.levels.size(); ++i)
        side.levels[i] = addCheckable(side.levelsMenu, labels[i], this, handlers[i]);
    side.levelsMenu->addSeparator();
    side.shotOnly = addCheckable(side.levelsMenu, tr("Current Shot Only"), this, handlers[4]);
    side.sceneOnly = addCheckable(side.levelsMenu, tr("Current Scene Only"), this, handlers[5]);
}

// The first three handlers go with the labels by position. handlers[3] is used only where the
// stage entry is created.
void QOnionSkinOptionsMenu::buildLayers(Side& side, const QString& title, const std::array<Slot, 4>& handlers) {
    using optionmenu::addCheckable;
    side.layersMenu = addMenu(title);
    const QString labels[] = {tr("Current Layer"), tr("Selected Layers"), tr("All Layers")};
    for (size_t i = 0; i < side.layers.size(); ++i)
        side.layers[i] = addCheckable(side.layersMenu, labels[i], this, handlers[i]);
    // The paint product has no stage layer.
    if (Application::currentIsImageProduct()) return;
    side.layersMenu->addSeparator();
    side.excludeStage = addCheckable(side.layersMenu, tr("Exclude Stage Layer"), this, handlers[3]);
}

// Gives the live record of one side, not a copy, so writing through the pointer changes the
// preferences. Null without canvas preferences; the callers check for it.
CanvasOnionskinPreferences* QOnionSkinOptionsMenu::record(bool prev) {
    CanvasPreferences* canvas = optionmenu::canvasPreferences();
    if (!canvas) return nullptr;
    return prev ? &canvas->onionskinPrev() : &canvas->onionskinNext();
}

// Copies one record into one side's widgets and changes nothing in the record.
void QOnionSkinOptionsMenu::showSide(const Side& side, const CanvasOnionskinPreferences& r, int maximumOpenPanels) {
    for (int n = 1; n <= int(side.levels.size()); ++n) {
        QAction* action = side.levels[size_t(n - 1)];
        // Levels count from 1 but the array from 0. An entry can be checked and disabled at once:
        // if level 4 is stored and the panel limit no longer allows it, the mark stays on the
        // greyed entry.
        action->setEnabled(onionLevelAllowed(n, maximumOpenPanels));
        setWidgetValue(action, r.level == n, true);
    }
    // One number holds the filter, so the two entries exclude each other: 1 checks the shot entry,
    // 2 the scene entry, and any other value neither.
    setWidgetValue(side.shotOnly, r.filter == 1, true);
    setWidgetValue(side.sceneOnly, r.filter == 2, true);
    // Layer types start at 10 in the order of the labels, so type 11 gives i = 1 and checks
    // "Selected Layers".
    for (int i = 0; i < int(side.layers.size()); ++i) setWidgetValue(side.layers[size_t(i)], r.type == 10 + i, true);
    // The entry is not created in the image product.
    if (side.excludeStage) setWidgetValue(side.excludeStage, r.excludeStage, true);
}

// The same panel limit applies to both sides. It is read at each opening, so a changed limit takes
// effect without rebuilding the menu.
void QOnionSkinOptionsMenu::menuShow() {
    ApplicationPreferences* p = optionmenu::preferences();
    if (!p || !p->canvas()) return;
    showSide(m_prev, p->canvas()->onionskinPrev(), p->maximumOpenPanels());
    showSide(m_next, p->canvas()->onionskinNext(), p->maximumOpenPanels());
}

// Stores the level without comparing it with the panel limit; that limit acts only through the
// entries showSide disables. Levels and filters ask for a reload, whereas the layer choices below
// ask for a refresh.
void QOnionSkinOptionsMenu::setLevel(bool prev, int level) {
    if (CanvasOnionskinPreferences* r = record(prev)) r->level = level;
    optionmenu::reload();
}

// The new filter depends on the stored one as well as on the chosen entry, so the old value is
// passed along. Unlike setLevel, this asks for nothing when there is no record.
void QOnionSkinOptionsMenu::toggleFilter(bool prev, int filter) {
    CanvasOnionskinPreferences* r = record(prev);
    if (!r) return;
    r->filter = toggledOnionFilter(r->filter, filter);
    optionmenu::reload();
}

// Expects 10, 11 or 12, the numbers showSide compares with; another value would leave the three
// layer entries unchecked.
void QOnionSkinOptionsMenu::setLayers(bool prev, int type) {
    if (CanvasOnionskinPreferences* r = record(prev)) r->type = type;
    optionmenu::refresh(true);
}

// The flag is independent of the layer type, so excluding the stage keeps the chosen layers.
void QOnionSkinOptionsMenu::toggleExcludeStage(bool prev) {
    if (CanvasOnionskinPreferences* r = record(prev)) r->excludeStage = !r->excludeStage;
    optionmenu::refresh(true);
}

// The first argument picks the side, true for previous. For levels the second is the number of
// panels on the label, and for filters it is 1 for shot or 2 for scene.
void QOnionSkinOptionsMenu::setOnionskinPrevLevel1Action() { setLevel(true, 1); }
void QOnionSkinOptionsMenu::setOnionskinPrevLevel2Action() { setLevel(true, 2); }
void QOnionSkinOptionsMenu::setOnionskinPrevLevel3Action() { setLevel(true, 3); }
void QOnionSkinOptionsMenu::setOnionskinPrevLevel4Action() { setLevel(true, 4); }
void QOnionSkinOptionsMenu::setCurrentShotOnlyPrevAction() { toggleFilter(true, 1); }
void QOnionSkinOptionsMenu::setCurrentSceneOnlyPrevAction() { toggleFilter(true, 2); }
void QOnionSkinOptionsMenu::setOnionskinNextLevel1Action() { setLevel(false, 1); }
void QOnionSkinOptionsMenu::setOnionskinNextLevel2Action() { setLevel(false, 2); }
void QOnionSkinOptionsMenu::setOnionskinNextLevel3Action() { setLevel(false, 3); }
void QOnionSkinOptionsMenu::setOnionskinNextLevel4Action() { setLevel(false, 4); }
void QOnionSkinOptionsMenu::setCurrentShotOnlyNextAction() { toggleFilter(false, 1); }
void QOnionSkinOptionsMenu::setCurrentSceneOnlyNextAction() { toggleFilter(false, 2); }
// The numbers follow the label order of buildLayers: 10 current, 11 selected, 12 all.
void QOnionSkinOptionsMenu::setOnionskinPrevLayersCurrentAction() { setLayers(true, 10); }
void QOnionSkinOptionsMenu::setOnionskinPrevLayersSelectedAction() { setLayers(true, 11); }
void QOnionSkinOptionsMenu::setOnionskinPrevLayersAllAction() { setLayers(true, 12); }
void QOnionSkinOptionsMenu::setOnionskinPrevLayersExcludeStageAction() { toggleExcludeStage(true); }
void QOnionSkinOptionsMenu::setOnionskinNextLayersCurrentAction() { setLayers(false, 10); }
void QOnionSkinOptionsMenu::setOnionskinNextLayersSelectedAction() { setLayers(false, 11); }
void QOnionSkinOptionsMenu::setOnionskinNextLayersAllAction() { setLayers(false, 12); }
void QOnionSkinOptionsMenu::setOnionskinNextLayersExcludeStageAction() { toggleExcludeStage(false); }

// The dialog gets the whole canvas preferences rather than one side's record, so a single dialog
// can edit both sides.
void QOnionSkinOptionsMenu::setOnionskinSettingsAction() {
    CanvasPreferences* canvas = optionmenu::canvasPreferences();
    const OptionMenuDialogs dialogs = m_dialogs.orShared();
    if (!canvas || !dialogs.editOnionSkin) return;
    // A false result skips the refresh.
    if (dialogs.editOnionSkin(*canvas)) optionmenu::refresh(false);
}
