/*
 * Assigns fresh Values in place, so references from grids() stay valid.
 */
#include "StagePreferences.h"

StagePreferences::~StagePreferences() = default;

void StagePreferences::reset() { m = Values{}; }
