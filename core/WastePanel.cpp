#include "WastePanel.h"
#include "Guid.h"
#include "Panel.h"

WastePanel::WastePanel() { Guid::create(uuid, true); }

WastePanel::~WastePanel() = default;
