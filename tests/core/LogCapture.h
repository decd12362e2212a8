#pragma once
#include "QuillCoreStreams.h"
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

// A text stream that worker threads may write to at the same time: the
// library logs from them too, so writes into the text are serialised.
class LockedTextStream : public std::ostream {
public:
    LockedTextStream() : std::ostream(&m_buffer) {}
    std::string text() const { return m_buffer.text(); }
    void reset() { m_buffer.reset(); }

private:
    class Buffer : public std::stringbuf {
    public:
        std::string text() const {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            return str();
        }
        void reset() {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            str("");
        }

    protected:
        int overflow(int c) override {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            return std::stringbuf::overflow(c);
        }
        // The base xsputn calls overflow when the buffer fills: one thread may
        // hold the lock twice.
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            return std::stringbuf::xsputn(s, n);
        }

    private:
        mutable std::recursive_mutex m_mutex;
    };

    Buffer m_buffer;
};

// Captures the core library's log while in scope.
class LogCapture {
public:
    LogCapture() : m_saved(out) { out = &m_stream; }
    ~LogCapture() { out = m_saved; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const { return m_stream.text(); }
    bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }
    bool has(const std::string& s) const { return contains(s); }

private:
    LockedTextStream m_stream;
    std::ostream* m_saved;
};
