/*
 * Checks the debug log from the choice of its destination to the text that arrives there. The
 * DebugLogTest cases go through selectDebugLog, which turns settings, a debugger flag and a start
 * time into a stream, then write lines and read back the file or the captured standard error. The
 * DebugLogBuffer and DebugLogTail cases skip the selection and put a recording sink behind the
 * stream. The log file name, the tail, std::cerr and the time zone are shared by the whole
 * process, so the code here clears or restores them around its checks.
 */
#include "DebugLog.h"
#include "PreferencesTestSupport.h"
#include "QuillCoreStreams.h"
#include "TempDir.h"
#include "UI/QApplicationPreferences.h"
#include <QFile>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// 2024-01-02 03:04:05 UTC.
constexpr std::time_t kStart = 1704164645;

// Local time is UTC while a test runs, so file names are known.
class UtcZone {
public:
    UtcZone() {
        // Copied into a string, because the setenv below may invalidate the text getenv returned.
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (m_saved.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_saved.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_saved;
};

// What reaches std::cerr while it lives.
class CerrCapture {
public:
    // Swaps the buffer in the initialiser, which works because m_stream is declared before m_saved
    // and so already exists. The destructor body puts the old buffer back before m_stream is
    // destroyed.
    CerrCapture() : m_saved(std::cerr.rdbuf(m_stream.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_saved); }
    std::string text() const { return m_stream.str(); }

private:
    std::ostringstream m_stream;
    std::streambuf* m_saved;
};

std::string fileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

size_t filesIn(const std::string& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A sink that keeps every hand-over; the log mutex guards it.
struct RecordingSink {
    // A pointer, so that copies of the sink still write to the test's vector. The vector must
    // outlive the stream, which hands over leftover text when it is destroyed.
    std::vector<std::string>* lines;
    void operator()(const std::string& text) const { lines->push_back(text); }
};
using RecordingStream = basic_debuglog_stream<char, RecordingSink>;

class DebugLogTest : public ::testing::Test {
protected:
    // The name is global; without this a test that logged to a file would leave its name to the
    // next one.
    void TearDown() override { debugLogFileName().clear(); }

    // Writes the three values to the ini file and returns a second object that reads them. The
    // sync makes sure they are on disk by then.
    QSettings settings(bool showDevelopment, bool outputActive, const std::string& folder) {
        QSettings s(m_settings.file("log"), QSettings::IniFormat);
        s.setValue(QApplicationPreferences::showDevelopmentFeaturesKey, showDevelopment);
        s.setValue(QApplicationPreferences::debugTextOutputActiveKey, outputActive);
        s.setValue(QApplicationPreferences::debugTextOutputDirectoryKey, QString::fromStdString(folder));
        s.sync();
        return QSettings(m_settings.file("log"), QSettings::IniFormat);
    }

    UtcZone m_utc;
    SettingsFolder m_settings;
    quilltest::TempDir m_logs{"quill-logs"};
};

} // namespace

TEST_F(DebugLogTest, FileNameIsTheFolderAsStoredAndTheStartTime) {
    struct Row {
        std::string folder;
        std::string name;
    } rows[] = {
        {"/var/log/q", "/var/log/q/QuillmereDebugText_20240102030405.txt"},
        // An empty folder is the file system's root.
        {"", "/QuillmereDebugText_20240102030405.txt"},
        // Nothing is trimmed from a folder that ends in a separator.
        {"/tmp/", "/tmp//QuillmereDebugText_20240102030405.txt"},
    };
    // The stamp is local time from year to second without separators: kStart is 03:04:05 on 2
    // January 2024, hence 20240102030405. It holds on any machine because m_utc sets the zone.
    for (const Row& row : rows) EXPECT_EQ(debugLogFileNameFor(row.folder, kStart), row.name) << row.folder;
}

// Each row checks three results that can differ. With the folder missing, for example, a name is
// formed and returned, yet the log is not active, the global name stays empty and the line goes to
// standard error.
TEST_F(DebugLogTest, SelectionFollowsDebuggerAndBothDevelopmentSettings) {
    const std::string missing = m_logs.path() + "/no/such/folder";
    struct Row {
        const char* what;
        bool debugger, showDevelopment, outputActive;
        std::string folder;
        bool active;
        bool toFile;
        bool nameFormed;
    } rows[] = {
        {"debugger ignores the settings", true, true, true, m_logs.path(), true, false, false},
        {"output on, development off", false, false, true, m_logs.path(), false, false, false},
        {"development on, output off", false, true, false, m_logs.path(), false, false, false},
        {"both on", false, true, true, m_logs.path(), true, true, true},
        {"both on, folder missing", false, true, true, missing, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts each row with an empty folder, so the file count below is 0 or 1 for that row
        // alone.
        std::filesystem::remove_all(m_logs.path());
        std::filesystem::create_directories(m_logs.path());
        debugLogFileName().clear();
        QSettings s = settings(row.showDevelopment, row.outputActive, row.folder);
        // Declared before the selection, so it is in place when the stream is made and is still
        // there when the stream is destroyed.
        CerrCapture cerr;
        DebugLogSelection log = selectDebugLog(s, row.debugger, kStart);
        // A stream is expected even when the log is not active; the lines below write through it
        // unconditionally.
        ASSERT_TRUE(log.stream);
        EXPECT_EQ(log.active, row.active);
        EXPECT_EQ(!log.fileName.empty(), row.nameFormed);
        EXPECT_EQ(debugLogFileName().empty(), !row.toFile);
        *log.stream << "DebugLogTest + one line" << std::endl;
        EXPECT_EQ(filesIn(m_logs.path()), row.toFile ? 1u : 0u);
        if (row.toFile)
            EXPECT_EQ(fileText(log.fileName), "Quillmere Log. Started at: 2024-01-02 03:04:05\n\n"
                                              "DebugLogTest + one line\n");
        else
            EXPECT_EQ(cerr.text(), "DebugLogTest + one line\n");
    }
}

TEST_F(DebugLogTest, MissingSettingsGiveStandardError) {
    QSettings empty(m_settings.file("empty"), QSettings::IniFormat);
    CerrCapture cerr;
    DebugLogSelection log = selectDebugLog(empty, false, kStart);
    EXPECT_FALSE(log.active);
    EXPECT_TRUE(log.fileName.empty());
    *log.stream << "x" << std::endl;
    EXPECT_EQ(cerr.text(), "x\n");
}

// Standard error gets every line, whatever it says; a crash report's tail
// keeps them too.
TEST_F(DebugLogTest, StandardErrorGetsEveryLineAndTheTailKeepsThem) {
    QSettings empty(m_settings.file("empty"), QSettings::IniFormat);
    CerrCapture cerr;
    // Drops what earlier tests left in the tail, so the search at the end can only find this
    // test's line.
    DebugLogTail::clear();
    DebugLogSelection log = selectDebugLog(empty, false, kStart);
    std::ostream* saved = out;
    out = log.stream.get();
    const char* lines[] = {"QCanvasGLWidget::keyPressEvent",
                           "   QEvent::KeyPress ==============", "PanelWasteBin::save ! could not write \"x\"",
                           "Can't close /opt/q/QuillPluginUSD.so", "GLEW 0 No error"};
    std::string all;
    for (const char* line : lines) {
        *out << line << std::endl;
        all += std::string(line) + "\n";
    }
    // The pointer is borrowed from log.stream and must be put back before log is destroyed at the
    // end of the test.
    out = saved;
    EXPECT_EQ(cerr.text(), all);
    EXPECT_NE(DebugLogTail::text().find("QCanvasGLWidget::keyPressEvent"), std::string::npos);
}

TEST_F(DebugLogTest, FileGetsLinesAsTheyAreCompletedAndAStartInTheSameSecondEmptiesIt) {
    QSettings s = settings(true, true, m_logs.path());
    DebugLogSelection first = selectDebugLog(s, false, kStart);
    ASSERT_TRUE(first.active);
    const std::string head = "Quillmere Log. Started at: 2024-01-02 03:04:05\n\n";
    *first.stream << "line one" << std::endl << "pending";
    // Text after the last newline is held back: "pending" reaches the file only when its line is
    // completed below, and a plain newline is enough for that.
    EXPECT_EQ(fileText(first.fileName), head + "line one\n");
    *first.stream << " and done\n";
    EXPECT_EQ(fileText(first.fileName), head + "line one\npending and done\n");

    DebugLogSelection second = selectDebugLog(s, false, kStart);
    EXPECT_EQ(second.fileName, first.fileName);
    // The same second gives the same name, and opening it again leaves just the heading, although
    // the first stream is still alive.
    EXPECT_EQ(fileText(second.fileName), head);
}

TEST_F(DebugLogTest, LineThatCannotBeWrittenIsLostAndTheNextLineTriesAgain) {
    QSettings s = settings(true, true, m_logs.path());
    DebugLogSelection log = selectDebugLog(s, false, kStart);
    std::filesystem::remove(log.fileName);
    *log.stream << "lost" << std::endl;
    EXPECT_FALSE(std::filesystem::exists(log.fileName));
    // The sink appends to an existing file only; once it is back, lines
    // arrive again.
    QFile(QString::fromStdString(log.fileName)).open(QIODevice::WriteOnly);
    *log.stream << "kept" << std::endl;
    // The file holds neither the lost line nor the heading: a failed line is not kept for later,
    // and the heading is written at selection, not with each line.
    EXPECT_EQ(fileText(log.fileName), "kept\n");
}

TEST(DebugLogBuffer, EveryLineReachesTheSinkOnceAndWhole) {
    std::vector<std::string> lines;
    {
        RecordingStream stream(RecordingSink{&lines});
        stream << "a" << 1 << ' ' << 2.5 << std::endl;
        // std::endl is a newline and a flush, yet it must cause one hand-over, not a second empty
        // one.
        EXPECT_EQ(lines, std::vector<std::string>{"a1 2.5\n"});
        stream << "x\ny\n";
        // One insertion with two newlines arrives as two hand-overs.
        EXPECT_EQ(lines, (std::vector<std::string>{"a1 2.5\n", "x\n", "y\n"}));
        stream << "no end yet";
        EXPECT_EQ(lines.size(), 3u);
        stream << std::flush;
        // A flush hands over an unfinished line as it is, with no newline added.
        EXPECT_EQ(lines.back(), "no end yet");
        stream << "left when the stream goes";
        EXPECT_EQ(lines.size(), 4u);
    }
    EXPECT_EQ(lines.back(), "left when the stream goes");
}

TEST(DebugLogBuffer, StreamsOnManyThreadsShareOneSinkWithoutLosingText) {
    std::vector<std::string> lines;
    constexpr int kThreads = 8, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&lines, t] {
            // Each thread has its own stream, so half-built lines never mix; only the vector is
            // shared.
            RecordingStream stream(RecordingSink{&lines});
            for (int i = 0; i < kLines; ++i) stream << "thread " << t << " line " << i << std::endl;
        });
    for (auto& th : threads) th.join();
    ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
    std::map<int, int> next;
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d\n", &t, &i), 2) << line;
        EXPECT_EQ(i, next[t]++) << line;
    }
}

