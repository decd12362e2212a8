/*
 * Supplies the default whole-number dialog and fills the gaps in a caller's own set of dialogs,
 * member by member, from one shared set.
 */
#include "OptionMenuDialogs.h"
#include <QInputDialog>

namespace {

OptionMenuDialogs makeDefaults() {
    OptionMenuDialogs d;
    d.askInt = [](const QString& title, const QString& label, int value, int min, int max) -> std::optional<int> {
        bool ok = false;
        const int answer = QInputDialog::getInt(nullptr, title, label, value, min, max, 1, &ok);
        // Only ok tells Cancel from an answer that happens to equal the starting value.
        if (!ok) return std::nullopt;
        return answer;
    };
    // editGrids and editOnionSkin stay empty here, so a caller must test them before calling.
    return d;
}

} // namespace

OptionMenuDialogs& OptionMenuDialogs::shared() {
    static OptionMenuDialogs dialogs = makeDefaults();
    return dialogs;
}

OptionMenuDialogs OptionMenuDialogs::orShared() const {
    // Works on a copy: later changes to shared() do not reach a set already handed out.
    OptionMenuDialogs d = *this;
    const OptionMenuDialogs& fallback = shared();
    if (!d.askInt) d.askInt = fallback.askInt;
    if (!d.editGrids) d.editGrids = fallback.editGrids;
    if (!d.editOnionSkin) d.editOnionSkin = fallback.editOnionSkin;
    return d;
}
