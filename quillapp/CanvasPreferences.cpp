/*
 * Restores the default preferences by assigning a freshly built record over the old one.
 */
#include "CanvasPreferences.h"

CanvasPreferences::~CanvasPreferences() = default;

void CanvasPreferences::reset() { m = Values{}; }
