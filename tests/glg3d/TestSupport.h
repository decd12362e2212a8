#pragma once
#include "G3D/Any.h"
#include "TempDir.h"
#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quilltest {

// Collects what the engine writes to std::cerr while it lives.
class CerrCapture {
public:
    CerrCapture() : m_old(std::cerr.rdbuf(m_buffer.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_buffer.str(); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(m_buffer.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

private:
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

} // namespace quilltest

namespace G3D {
// Readable failure messages for Any comparisons.
inline void PrintTo(const Any& a, std::ostream* os) { *os << a.unparse(); }
} // namespace G3D
