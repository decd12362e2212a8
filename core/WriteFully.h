#pragma once
#include "QuillCoreExport.h"
#include <cstddef>

// write(2) until everything is written or writing fails.
// Async-signal-safe.
QUILLCORE_API bool writeFully(int fd, const char* data, size_t size);
