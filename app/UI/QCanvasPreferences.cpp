/*
 * Moves the canvas preferences between memory and a QSettings store. The overloads without a store
 * run the others inside the application's store, and both directions end in transfer, where the
 * direction held by the QPreferencesIO decides whether fields are read or written.
 */
#include "QCanvasPreferences.h"
#include "QPreferencesIO.h"
#include <QSettings>

namespace {
const QString group = QStringLiteral("Preferences/Canvas");
}

QCanvasPreferences::QCanvasPreferences() { QCanvasPreferences::reset(); }

void QCanvasPreferences::reset() { CanvasPreferences::reset(); }

void QCanvasPreferences::load() {
    QPreferencesIO::inApplicationStore("QCanvasPreferences::load", [this](QSettings& s) { load(s); });
}

void QCanvasPreferences::save() {
    QPreferencesIO::inApplicationStore("QCanvasPreferences::save", [this](QSettings& s) { save(s); });
}

void QCanvasPreferences::load(QSettings& settings) {
    // Starts from the defaults, so a field the load does not assign holds its default and not its
    // earlier value.
    reset();
    QPreferencesIO io(settings, QPreferencesIO::Direction::Load, group);
    transfer(io);
}

void QCanvasPreferences::save(QSettings& settings) {
    QPreferencesIO io(settings, QPreferencesIO::Direction::Save, group);
    transfer(io);
}

// One list serves loading and saving, so keys and ranges cannot drift apart. Renaming a key cuts
// off values already stored under the old one.
void QCanvasPreferences::transfer(QPreferencesIO& io) {
    using W = CanvasScrollWheelMode;
    io.item("exteriorColor", m.exteriorColor);
    io.item("brushOverlayMode", m.brushOverlayMode);
    io.item("toolHandleScale", m.toolHandleScale, 0.1f, 10.0f);
    io.item("showLayerBoundaries", m.showLayerBoundaries);
    io.item("showRulers", m.showRulers);
    io.item("showScroll", m.showScroll);
    io.item("enableScroll", m.enableScroll);
    io.item("exteriorScroll", m.exteriorScroll);
    io.item("quickMaskColor", m.quickMaskColor);
    io.item("quickMaskOpacity", m.quickMaskOpacity, 0.0f, 1.0f);
    io.item("quickMaskShowAsMask", m.quickMaskShowAsMask);
    io.choice("singleScrollWheelMode", m.singleScrollWheelMode, {W::Disable, W::Zoom, W::Pan, W::PanelScroll});
    io.choice("splitScrollWheelMode", m.splitScrollWheelMode, {W::Disable, W::Zoom, W::Pan, W::PanelScroll});
    io.item("antialiasing", m.antialiasing, 0, 3);
    io.item("doubleBuffer", m.doubleBuffer, 0, 2);
    // The key's capitals differ from the field name; stored settings depend on this spelling.
    io.item("VSync", m.vSync);
    io.record("grids", m.grids);
    io.record("lightbox", m.lightBox);
    io.record("onionskin/prev", m.onionskinPrev);
    io.record("onionskin/next", m.onionskinNext);
}
