/*
 * Gives new library nodes a uuid and supplies do-nothing defaults for save and load.
 */
#include "BrushPresetBase.h"
#include "Guid.h"

BrushPresetBase::BrushPresetBase() { Guid::create(m_uuid, false); }

void BrushPresetBase::save(CBOROutput&) {}

bool BrushPresetBase::load(CBORInput&) { return true; }

void BrushPresetBase::generateNewUuid() { Guid::create(m_uuid, false); }
