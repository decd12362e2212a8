#pragma once
#include <functional>

class HeadlessEGL;

namespace stagerender {

// The Qt GL tests of the same process draw on contexts of their own, on the
// same thread, with the engine's records naming theirs. This makes the
// context `egl` gives (made on the first call) current, and the engine's
// current and render context; once the running test has ended, the thread's
// context and the records are those from before its first call.
void enterStageContext(const std::function<const HeadlessEGL&()>& egl);

} // namespace stagerender
