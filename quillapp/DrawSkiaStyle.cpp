#include "DrawSkiaStyle.h"

DrawSkiaStyle::DrawSkiaStyle()
    : m_typeface("DejaVu Sans"), m_backgroundColor(0x2b, 0x2b, 0x2b), m_alternateBandColor(0x33, 0x33, 0x33),
      m_textColor(0xdc, 0xdc, 0xdc), m_timelineBackgroundColor(0x23, 0x23, 0x23),
      m_timelineHeaderColor(0x3a, 0x3a, 0x3a) {}
