#pragma once
#include "CustomCursors.h"
#include <QCursor>
#include <QString>
#include <map>

class QPixmap;

// The program's cursors: Qt's hands and split cursors and pictures of our
// own, set as the one application-wide override cursor. One instance, kept
// by the application object.
class QCustomCursors : public CustomCursors {
public:
    QCustomCursors();
    ~QCustomCursors() override;

    int currentCursor() override;
    void popCursor() override;
    void setOpenHandCursor() override;
    void setClosedHandCursor() override;
    void setDefaultToolCursor() override;
    void setZoomCursor() override;
    void setTranslateCursor() override;
    void setScaleVCursor() override;
    void setScaleRLCursor() override;
    void setScaleHCursor() override;
    void setScaleLRCursor() override;
    void changeToScaleVCursor() override;
    void setScaleRLCursor2() override;
    void setScaleHCursor2() override;
    void setScaleLRCursor2() override;
    void setRotateNCursor() override;
    void setRotateNECursor() override;
    void setRotateECursor() override;
    void setRotateSECursor() override;
    void setRotateSCursor() override;
    void setRotateSWCursor() override;
    void setRotateWCursor() override;
    void setRotateNWCursor() override;
    void setDistortCursor() override;
    void setDotCursor() override;
    void setCrossHairCursor() override;
    void setSelectionTranslateCursor() override;
    void setSplitVCursor() override;
    void setSplitHCursor() override;
    void setEditRippleCursor() override;
    void setEditRippleLCursor() override;
    void setEditRippleRCursor() override;
    void setEditRollCursor() override;
    void setEditRollLCursor() override;
    void setEditRollRCursor() override;
    void setEditRazorCursor() override;

    // Replaces every override cursor by `cursor`; null is ignored.
    static void setCursor(const QCursor* cursor);
    static QCursor* overrideCursor();
    // The picture of a named cursor ("CursorZoom", ...), at twice the size
    // when `doubleSize`: from the resources when they hold it, else drawn.
    // Null for an unknown name.
    static QPixmap picture(const QString& name, bool doubleSize);

private:
    void set(const char* name, int number);
    void setShape(int shape, int number);

    std::map<QString, QCursor> m_cursors;
    int m_current = 0;
};
