/*
 * Loads and saves the stage preferences by running one key list, transfer(), in either direction.
 * The overloads without arguments borrow the application's settings store and hand it to those
 * that take a QSettings, which choose the direction.
 */
#include "QStagePreferences.h"
#include "QPreferencesIO.h"
#include <QSettings>

namespace {
const QString group = QStringLiteral("Preferences/Stage");
}

QStagePreferences::QStagePreferences() { QStagePreferences::reset(); }

void QStagePreferences::reset() { StagePreferences::reset(); }

void QStagePreferences::load() {
    // Inside the lambda the argument selects the QSettings overload, so this does not call itself.
    QPreferencesIO::inApplicationStore("QStagePreferences::load", [this](QSettings& s) { load(s); });
}

void QStagePreferences::save() {
    QPreferencesIO::inApplicationStore("QStagePreferences::save", [this](QSettings& s) { save(s); });
}

void QStagePreferences::load(QSettings& settings) {
    // Needed because loading leaves a field untouched when its key is missing; without the reset,
    // values from an earlier load or edit would survive.
    reset();
    QPreferencesIO io(settings, QPreferencesIO::Direction::Load, group);
    transfer(io);
}

void QStagePreferences::save(QSettings& settings) {
    QPreferencesIO io(settings, QPreferencesIO::Direction::Save, group);
    transfer(io);
}

void QStagePreferences::transfer(QPreferencesIO& io) {
    io.item("showNavigationOverlay", m.showNavigationOverlay);
    io.item("showTransformOverlay", m.showTransformOverlay);
    io.item("showHorizonLineOverlay", m.showHorizonLineOverlay);
    io.record("grids", m.grids);
    io.item("persistentStageLayerBuffer", m.persistentStageLayerBuffer);
    io.item("pixelDoubling", m.pixelDoubling, 1, 2);
    io.item("exteriorColor", m.exteriorColor);
    io.item("exteriorOpacity", m.exteriorOpacity, 0.0f, 1.0f);
    io.item("scrollWheelMode", m.scrollWheelMode);
    io.item("cameraHotkeysMode", m.cameraHotkeysMode);
    // The lower limit above 0 keeps a stored zero or negative multiplier from being loaded.
    io.item("cameraMovementOverlayMult", m.cameraMovementOverlayMult, 0.001f, 1000.0f);
    io.item("cameraMovementCursorMult", m.cameraMovementCursorMult, 0.001f, 1000.0f);
    io.item("touchMode", m.touchMode);
    io.item("highQualityRenderingOverride", m.highQualityRenderingOverride);
}
