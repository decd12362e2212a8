/*
 * Separates the code that asks for a cursor from the code that shows it: every operation is pure
 * virtual and no state is kept here. An implementation therefore has to remember the current
 * cursor itself, and update it in each setter so that the query stays true.
 */
#pragma once
#include "QuillAppExport.h"

// The cursors the tools and views set while the user drags, scales, rotates,
// zooms or trims. One override cursor at a time; currentCursor() says which
// was set last (0: none).
class QUILLAPP_API CustomCursors {
public:
    CustomCursors();
    // Virtual, so an implementation can be deleted through a pointer to this interface.
    virtual ~CustomCursors();

    // A new pure virtual method here makes each concrete subclass abstract until it overrides it.
    virtual int currentCursor() = 0;
    virtual void popCursor() = 0;
    virtual void setOpenHandCursor() = 0;
    virtual void setClosedHandCursor() = 0;
    virtual void setDefaultToolCursor() = 0;
    virtual void setZoomCursor() = 0;
    virtual void setTranslateCursor() = 0;
    virtual void setScaleVCursor() = 0;
    virtual void setScaleRLCursor() = 0;
    virtual void setScaleHCursor() = 0;
    virtual void setScaleLRCursor() = 0;
    virtual void changeToScaleVCursor() = 0;
    virtual void setScaleRLCursor2() = 0;
    virtual void setScaleHCursor2() = 0;
    virtual void setScaleLRCursor2() = 0;
    // One setter for each of eight directions, listed clockwise from N.
    virtual void setRotateNCursor() = 0;
    virtual void setRotateNECursor() = 0;
    virtual void setRotateECursor() = 0;
    virtual void setRotateSECursor() = 0;
    virtual void setRotateSCursor() = 0;
    virtual void setRotateSWCursor() = 0;
    virtual void setRotateWCursor() = 0;
    virtual void setRotateNWCursor() = 0;
    virtual void setDistortCursor() = 0;
    virtual void setDotCursor() = 0;
    virtual void setCrossHairCursor() = 0;
    virtual void setSelectionTranslateCursor() = 0;
    virtual void setSplitVCursor() = 0;
    virtual void setSplitHCursor() = 0;
    virtual void setEditRippleCursor() = 0;
    virtual void setEditRippleLCursor() = 0;
    virtual void setEditRippleRCursor() = 0;
    virtual void setEditRollCursor() = 0;
    virtual void setEditRollLCursor() = 0;
    virtual void setEditRollRCursor() = 0;
    virtual void setEditRazorCursor() = 0;
};
