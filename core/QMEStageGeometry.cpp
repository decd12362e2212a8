#include "QMEStageGeometry.h"
#include "Guid.h"

QMEStageGeometry::QMEStageGeometry() { Guid::create(m_uuid, true); }
