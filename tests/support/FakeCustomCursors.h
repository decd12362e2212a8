#pragma once
#include "CustomCursors.h"

// Remembers the number of the cursor set last (the program's numbering:
// open hand 1 ... razor 34, 0 none) instead of changing any cursor.
class FakeCustomCursors : public CustomCursors {
public:
    int currentCursor() override { return m_current; }
    void popCursor() override { m_current = 0; }
    void setOpenHandCursor() override { m_current = 1; }
    void setClosedHandCursor() override { m_current = 2; }
    void setDefaultToolCursor() override { setDotCursor(); }
    void setZoomCursor() override { m_current = 4; }
    void setTranslateCursor() override { m_current = 5; }
    void setScaleVCursor() override { m_current = 7; }
    void setScaleRLCursor() override { m_current = 8; }
    void setScaleHCursor() override { m_current = 9; }
    void setScaleLRCursor() override { m_current = 10; }
    void changeToScaleVCursor() override { m_current = 11; }
    void setScaleRLCursor2() override { m_current = 12; }
    void setScaleHCursor2() override { m_current = 13; }
    void setScaleLRCursor2() override { m_current = 14; }
    void setRotateNCursor() override { m_current = 15; }
    void setRotateNECursor() override { m_current = 16; }
    void setRotateECursor() override { m_current = 17; }
    void setRotateSECursor() override { m_current = 18; }
    void setRotateSCursor() override { m_current = 19; }
    void setRotateSWCursor() override { m_current = 20; }
    void setRotateWCursor() override { m_current = 21; }
    void setRotateNWCursor() override { m_current = 22; }
    void setDistortCursor() override { m_current = 6; }
    void setDotCursor() override { m_current = 23; }
    void setCrossHairCursor() override { m_current = 24; }
    void setSelectionTranslateCursor() override { m_current = 25; }
    void setSplitVCursor() override { m_current = 26; }
    void setSplitHCursor() override { m_current = 27; }
    void setEditRippleCursor() override { m_current = 28; }
    void setEditRippleLCursor() override { m_current = 29; }
    void setEditRippleRCursor() override { m_current = 30; }
    void setEditRollCursor() override { m_current = 31; }
    void setEditRollLCursor() override { m_current = 32; }
    void setEditRollRCursor() override { m_current = 33; }
    void setEditRazorCursor() override { m_current = 34; }

private:
    int m_current = 0;
};
