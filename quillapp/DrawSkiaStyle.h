#pragma once
#include "QuillAppExport.h"
#include <QColor>
#include <QString>

// Colours and the typeface shared by every custom-painted widget (layer
// list, thumbnails, timeline, brush presets).
class QUILLAPP_API DrawSkiaStyle {
public:
    DrawSkiaStyle();

    const QString& typeface() const { return m_typeface; }
    void setTypeface(const QString& family) { m_typeface = family; }
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& c) { m_backgroundColor = c; }
    const QColor& alternateBandColor() const { return m_alternateBandColor; }
    void setAlternateBandColor(const QColor& c) { m_alternateBandColor = c; }
    const QColor& textColor() const { return m_textColor; }
    void setTextColor(const QColor& c) { m_textColor = c; }
    const QColor& timelineBackgroundColor() const { return m_timelineBackgroundColor; }
    void setTimelineBackgroundColor(const QColor& c) { m_timelineBackgroundColor = c; }
    const QColor& timelineHeaderColor() const { return m_timelineHeaderColor; }
    void setTimelineHeaderColor(const QColor& c) { m_timelineHeaderColor = c; }

private:
    QString m_typeface;
    QColor m_backgroundColor;
    QColor m_alternateBandColor;
    QColor m_textColor;
    QColor m_timelineBackgroundColor;
    QColor m_timelineHeaderColor;
};
