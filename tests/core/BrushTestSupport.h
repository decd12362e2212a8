#pragma once
#include "QuillCoreStreams.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

// Captures the core library's log while in scope.
class LogCapture {
public:
    LogCapture() : m_saved(out) { out = &m_stream; }
    ~LogCapture() { out = m_saved; }
    std::string text() const { return m_stream.str(); }
    bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    std::ostream* m_saved;
    std::ostringstream m_stream;
};

// A fresh folder under the system temp folder, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        m_path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
