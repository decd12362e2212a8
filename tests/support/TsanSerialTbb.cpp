// Linked into the ThreadSanitizer builds of the tests only. oneTBB from the
// distribution is not instrumented: its workers hand results back through
// synchronisation the sanitizer never sees, so every parallel loop would be
// reported as a race, often with the workers' side of it left without a
// stack that a suppression could name. With one thread allowed, oneTBB runs
// each loop on the thread that started it, and the sanitizer checks the
// threads of our own (workers, saves, previews, playback) between them.
#include <tbb/global_control.h>

namespace {

const tbb::global_control serialLoops(tbb::global_control::max_allowed_parallelism, 1);

} // namespace
