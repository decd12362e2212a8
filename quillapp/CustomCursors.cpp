/*
 * Defines the defaulted constructor and destructor of the abstract cursor interface.
 */
#include "CustomCursors.h"

CustomCursors::CustomCursors() = default;

CustomCursors::~CustomCursors() = default;
