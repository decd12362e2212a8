#include "CrashReporter.h"
#include "DebugLog.h"
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ctime>
#include <unistd.h>

// Everything below that runs inside the signal handler allocates nothing,
// takes no lock and calls only async-signal-safe functions (open, read,
// write, lseek, close, mkdir, fstat, clock_gettime, getpid, the gettid
// system call, sigaction, raise, pause) plus backtrace and
// backtrace_symbols_fd, which install() prepares so they do not allocate.

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr const char* kSignalNames[] = {"SIGSEGV", "SIGBUS", "SIGILL", "SIGFPE", "SIGABRT"};
constexpr size_t kNumSignals = std::size(kSignals);
constexpr off_t kMaxLogCopy = off_t(4) << 20;
constexpr off_t kMaxSettingsCopy = off_t(1) << 20;
constexpr off_t kMaxMapsCopy = off_t(1) << 20;
constexpr size_t kAltStackSize = 256 * 1024;
constexpr int kMaxFrames = 128;

// A text in a fixed buffer, cut short rather than grown.
class SafeText {
public:
    SafeText& add(const char* s) {
        while (s && *s && m_size + 1 < sizeof(m_text)) m_text[m_size++] = *s++;
        m_text[m_size] = '\0';
        return *this;
    }
    SafeText& number(unsigned long long v, int minDigits = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 24);
        while (n < minDigits && n < 24) digits[n++] = '0';
        while (n > 0 && m_size + 1 < sizeof(m_text)) m_text[m_size++] = digits[--n];
        m_text[m_size] = '\0';
        return *this;
    }
    SafeText& hex(std::uintptr_t v) {
        add("0x");
        char digits[2 * sizeof(v)];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        } while (v != 0);
        while (n > 0 && m_size + 1 < sizeof(m_text)) m_text[m_size++] = digits[--n];
        m_text[m_size] = '\0';
        return *this;
    }
    void clear() {
        m_size = 0;
        m_text[0] = '\0';
    }
    const char* c_str() const { return m_text; }
    size_t size() const { return m_size; }

private:
    char m_text[PATH_MAX + 512] = {};
    size_t m_size = 0;
};

// Filled in by install(), read by the handler.
struct State {
    char reportsFolder[PATH_MAX] = {};
    char logFile[PATH_MAX] = {};
    char settingsFile[PATH_MAX] = {};
    char properties[4096] = {};
};
State g_state;
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kNumSignals];
std::atomic<pid_t> g_handlingThread{0};
std::atomic<unsigned> g_reportSequence{0};
void* g_altStack = nullptr;

// Proleptic Gregorian date of a day count since 1970-01-01.
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = (long long)yoe + era * 400 + (month <= 2);
}

struct UtcTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

UtcTime utcNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const long long secs = ts.tv_sec;
    long long days = secs / 86400;
    long long rest = secs % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    UtcTime t{};
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = unsigned(rest / 3600);
    t.minute = unsigned(rest / 60 % 60);
    t.second = unsigned(rest % 60);
    return t;
}

bool makeReportFolder(SafeText& folder, const UtcTime& t) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        folder.clear();
        folder.add(g_state.reportsFolder).add("/crash-");
        folder.number((unsigned long long)t.year, 4).number(t.month, 2).number(t.day, 2).add("-");
        folder.number(t.hour, 2).number(t.minute, 2).number(t.second, 2).add("-");
        folder.number((unsigned long long)::getpid()).add("-").number(g_reportSequence.fetch_add(1));
        if (::mkdir(folder.c_str(), 0700) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

int createIn(const SafeText& folder, const char* name) {
    SafeText path;
    path.add(folder.c_str()).add("/").add(name);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// Copies at most the last `maxBytes` of `source` to `fd`; false when the
// source cannot be opened.
bool copyTail(const char* source, int fd, off_t maxBytes) {
    if (!source || !*source) return false;
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) == 0 && st.st_size > maxBytes) ::lseek(in, st.st_size - maxBytes, SEEK_SET);
    char buffer[4096];
    off_t copied = 0;
    while (copied < maxBytes) {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const size_t take = size_t(std::min<off_t>(n, maxBytes - copied));
        if (!writeFully(fd, buffer, take)) break;
        copied += off_t(take);
    }
    ::close(in);
    return true;
}

