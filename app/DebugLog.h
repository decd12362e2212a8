#pragma once
#include "WriteFully.h"
#include <ctime>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

class QSettings;

// The program's log: one stream that `out` and `Shellkit::err` both point
// at. It collects text line by line and hands every finished line to one
// sink, whole.

// Taken for every character written to any log buffer and for handing a
// line to its sink.
std::mutex& debugLogMutex();

// The full name of the log file once start-up created it, else empty.
std::string& debugLogFileName();

// The last lines handed to any sink, kept in a fixed buffer so a crash
// report can carry the log even when it went to standard error.
namespace DebugLogTail {
void append(std::string_view text);
// Writes what is kept, oldest first, to `fd`. Async-signal-safe: only
// write(2) on a static buffer.
void writeTo(int fd);
// What is kept, for tests.
std::string text();
void clear();
} // namespace DebugLogTail

// Sinks: function objects called with a finished line.
struct log_to_cerr {
    void operator()(const std::string& text) const;
};
// Linux has no debugger output channel; a debugger shows the program's
// standard error, so this sink differs from log_to_cerr only in that the
// log counts as active.
using log_to_debugger = log_to_cerr;
// Appends to the file named by debugLogFileName(), opened and closed again
// for every line; a line that cannot be written is lost.
struct MonoStateFunctor {
    void operator()(const std::string& text) const;
};

// A stream buffer without a put area, so every character reaches overflow.
template <class CharT, class Sink, class Traits = std::char_traits<CharT>>
class basic_debuglog_buf : public std::basic_streambuf<CharT, Traits> {
public:
    using int_type = typename Traits::int_type;

    explicit basic_debuglog_buf(Sink sink = Sink()) : m_sink(std::move(sink)) {}
    ~basic_debuglog_buf() override { sync(); }

protected:
    int_type overflow(int_type c) override {
        if (Traits::eq_int_type(c, Traits::eof())) return 0;
        const CharT ch = Traits::to_char_type(c);
        {
            std::lock_guard<std::mutex> lock(debugLogMutex());
            m_pending.push_back(ch);
        }
        if (Traits::eq(ch, CharT('\n'))) sync();
        return c;
    }

    int sync() override {
        std::lock_guard<std::mutex> lock(debugLogMutex());
        if (m_pending.empty()) return 0;
        DebugLogTail::append(m_pending);
        m_sink(m_pending);
        m_pending.clear();
        return 0;
    }

private:
    std::basic_string<CharT, Traits> m_pending;
    Sink m_sink;
};

template <class CharT, class Sink, class Traits = std::char_traits<CharT>>
class basic_debuglog_stream : public std::basic_ostream<CharT, Traits> {
public:
    explicit basic_debuglog_stream(Sink sink = Sink()) : std::basic_ostream<CharT, Traits>(nullptr), m_buf(sink) {
        this->init(&m_buf);
    }

private:
    basic_debuglog_buf<CharT, Sink, Traits> m_buf;
};

// Where the log went at start-up.
struct DebugLogSelection {
    std::unique_ptr<std::ostream> stream;
    // True for the debugger and the file sinks.
    bool active = false;
    // The file name as formed; may be set although the file was not made.
    std::string fileName;
};

// Chooses the log: the debugger when one is attached (settings not read),
// else a dated file when "Preferences/Development/showDevelopmentFeatures"
// and "Preferences/Development/debugTextOuputActive" are both on, else
// standard error. `now` names and heads the file. A new file sets
// debugLogFileName().
DebugLogSelection selectDebugLog(QSettings& settings, bool debuggerAttached, std::time_t now);

// The log file name for a folder and a time: folder, "/QuillmereDebugText_",
// the local time as "%Y%m%d%H%M%S", ".txt". The folder is used as stored.
std::string debugLogFileNameFor(const std::string& folder, std::time_t now);

// True when a debugger is tracing this process.
bool isDebuggerAttached();

// Start-up: selects the log from the application's settings and points
// `out` and `Shellkit::err` at it for the rest of the process.
struct DebugLogInstall {
    bool active = false;
    std::string fileName;
};
DebugLogInstall installDebugLog();

// For its scope `out` goes to a stream that drops every line, locked like
// the program's log, so work on many threads may write to it at once (an
// ostringstream may not). For tests and benchmarks that want no log.
class QuietDebugLog {
public:
    QuietDebugLog();
    ~QuietDebugLog();
    QuietDebugLog(const QuietDebugLog&) = delete;
    QuietDebugLog& operator=(const QuietDebugLog&) = delete;

private:
    struct DropLine {
        void operator()(const std::string&) const {}
    };
    basic_debuglog_stream<char, DropLine> m_stream;
    std::ostream* m_saved;
};
