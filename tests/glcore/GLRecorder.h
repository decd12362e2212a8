#pragma once
#include <glad/gl.h>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Records calls through chosen glad entry points: each hooked pointer is
// swapped for a stub that writes "glName(arg, arg, ...)" to `calls` and
// then calls the real function (unless forwarding is off). Results of a
// hooked function can be faked, e.g. glGetError answering
// GL_OUT_OF_MEMORY once. The real pointers come back when the recorder dies.
class GLRecorder {
public:
    static inline GLRecorder* active = nullptr;

    std::vector<std::string> calls;
    bool forward = true;
    std::map<std::string, std::deque<long long>> fakeResults;

    GLRecorder() { active = this; }
    ~GLRecorder() {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it) (*it)();
        active = nullptr;
    }
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    template <class Hook>
    void hook(const char* name) {
        Hook::install(name);
        m_restore.push_back(&Hook::uninstall);
    }
    void clear() { calls.clear(); }
    // The calls of one function, in order.
    std::vector<std::string> only(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c.compare(0, name.size() + 1, name + "(") == 0) out.push_back(c);
        }
        return out;
    }
    int count(const std::string& name) const { return int(only(name).size()); }

    static std::string arg(const void* p) { return p ? "ptr" : "null"; }
    static std::string arg(float f) {
        char b[32];
        std::snprintf(b, sizeof(b), "%g", double(f));
        return b;
    }
    static std::string arg(double f) { return arg(float(f)); }
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    static std::string arg(T v) {
        return std::to_string(static_cast<long long>(v));
    }

private:
    std::vector<void (*)()> m_restore;
};

// "glName(a, b, c)" with the recorder's argument rules.
template <class... A>
std::string glCall(const std::string& name, A... a) {
    std::string s = name + "(";
    bool first = true;
    ((s += (first ? "" : ", ") + GLRecorder::arg(a), first = false), ...);
    return s + ")";
}

template <auto& Ptr, class F = std::remove_reference_t<decltype(Ptr)>>
struct GLHook;

template <auto& Ptr, class R, class... A>
struct GLHook<Ptr, R (*)(A...)> {
    static inline R (*real)(A...) = nullptr;
    static inline const char* name = "";
    static R call(A... a) {
        GLRecorder* r = GLRecorder::active;
        if (r) r->calls.push_back(glCall(name, a...));
        if constexpr (!std::is_void_v<R>) {
            if (r) {
                auto it = r->fakeResults.find(name);
                if (it != r->fakeResults.end() && !it->second.empty()) {
                    const long long v = it->second.front();
                    it->second.pop_front();
                    return R(v);
                }
            }
            if (r && !r->forward) return R();
            return real(a...);
        } else {
            if (r && !r->forward) return;
            real(a...);
        }
    }
    static void install(const char* n) {
        name = n;
        real = Ptr;
        Ptr = &call;
    }
    static void uninstall() { Ptr = real; }
};

#define GL_HOOK(recorder, fn) (recorder).hook<GLHook<glad_##fn>>(#fn)
