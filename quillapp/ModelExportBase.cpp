/*
 * Defaulted special members, kept out of line; the destructors are virtual.
 */
#include "ModelExportBase.h"

ModelExportBaseSettings::ModelExportBaseSettings() = default;
ModelExportBaseSettings::~ModelExportBaseSettings() = default;
ModelExportBase::~ModelExportBase() = default;
