#pragma once
#include <string>

// An EGL context on Mesa's surfaceless platform (software rendering, no
// display), made current on the calling thread. The GL tests of both layers
// build on it: the canvas layer's 3.3 core context and the stage's 2.1
// compatibility context.
class HeadlessEGL {
public:
    // core: a core-profile context of that version; otherwise compatibility.
    HeadlessEGL(int major, int minor, bool core);
    ~HeadlessEGL();
    HeadlessEGL(const HeadlessEGL&) = delete;
    HeadlessEGL& operator=(const HeadlessEGL&) = delete;

    const std::string& error() const { return m_error; }
    bool ok() const { return m_error.empty(); }
    void* context() const { return m_context; }
    // Makes the context current on the calling thread again.
    bool makeCurrent() const;
    // Releases it from the calling thread.
    void release() const;

private:
    std::string m_error;
    void* m_display = nullptr;
    void* m_context = nullptr;
};
