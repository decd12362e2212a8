/*
 * Builds the light box menu and ties its entries to the canvas's light box record. Opacity and
 * desaturation share one set of helpers, with Field telling which of the two values is meant.
 * Slots write the record and ask for a refresh, while menuShow goes the other way and turns the
 * record into check marks just before the menu opens. The preferences are looked up on each call
 * and may be missing, so each path tests for null.
 */
#include "QLightBoxOptionsMenu.h"
#include "Application.h"
#include "CanvasPreferences.h"
#include "UI/OptionMenuRules.h"
#include "UI/OptionMenuSupport.h"
#include "UI/QWidgetUtils.h"

namespace {

// Percentages are not translated.
const char* const levelLabels[] = {"100%", "75%", "50%", "25%", "0%"};

// Returns a reference into the record, so assigning to the result changes the preference itself.
float& field(CanvasLightBoxPreferences& box, bool opacity) { return opacity ? box.opacity : box.desaturate; }

} // namespace

QLightBoxOptionsMenu::QLightBoxOptionsMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    using optionmenu::addCheckable;
    using M = QLightBoxOptionsMenu;
    // Read once while building; the set of entries does not change afterwards.
    const bool paint = Application::currentIsImageProduct();

    m_omitLayersMenu = addMenu(tr("Omit Layers"));
    m_omitCurrentAction =
        addCheckable(m_omitLayersMenu, tr("Current Layer"), this, &M::setLightboxOmitLayersCurrentAction);
    m_omitSelectedAction =
        addCheckable(m_omitLayersMenu, tr("Selected Layers"), this, &M::setLightboxOmitLayersSelectedAction);
    // In the image product both pointers keep their null initial value, which is why menuShow
    // tests them before use.
    if (!paint) {
        m_omitAllAction = addCheckable(m_omitLayersMenu, tr("All Layers"), this, &M::setLightboxOmitLayersAllAction);
        m_omitLayersMenu->addSeparator();
        m_excludeStageAction = addCheckable(m_omitLayersMenu, tr("Exclude Stage Layer"), this,
                                            &M::setLightboxOmitLayersExcludeStageAction);
    }
    addSeparator();

    using Slot = void (M::*)();
    // Fills one level submenu. Labels, actions and handlers are matched by position: index 1 is
    // the entry "75%" and must get the handler that calls setLevel with 1. The custom entry is
    // kept apart from the array because it has no fixed level.
    auto levels = [&](QMenu* menu, std::array<QAction*, 5>& actions, const std::array<Slot, 5>& handlers,
                      QAction*& custom, Slot customSlot) {
        for (size_t i = 0; i < actions.size(); ++i)
            actions[i] = addCheckable(menu, QString::fromLatin1(levelLabels[i]), this, handlers[i]);
        menu->addSeparator();
        custom = addCheckable(menu, tr("Custom..."), this, customSlot);
    };
    m_opacityMenu = addMenu(tr("Opacity Level"));
    levels(m_opacityMenu, m_opacityActions,
           {&M::setLightboxOpacity100Action, &M::setLightboxOpacity75Action, &M::setLightboxOpacity50Action,
            &M::setLightboxOpacity25Action, &M::setLightboxOpacity0Action},
           m_opacityCustomAction, &M::setLightboxOpacityCustomAction);
    m_desaturateMenu = addMenu(tr("Desaturate Level"));
    levels(m_desaturateMenu, m_desaturateActions,
           {&M::setLightboxDesaturate100Action, &M::setLightboxDesaturate75Action, &M::setLightboxDesaturate50Action,
            &M::setLightboxDesaturate25Action, &M::setLightboxDesaturate0Action},
           m_desaturateCustomAction, &M::setLightboxDesaturateCustomAction);

    connect(this, &QMenu::aboutToShow, this, &M::menuShow);
}

QLightBoxOptionsMenu::QLightBoxOptionsMenu(QWidget* parent) : QLightBoxOptionsMenu(QString(), parent) {}

// Runs on aboutToShow, so changes made elsewhere, such as in a dialog, show up at the next
// opening. Without canvas preferences the old marks stay.
void QLightBoxOptionsMenu::menuShow() {
    const CanvasPreferences* canvas = optionmenu::canvasPreferences();
    if (!canvas) return;
    const CanvasLightBoxPreferences& box = canvas->lightBox();
    // The omit type is a single number, 10, 11 or 12, so at most one of these three entries is
    // checked. The stage flag is separate and can be combined with any of them.
    setWidgetValue(m_omitCurrentAction, box.type == 10, true);
    setWidgetValue(m_omitSelectedAction, box.type == 11, true);
    if (m_omitAllAction) setWidgetValue(m_omitAllAction, box.type == 12, true);
    if (m_excludeStageAction) setWidgetValue(m_excludeStageAction, box.excludeStage, true);
    auto levels = [](const std::array<QAction*, 5>& actions, QAction* custom, float value) {
        // A negative index means that the value matches no preset; then no preset is checked and
        // "Custom..." is. Otherwise exactly one preset is checked and "Custom..." is cleared.
        const int index = lightBoxLevelIndex(value);
        for (int i = 0; i < int(actions.size()); ++i) setWidgetValue(actions[size_t(i)], i == index, true);
        setWidgetValue(custom, index < 0, true);
    };
    levels(m_opacityActions, m_opacityCustomAction, box.opacity);
    levels(m_desaturateActions, m_desaturateCustomAction, box.desaturate);
}

