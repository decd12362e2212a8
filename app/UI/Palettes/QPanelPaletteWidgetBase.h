#pragma once
#include "UI/Palettes/PanelViewRules.h"
#include "UI/Palettes/QPaletteWidget.h"

// The palettes that show the project's panels as cells (the organiser's grid,
// the timeline's strip): the chosen panel size, which strips a cell shows,
// and the cell geometry each palette answers in its own way. The views read
// these through the palette they are built with; only the palette changes
// them.
class QPanelPaletteWidgetBase : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QPanelPaletteWidgetBase(QWidget* parent);
    ~QPanelPaletteWidgetBase() override;

    // Called on every layout, paint and hit test: cheap and side-effect free.
    virtual int panelImageWidth() const = 0;
    virtual int panelImageHeight() const = 0;
    virtual int panelWidth() const = 0;
    virtual int panelHeight() const = 0;
    // The scroll axis of the views: the organiser scrolls down, the strip
    // across.
    virtual bool scrollsVertically() const = 0;
    virtual bool isOrganiser() const { return false; }
    virtual int grouping() const { return 0; }
    // The strip's scroll stops at whole cells.
    virtual bool snapsToCells() const { return false; }

    PanelViewRules::ShowFlags showFlags() const;

    int panelSize = 230;
    bool showThumbnails = true;
    bool showTitle = true;
    bool showInfo = true;
    bool showAction = false;
    bool showDialogue = false;
    bool showCamera = false;
    bool showNotes = false;
};