TEST(DebugLogTail, KeepsTheLastLinesFromALineStart) {
    DebugLogTail::clear();
    std::vector<std::string> sunk;
    RecordingStream stream(RecordingSink{&sunk});
    stream << "first line" << std::endl << "second line" << std::endl;
    EXPECT_EQ(DebugLogTail::text(), "first line\nsecond line\n");

    // Far more than the tail holds: it keeps the newest whole lines.
    for (int i = 0; i < 5000; ++i) stream << "filler line number " << i << std::endl;
    const std::string tail = DebugLogTail::text();
    // The 5000 filler lines come to 118,890 bytes, well over the limit of 65,536, so old text must
    // have been dropped. The lower bound makes sure that not much more than necessary went.
    EXPECT_LE(tail.size(), 64u * 1024u);
    EXPECT_GT(tail.size(), 60u * 1024u);
    // A search from the back limited to position 0 tests how the text starts: the cut must fall
    // between lines, not inside one.
    EXPECT_EQ(tail.rfind("filler line number ", 0), 0u);
    // 24 is the length of the last line: 19 characters of text, 4 digits and the newline.
    EXPECT_EQ(tail.substr(tail.size() - 24), "filler line number 4999\n");

    quilltest::TempDir dir("quill-tail");
    const int fd = ::open(dir.file("tail.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    // Writes to a bare file descriptor, and must give the same bytes as text().
    DebugLogTail::writeTo(fd);
    ::close(fd);
    EXPECT_EQ(fileText(dir.file("tail.txt")), tail);
    DebugLogTail::clear();
}