// Writes one report folder; `signal` is 0 for a report without one.
bool writeReportFolder(SafeText& folder, const char* reason, int signal, const void* address) {
    const UtcTime t = utcNow();
    if (!makeReportFolder(folder, t)) return false;

    // The backtrace first: the rest only copies files.
    void* frames[kMaxFrames];
    const int depth = ::backtrace(frames, kMaxFrames);
    if (const int fd = createIn(folder, "backtrace.txt"); fd >= 0) {
        ::backtrace_symbols_fd(frames, depth, fd);
        ::close(fd);
    }

    if (const int fd = createIn(folder, "crash.txt"); fd >= 0) {
        SafeText text;
        writeFully(fd, g_state.properties, std::strlen(g_state.properties));
        text.add("Reason: ").add(reason).add("\n");
        if (signal != 0) {
            text.add("Signal: ").number((unsigned long long)signal).add("\n");
            text.add("Fault address: ").hex(reinterpret_cast<std::uintptr_t>(address)).add("\n");
        }
        text.add("Process: ").number((unsigned long long)::getpid()).add("\n");
        text.add("Thread: ").number((unsigned long long)::syscall(SYS_gettid)).add("\n");
        text.add("Time: ").number((unsigned long long)t.year, 4).add("-").number(t.month, 2).add("-");
        text.number(t.day, 2).add(" ").number(t.hour, 2).add(":").number(t.minute, 2).add(":");
        text.number(t.second, 2).add(" UTC\n");
        writeFully(fd, text.c_str(), text.size());
        ::close(fd);
    }

    // Only a log the person chose to keep in a file goes into a report; a
    // log file that is not there leaves the report without one.
    if (g_state.logFile[0]) {
        if (const int in = ::open(g_state.logFile, O_RDONLY | O_CLOEXEC); in >= 0) {
            ::close(in);
            if (const int fd = createIn(folder, "debugText.log"); fd >= 0) {
                copyTail(g_state.logFile, fd, kMaxLogCopy);
                ::close(fd);
            }
        }
    }
    if (g_state.settingsFile[0]) {
        if (const int fd = createIn(folder, "settings.ini"); fd >= 0) {
            copyTail(g_state.settingsFile, fd, kMaxSettingsCopy);
            ::close(fd);
        }
    }
    if (const int fd = createIn(folder, "maps.txt"); fd >= 0) {
        copyTail("/proc/self/maps", fd, kMaxMapsCopy);
        ::close(fd);
    }
    return true;
}

void onCrashSignal(int signal, siginfo_t* info, void*) {
    const pid_t self = pid_t(::syscall(SYS_gettid));
    pid_t first = 0;
    if (g_handlingThread.compare_exchange_strong(first, self)) {
        SafeText reason;
        reason.add("Signal ").number((unsigned long long)signal);
        for (size_t i = 0; i < kNumSignals; ++i)
            if (kSignals[i] == signal) reason.add(" (").add(kSignalNames[i]).add(")");
        SafeText folder;
        writeReportFolder(folder, reason.c_str(), signal, info ? info->si_addr : nullptr);
    } else if (first != self) {
        // Another thread is writing the report and will end the process.
        for (;;) ::pause();
    }
    // Let the signal end the process as it would have: once this handler
    // returns, the default action runs (a fault re-runs its instruction).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

bool copyInto(char* target, size_t capacity, const std::string& value, const char* what, std::string& error) {
    if (value.size() >= capacity) {
        error = std::string("Crash reports: the ") + what + " path is too long";
        return false;
    }
    std::memcpy(target, value.c_str(), value.size() + 1);
    return true;
}

std::string oneLine(std::string value) {
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    return value;
}

} // namespace

namespace CrashReporter {

std::string defaultReportsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString() + "/CrashReports";
}

bool install(const CrashReportSetup& setup, std::string& error) {
    if (installed()) uninstall();
    std::error_code ec;
    if (setup.reportsFolder.empty()) {
        error = "Crash reports: no folder for the reports";
        return false;
    }
    std::filesystem::create_directories(setup.reportsFolder, ec);
    if (ec || ::access(setup.reportsFolder.c_str(), W_OK) != 0) {
        error = "Crash reports: the folder \"" + setup.reportsFolder + "\" cannot be made or written";
        return false;
    }
    if (!copyInto(g_state.reportsFolder, sizeof(g_state.reportsFolder), setup.reportsFolder, "reports folder", error) ||
        !copyInto(g_state.logFile, sizeof(g_state.logFile), setup.logFileName, "log file", error) ||
        !copyInto(g_state.settingsFile, sizeof(g_state.settingsFile), setup.settingsFileName, "settings file", error))
        return false;
    const std::string properties = "Application: " + oneLine(setup.appName) +
                                   "\nVersion: " + oneLine(setup.appVersion) +
                                   "\nHashedMachineID: " + oneLine(setup.machineId) + "\n";
    if (!copyInto(g_state.properties, sizeof(g_state.properties), properties, "properties", error)) return false;

    // The first backtrace loads the unwinder, which allocates: do it now.
    void* frames[2];
    ::backtrace(frames, 2);

    // A stack overflow leaves no stack for the handler; give it its own.
    if (!g_altStack) {
        g_altStack = std::malloc(kAltStackSize);
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = kAltStackSize;
        if (g_altStack && ::sigaltstack(&stack, nullptr) != 0) {
            error = std::string("Crash reports: no signal stack: ") + std::strerror(errno);
            return false;
        }
    }

    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A second fault while the report is written ends the process at once.
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    for (size_t i = 0; i < kNumSignals; ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            error = std::string("Crash reports: cannot handle ") + kSignalNames[i] + ": " + std::strerror(errno);
            for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &g_previous[j], nullptr);
            return false;
        }
    }
    g_installed = true;
    return true;
}

void uninstall() {
    if (!g_installed.exchange(false)) return;
    for (size_t i = 0; i < kNumSignals; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool installed() { return g_installed.load(); }

std::string writeReport(const char* reason) {
    if (!g_state.reportsFolder[0]) return {};
    SafeText folder;
    if (!writeReportFolder(folder, reason, 0, nullptr)) return {};
    return folder.c_str();
}

} // namespace CrashReporter
