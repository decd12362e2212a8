#pragma once
#include <QString>
#include <functional>
#include <optional>

class CanvasPreferences;
struct ViewGridsPreferences;

// The dialogs the option menus open, replaceable so that tests answer them
// and so the project dialogs can be plugged in where they are built. A
// menu's own dialogs() answer first; what they leave empty, shared() does.
struct OptionMenuDialogs {
    // A whole number between min and max in steps of 1; nothing on Cancel.
    // The default is QInputDialog::getInt without a parent.
    std::function<std::optional<int>(const QString& title, const QString& label, int value, int min, int max)> askInt;
    // Runs the grids dialog filled from the record (stage grids when `stage`)
    // and writes the record back when accepted; true then. Empty: nothing
    // is shown and nothing changes.
    std::function<bool(ViewGridsPreferences& grids, bool stage)> editGrids;
    // The same for the onion skin dialog on the canvas preferences.
    std::function<bool(CanvasPreferences& canvas)> editOnionSkin;

    // What every menu falls back on.
    static OptionMenuDialogs& shared();
    // These, with empty members taken from shared().
    OptionMenuDialogs orShared() const;
};
