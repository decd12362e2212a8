#include "ViewportInputBase.h"

ViewportInputBase::~ViewportInputBase() = default;

void ViewportInputBase::clearHistory() {
    m_historyPositions.clear();
    m_historyPressures.clear();
    m_historyRotations.clear();
    m_historyTilts.clear();
}
