#include "G3D/System.h"
#include <chrono>

namespace G3D {

double System::time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace G3D
