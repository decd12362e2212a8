/*
 * Silences the log for a scope by repointing the global `out`, and moves whole strings to and from
 * plain or gzip files in one call.
 */
#pragma once
#include "LogCapture.h"
#include "QuillCoreStreams.h"
#include "TempDir.h"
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
            // Returning EOF would signal failure and mark the stream bad, so a flush call with EOF
            // answers 0.
            return c == EOF ? 0 : c;
        }
        std::streamsize xsputn(const char*, std::streamsize n) override {
            std::lock_guard<std::mutex> l(m);
            return n;
        }
    };
    // Declared before the stream that points to it, so it is destroyed after it.
    Sink m_sink;
    std::ostream m_stream{&m_sink};
    std::ostream* m_saved;

public:
    // Nested instances must end in reverse order, since each restores the pointer it found.
    QuietLog() : m_saved(out) { out = &m_stream; }
    ~QuietLog() { out = m_saved; }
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
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace modeltest
