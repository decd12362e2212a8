#pragma once
#include <chrono>
#include <string>

namespace G3D {

// Measures the time between tick and tock.
class Stopwatch {
public:
    explicit Stopwatch(const std::string& name = "Stopwatch") : m_name(name) {}

    void tick() {
        m_start = Clock::now();
        m_running = true;
    }
    void tock() {
        if (!m_running) return;
        m_elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        m_running = false;
    }
    // Seconds between the last tick and tock.
    double elapsedTime() const { return m_elapsed; }
    const std::string& name() const { return m_name; }

private:
    using Clock = std::chrono::steady_clock;
    std::string m_name;
    Clock::time_point m_start{};
    double m_elapsed = 0.0;
    bool m_running = false;
};

} // namespace G3D
