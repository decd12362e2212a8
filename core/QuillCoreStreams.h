#pragma once
#include "QuillCoreExport.h"
#include <ostream>

// The core library's diagnostic stream; standard output until the program
// points it at its log.
QUILLCORE_API extern std::ostream* out;
