/*
 * Builds a short menu over one grids record and writes the user's choices straight into it. The
 * mode picks the record anew on each call through grids(), so no pointer to the preferences is
 * kept between calls. Opening the menu copies the record into the check marks; a toggle or an
 * accepted dialog changes the record and then asks for a refresh.
 */
#include "QGridsOptionsMenu.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "StagePreferences.h"
#include "UI/OptionMenuRules.h"
#include "UI/OptionMenuSupport.h"
#include "UI/QWidgetUtils.h"

QGridsOptionsMenu::QGridsOptionsMenu(int mode, const QString& title, QWidget* parent)
    : QMenu(title, parent), m_mode(mode) {
    using optionmenu::addCheckable;
    m_subdivisionGridActiveAction =
        addCheckable(this, tr("Subdivision Grid Active"), this, &QGridsOptionsMenu::setSubdivisionGridActiveAction);
    m_measuredGridActiveAction =
        addCheckable(this, tr("Measured Grid Active"), this, &QGridsOptionsMenu::setMeasuredGridActiveAction);
    addSeparator();
    m_gridsSettingsAction = addAction(tr("Grids View Settings..."));
    connect(m_gridsSettingsAction, &QAction::triggered, this, &QGridsOptionsMenu::setGridsSettingsAction);
    connect(this, &QMenu::aboutToShow, this, &QGridsOptionsMenu::menuShow);
}

QGridsOptionsMenu::QGridsOptionsMenu(int mode, QWidget* parent) : QGridsOptionsMenu(mode, QString(), parent) {}

ViewGridsPreferences* QGridsOptionsMenu::grids() const {
    ApplicationPreferences* p = optionmenu::preferences();
    if (!p) return nullptr;
    // The canvas or stage part may be missing even when the preferences exist, so callers must
    // test the result for null.
    if (m_mode == 1) return p->stage() ? &p->stage()->grids() : nullptr;
    return p->canvas() ? &p->canvas()->grids() : nullptr;
}

void QGridsOptionsMenu::menuShow() {
    // Without a record the marks keep their previous state.
    const ViewGridsPreferences* g = grids();
    if (!g) return;
    setWidgetValue(m_subdivisionGridActiveAction, g->enableSubdivisions, true);
    setWidgetValue(m_measuredGridActiveAction, g->enableMeasured, true);
}

namespace {

void applyToggle(ViewGridsPreferences* g, GridKinds (*toggle)(GridKinds)) {
    if (!g) return;
    // The rule takes both flags and returns both, so switching one grid may also change the other;
    // both results must be stored.
    const GridKinds kinds = toggle({g->enableSubdivisions, g->enableMeasured});
    g->enableSubdivisions = kinds.subdivisions;
    g->enableMeasured = kinds.measured;
    optionmenu::refresh(false);
}

} // namespace

void QGridsOptionsMenu::setSubdivisionGridActiveAction() { applyToggle(grids(), toggleSubdivisionGrid); }

void QGridsOptionsMenu::setMeasuredGridActiveAction() { applyToggle(grids(), toggleMeasuredGrid); }

void QGridsOptionsMenu::setGridsSettingsAction() {
    ViewGridsPreferences* g = grids();
    const OptionMenuDialogs dialogs = m_dialogs.orShared();
    if (!g || !dialogs.editGrids) return;
    // The dialog edits the record in place, and its result tells whether a refresh is needed.
    if (dialogs.editGrids(*g, m_mode == 1)) optionmenu::refresh(false);
}
