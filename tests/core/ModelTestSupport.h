#pragma once
#include "LogCapture.h"
#include "QuillCoreStreams.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace modeltest {

using Log = ::LogCapture;

// Swallows the log from any number of threads.
class QuietLog {
    class Sink : public std::streambuf {
        std::mutex m;

    protected:
        int overflow(int c) override {
            std::lock_guard<std::mutex> l(m);
            return c == EOF ? 0 : c;
        }
        std::streamsize xsputn(const char*, std::streamsize n) override {
            std::lock_guard<std::mutex> l(m);
            return n;
        }
    };
    Sink m_sink;
    std::ostream m_stream{&m_sink};
    std::ostream* m_saved;

public:
    QuietLog() : m_saved(out) { out = &m_stream; }
    ~QuietLog() { out = m_saved; }
};

// A fresh folder, removed with its contents at the end.
class Folder {
public:
    Folder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("quill-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const {
        const auto p = m_path / name;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

private:
    std::filesystem::path m_path;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeGzip(const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, text.data(), unsigned(text.size()));
    gzclose(f);
}

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace modeltest
