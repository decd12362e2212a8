#pragma once
#include "IDLLoader.h"
#include "QuillCoreStreams.h"
#include <dlfcn.h>
#include <mutex>
#include <ostream>
#include <string>

namespace dlloader {

// Loads a plug-in library and asks it for objects through two exported
// C functions: an allocator taking nothing and returning a new T*, and a
// deleter taking that pointer back. Objects may be asked for from several
// threads at once.
template <class T>
class DLLoader : public IDLLoader<T> {
public:
    DLLoader(const std::string& path, const std::string& allocatorName, const std::string& deleterName)
        : m_path(path), m_allocatorName(allocatorName), m_deleterName(deleterName) {}
    // Plug-ins stay loaded for the life of the process: objects they made
    // may still be alive.
    ~DLLoader() override = default;

    DLLoader(const DLLoader&) = delete;
    DLLoader& operator=(const DLLoader&) = delete;

    void DLOpenLib() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_module) return;
        m_module = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_module) *out << "Can't open and load " << m_path << std::endl;
    }

    std::shared_ptr<T> DLGetInstance() override {
        using Allocator = T* (*)();
        using Deleter = void (*)(T*);
        Allocator allocator = nullptr;
        Deleter deleter = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_module) {
                allocator = reinterpret_cast<Allocator>(dlsym(m_module, m_allocatorName.c_str()));
                deleter = reinterpret_cast<Deleter>(dlsym(m_module, m_deleterName.c_str()));
            }
        }
        if (!allocator || !deleter) {
            DLCloseLib();
            *out << "Can't find allocator or deleter symbol in " << m_path << std::endl;
            return nullptr;
        }
        T* object = allocator();
        if (!object) return nullptr;
        return std::shared_ptr<T>(object, [deleter](T* p) { deleter(p); });
    }

    void DLCloseLib() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A closed handle is forgotten, so it is never closed twice.
        if (!m_module || dlclose(m_module) != 0) *out << "Can't close " << m_path << std::endl;
        m_module = nullptr;
    }

    const std::string& path() const { return m_path; }
    bool isOpen() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_module != nullptr;
    }

private:
    void* m_module = nullptr;
    std::string m_path;
    std::string m_allocatorName;
    std::string m_deleterName;
    mutable std::mutex m_mutex;
};

} // namespace dlloader
