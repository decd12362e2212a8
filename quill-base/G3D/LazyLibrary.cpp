#include "G3D/LazyLibrary.h"
#include <dlfcn.h>

namespace G3D {

bool LazyLibrary::open(std::string* why) {
    std::call_once(m_once, [this] {
        // Local: the library's symbols serve only the pointers resolved here.
        m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return;
        const char* error = ::dlerror();
        m_openError = error ? error : m_soname + ": cannot be opened";
        // dlerror names the file it tried, which is the soname only for a
        // library that is missing.
        if (m_openError.find(m_soname) == std::string::npos) m_openError = m_soname + ": " + m_openError;
    });
    if (!m_handle && why) *why = m_openError;
    return m_handle != nullptr;
}

void* LazyLibrary::function(const char* name, std::string* why) {
    if (!open(why)) return nullptr;
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (!address && why) {
        const char* error = ::dlerror();
        *why = m_soname + " has no function " + name;
        if (error) *why += std::string(" (") + error + ")";
    }
    return address;
}

} // namespace G3D
