/*
 * Resets the kernel's resident peak to the present size by writing to clear_refs, then notes VmRSS
 * as the base. A later VmHWM minus that base is the growth in bytes, zero where the peak is not
 * higher.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

// The growth of the process's peak resident memory from construction.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = field("VmRSS:");
    }
    uint64_t grownBy() const {
        const uint64_t peak = field("VmHWM:");
        return peak > m_start ? peak - m_start : 0;
    }

private:
    static uint64_t field(const std::string& name) {
        std::ifstream in("/proc/self/status");
        std::string key;
        uint64_t kb = 0;
        while (in >> key) {
            if (key == name && in >> kb) return kb * 1024;
        }
        return 0;
    }
    uint64_t m_start = 0;
};
