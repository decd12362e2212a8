#pragma once
// RapidJSON for the text-engine sources. RapidJSON 1.1.0 offsets its
// internal stack's null pointer on first use; clang's sanitizer traps on
// that, so the check is switched off for the library's own functions only.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#endif
