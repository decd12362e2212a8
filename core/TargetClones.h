#pragma once

// Clones of a hot function for wider vector units, one picked when the
// library loads. Left out under ThreadSanitizer: the clone resolvers run
// during relocation, before the sanitizer's runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define QUILL_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#else
#define QUILL_TARGET_CLONES(...)
#endif