// Takes the same numbers that menuShow compares with: 10 for the current layer, 11 for the
// selected ones, 12 for all. The refresh is requested even when there was no record to change.
void QLightBoxOptionsMenu::setOmitLayers(int type) {
    if (CanvasPreferences* canvas = optionmenu::canvasPreferences()) canvas->lightBox().type = type;
    optionmenu::refresh(true);
}

// The index must be 0 to 4, as it is not checked. It counts positions in lightBoxLevels, which has
// to keep the order of levelLabels, or an entry would set another level than it names.
void QLightBoxOptionsMenu::setLevel(Field which, int index) {
    if (CanvasPreferences* canvas = optionmenu::canvasPreferences())
        field(canvas->lightBox(), which == Field::Opacity) = lightBoxLevels[size_t(index)];
    optionmenu::refresh(true);
}

// Lets the user type a percentage from 0 to 100, starting from the current value. The record holds
// a float in its own scale, so lightBoxPercent converts it for the dialog and lightBoxValue
// converts the answer back.
void QLightBoxOptionsMenu::askCustom(Field which) {
    CanvasPreferences* canvas = optionmenu::canvasPreferences();
    const OptionMenuDialogs dialogs = m_dialogs.orShared();
    if (!canvas || !dialogs.askInt) return;
    const bool opacity = which == Field::Opacity;
    // This reference is held while the dialog is open, so the light box record must stay alive
    // until the answer is stored.
    float& value = field(canvas->lightBox(), opacity);
    const std::optional<int> answer = opacity
                                          ? dialogs.askInt(tr("Custom Canvas 'Light Box' Opacity Percent"),
                                                           tr("Opacity Percent:"), lightBoxPercent(value), 0, 100)
                                          : dialogs.askInt(tr("Custom Canvas 'Light Box' Desaturate Percent"),
                                                           tr("Desaturate Percent:"), lightBoxPercent(value), 0, 100);
    // No answer leaves the value alone and asks for no refresh.
    if (!answer) return;
    value = lightBoxValue(*answer);
    optionmenu::refresh(true);
}

void QLightBoxOptionsMenu::setLightboxOmitLayersCurrentAction() { setOmitLayers(10); }
void QLightBoxOptionsMenu::setLightboxOmitLayersSelectedAction() { setOmitLayers(11); }
void QLightBoxOptionsMenu::setLightboxOmitLayersAllAction() { setOmitLayers(12); }

// Flips the flag without touching the omit type, so the layer choice above it is kept.
void QLightBoxOptionsMenu::setLightboxOmitLayersExcludeStageAction() {
    if (CanvasPreferences* canvas = optionmenu::canvasPreferences())
        canvas->lightBox().excludeStage = !canvas->lightBox().excludeStage;
    optionmenu::refresh(true);
}

// The second argument is a position in the list of levels, not a percentage: 75% passes 1 and 0%
// passes 4.
void QLightBoxOptionsMenu::setLightboxOpacity100Action() { setLevel(Field::Opacity, 0); }
void QLightBoxOptionsMenu::setLightboxOpacity75Action() { setLevel(Field::Opacity, 1); }
void QLightBoxOptionsMenu::setLightboxOpacity50Action() { setLevel(Field::Opacity, 2); }
void QLightBoxOptionsMenu::setLightboxOpacity25Action() { setLevel(Field::Opacity, 3); }
void QLightBoxOptionsMenu::setLightboxOpacity0Action() { setLevel(Field::Opacity, 4); }
void QLightBoxOptionsMenu::setLightboxOpacityCustomAction() { askCustom(Field::Opacity); }
void QLightBoxOptionsMenu::setLightboxDesaturate100Action() { setLevel(Field::Desaturate, 0); }
void QLightBoxOptionsMenu::setLightboxDesaturate75Action() { setLevel(Field::Desaturate, 1); }
void QLightBoxOptionsMenu::setLightboxDesaturate50Action() { setLevel(Field::Desaturate, 2); }
void QLightBoxOptionsMenu::setLightboxDesaturate25Action() { setLevel(Field::Desaturate, 3); }
void QLightBoxOptionsMenu::setLightboxDesaturate0Action() { setLevel(Field::Desaturate, 4); }
void QLightBoxOptionsMenu::setLightboxDesaturateCustomAction() { askCustom(Field::Desaturate); }
