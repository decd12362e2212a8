#pragma once
#include <mutex>
#include <string>

namespace G3D {

// A shared library opened by its soname on first use instead of linked, so
// that the loader does not map it and everything it needs at every start.
// The library opens once, whichever thread asks first, and stays open for
// the rest of the process (its functions may still run on other threads).
class LazyLibrary {
public:
    explicit LazyLibrary(std::string soname) : m_soname(std::move(soname)) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    const std::string& soname() const { return m_soname; }

    // Whether the library is open, opening it on the first call. On failure
    // `why`, when given, says which library did not open and why.
    bool open(std::string* why = nullptr);

    // The address of the named function, or null, with `why` naming the
    // library or the function that is missing.
    void* function(const char* name, std::string* why = nullptr);

    // Sets `fn` to the named function; false (and `fn` null) without it.
    template <class Fn>
    bool resolve(Fn& fn, const char* name, std::string* why = nullptr) {
        fn = reinterpret_cast<Fn>(function(name, why));
        return fn != nullptr;
    }

private:
    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_openError;
};

} // namespace G3D
