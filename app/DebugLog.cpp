#include "DebugLog.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QSettingsValue.h"
#include <QSettings>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

// Never destroyed: static destructors may still log.
std::mutex* g_logMutex = new std::mutex;
std::string* g_logFileName = new std::string;

constexpr size_t kTailSize = 64 * 1024;
char g_tail[kTailSize];
// Bytes ever appended; the ring holds the last kTailSize of them.
std::atomic<size_t> g_tailWritten{0};

std::string formatLocalTime(std::time_t now, const char* format) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    const size_t n = std::strftime(text, sizeof(text), format, &local);
    return std::string(text, n);
}

bool settingOn(QSettings& settings, const char* key) {
    return QSettingsValue::toBool(settings.value(QLatin1String(key))).value_or(false);
}

} // namespace

std::mutex& debugLogMutex() { return *g_logMutex; }

std::string& debugLogFileName() { return *g_logFileName; }

namespace DebugLogTail {

void append(std::string_view text) {
    size_t at = g_tailWritten.load(std::memory_order_relaxed);
    if (text.size() > kTailSize) {
        at += text.size() - kTailSize;
        text.remove_prefix(text.size() - kTailSize);
    }
    const size_t start = at % kTailSize;
    const size_t first = std::min(text.size(), kTailSize - start);
    std::memcpy(g_tail + start, text.data(), first);
    std::memcpy(g_tail, text.data() + first, text.size() - first);
    g_tailWritten.store(at + text.size(), std::memory_order_release);
}

namespace {

// The kept text as one or two pieces of the ring, oldest first. Once the
// ring has wrapped its oldest line is cut, so the text begins after it.
struct Pieces {
    const char* first;
    size_t firstSize;
    const char* second;
    size_t secondSize;
};

Pieces pieces() {
    const size_t written = g_tailWritten.load(std::memory_order_acquire);
    if (written <= kTailSize) return {g_tail, written, g_tail, 0};
    const size_t end = written % kTailSize;
    size_t start = end;
    for (size_t i = 0; i < kTailSize; ++i) {
        if (g_tail[(end + i) % kTailSize] == '\n') {
            start = (end + i + 1) % kTailSize;
            break;
        }
    }
    if (start < end) return {g_tail + start, end - start, g_tail, 0};
    return {g_tail + start, kTailSize - start, g_tail, end};
}

} // namespace

void writeTo(int fd) {
    const Pieces p = pieces();
    writeFully(fd, p.first, p.firstSize);
    writeFully(fd, p.second, p.secondSize);
}

std::string text() {
    std::lock_guard<std::mutex> lock(debugLogMutex());
    const Pieces p = pieces();
    return std::string(p.first, p.firstSize) + std::string(p.second, p.secondSize);
}

void clear() {
    std::lock_guard<std::mutex> lock(debugLogMutex());
    g_tailWritten.store(0);
}

} // namespace DebugLogTail

void log_to_cerr::operator()(const std::string& text) const {
    std::cerr.write(text.data(), std::streamsize(text.size()));
    std::cerr.flush();
}

void MonoStateFunctor::operator()(const std::string& text) const {
    const int fd = ::open(debugLogFileName().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    writeFully(fd, text.data(), text.size());
    ::close(fd);
}

std::string debugLogFileNameFor(const std::string& folder, std::time_t now) {
    return folder + "/QuillmereDebugText_" + formatLocalTime(now, "%Y%m%d%H%M%S") + ".txt";
}

DebugLogSelection selectDebugLog(QSettings& settings, bool debuggerAttached, std::time_t now) {
    DebugLogSelection selection;
    if (debuggerAttached) {
        selection.stream = std::make_unique<basic_debuglog_stream<char, log_to_debugger>>();
        selection.active = true;
        return selection;
    }
    if (settingOn(settings, QApplicationPreferences::showDevelopmentFeaturesKey) &&
        settingOn(settings, QApplicationPreferences::debugTextOutputActiveKey)) {
        const std::string folder =
            QSettingsValue::toString(
                settings.value(QLatin1String(QApplicationPreferences::debugTextOutputDirectoryKey)))
                .value_or(std::string());
        selection.fileName = debugLogFileNameFor(folder, now);
        const int fd = ::open(selection.fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string head = "Quillmere Log. Started at: " + formatLocalTime(now, "%Y-%m-%d %H:%M:%S") + "\n\n";
            writeFully(fd, head.data(), head.size());
            ::close(fd);
            {
                std::lock_guard<std::mutex> lock(debugLogMutex());
                debugLogFileName() = selection.fileName;
            }
            selection.stream = std::make_unique<basic_debuglog_stream<char, MonoStateFunctor>>();
            selection.active = true;
            return selection;
        }
    }
    selection.stream = std::make_unique<basic_debuglog_stream<char, log_to_cerr>>();
    return selection;
}

bool isDebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

DebugLogInstall installDebugLog() {
    QSettings settings;
    DebugLogSelection selection = selectDebugLog(settings, isDebuggerAttached(), std::time(nullptr));
    // Lives until the process ends: static destructors may still log.
    std::ostream* stream = selection.stream.release();
    out = stream;
    Shellkit::err = stream;
    return {selection.active, selection.fileName};
}

QuietDebugLog::QuietDebugLog() : m_saved(out) { out = &m_stream; }

QuietDebugLog::~QuietDebugLog() { out = m_saved; }
