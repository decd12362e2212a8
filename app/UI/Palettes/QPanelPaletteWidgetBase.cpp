/*
 * Gathers the palette's seven strip switches into a fresh ShowFlags value on each call, so a
 * caller sees a changed switch the next time it asks.
 */
#include "UI/Palettes/QPanelPaletteWidgetBase.h"

QPanelPaletteWidgetBase::QPanelPaletteWidgetBase(QWidget* parent) : QPaletteWidget(parent) {}

QPanelPaletteWidgetBase::~QPanelPaletteWidgetBase() = default;

PanelViewRules::ShowFlags QPanelPaletteWidgetBase::showFlags() const {
    PanelViewRules::ShowFlags flags;
    flags.thumbnails = showThumbnails;
    flags.title = showTitle;
    flags.info = showInfo;
    flags.action = showAction;
    flags.dialogue = showDialogue;
    flags.camera = showCamera;
    flags.notes = showNotes;
    return flags;
}
