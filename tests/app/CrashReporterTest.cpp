/*
 * Runs a helper program that crashes or reports on purpose and reads the folders it leaves, then
 * drives the uploader of such folders against a LocalHttpServer. Crashes happen in a child process
 * because the signal ends the process that raises it; the refused installs run in the test process
 * itself. Each test or table row has its own temporary directory, so the crash-* folders found
 * there come from that run alone. The upload tests write report folders by hand, set the
 * presenter's answer or the server's handler where needed, and call upload() once for each
 * simulated program start.
 */
#include "CrashReporter.h"
#include "LocalHttpServer.h"
#include "PreferencesTestSupport.h"
#include "QCrashReportUploader.h"
#include "ServicesTestSupport.h"
#include "TempDir.h"
#include "UI/QApplicationPreferences.h"
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

namespace {

// A file that cannot be opened yields a marker with its path instead of an empty text, so a failed
// check prints what was absent. Two unreadable files also compare as different, because their
// paths differ.
QString text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing %1>").arg(path);
}

// Full paths sorted by name. The names begin with the date, so the order is also oldest first,
// which the pruning test relies on. A folder that does not exist gives an empty list.
QStringList reportsIn(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList({"crash-*"}, QDir::Dirs, QDir::Name)) out << folder + "/" + name;
    return out;
}

struct HelperRun {
    QProcess::ExitStatus status;
    int exitCode;
    QString output;
};

// Runs the helper program in `mode` with its own reports folder and
// settings file.
HelperRun runHelper(const QString& mode, const QString& reports, const QString& settingsFile) {
    QProcess helper;
    // No core files from the crashes asked for.
    helper.setChildProcessModifier([] {
        // Runs in the child between fork and exec: the test's own limit stays as it was, and the
        // helper inherits this one. Keep it to plain system calls, since a lock held by another
        // thread at the fork would never be released here.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    helper.start(QUILL_CRASH_HELPER, {mode, reports, settingsFile});
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. False also means that the helper never started.
    EXPECT_TRUE(helper.waitForFinished(60000)) << mode.toStdString();
    // Standard output comes before standard error whatever the order of writing, so a check on the
    // start of the output sees what the helper printed first to standard output.
    return {helper.exitStatus(), helper.exitCode(),
            QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError())};
}

} // namespace

// What a crash leaves: the signal and properties, a backtrace that names
// the crashing function, the log and the settings.
TEST(CrashReporter, CrashingChildLeavesAReportFolder) {
    struct Row {
        const char* mode;
        int signal;
        const char* reason;
        const char* frame;
        // Switches the log file on through the settings below and decides whether debugText.log is
        // expected in the report.
        bool logToFile;
    } rows[] = {
        {"segv", SIGSEGV, "Reason: Signal 11 (SIGSEGV)", "crashOnPurpose", false},
        {"segv", SIGSEGV, "Reason: Signal 11 (SIGSEGV)", "crashOnPurpose", true},
        {"abort", SIGABRT, "Reason: Signal 6 (SIGABRT)", "abort", false},
        // Through the runtime's termination, which aborts.
        {"force-crash", SIGABRT, "Reason: Signal 6 (SIGABRT)", "libstdc++", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + (row.logToFile ? " with a log file" : " logging to standard error"));
        quilltest::TempDir dir("quill-crash");
        const QString reports = QString::fromStdString(dir.path()) + "/reports";
        const QString settingsFile = QString::fromStdString(dir.file("settings.ini"));
        {
            // The block ends before the helper starts: QSettings writes its pending values to the
            // file when it is destroyed.
            QSettings s(settingsFile, QSettings::IniFormat);
            s.setValue("UI/Workspaces/currentWorkspace", "Stage");
            s.setValue(QApplicationPreferences::showDevelopmentFeaturesKey, row.logToFile);
            s.setValue(QApplicationPreferences::debugTextOutputActiveKey, row.logToFile);
            s.setValue(QApplicationPreferences::debugTextOutputDirectoryKey, QString::fromStdString(dir.path()));
        }
        const HelperRun run = runHelper(row.mode, reports, settingsFile);
        EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
        // On Unix QProcess gives the signal number as the exit code of a crashed child, so a
        // "segv" row expects 11 here.
        EXPECT_EQ(run.exitCode, row.signal);

        const QStringList found = reportsIn(reports);
        ASSERT_EQ(found.size(), 1) << run.output.toStdString();
        const QString report = found[0];
        const QString crash = text(report + "/crash.txt");
        // Fixes the order of the first three lines as well as their text. The hash is a constant,
        // so it has to come out the same wherever the test runs.
        EXPECT_TRUE(crash.startsWith("Application: Quillmere\nVersion: 0.1.0\n"
                                     "HashedMachineID: 05ba989e585e78b421328e0f288729d4\n"))
            << crash.toStdString();
        // The added newline makes the reason end its line; nothing may follow "(SIGSEGV)".
        EXPECT_TRUE(crash.contains(QString(row.reason) + "\n")) << crash.toStdString();
        EXPECT_TRUE(crash.contains(QRegularExpression("\nTime: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n")));
        const QString backtrace = text(report + "/backtrace.txt");
        EXPECT_TRUE(backtrace.contains(row.frame)) << backtrace.toStdString();
        EXPECT_TRUE(backtrace.contains("main")) << backtrace.toStdString();
        // Only a log kept in a file is attached.
        EXPECT_EQ(QFile::exists(report + "/debugText.log"), row.logToFile);
        if (row.logToFile) {
            const QString log = text(report + "/debugText.log");
            EXPECT_TRUE(log.contains("CrashHelper + a line before the crash\n")) << log.toStdString();
            EXPECT_TRUE(log.startsWith("Quillmere Log. Started at: ")) << log.toStdString();
        }
        // Read after the helper has ended and compared as whole texts, so the copy must match the
        // settings file as the run left it.
        EXPECT_EQ(text(report + "/settings.ini"), text(settingsFile));
        EXPECT_TRUE(text(report + "/maps.txt").contains("QuillCrashHelper"));
    }
}

TEST(CrashReporter, UnexpectedExitReportLetsTheProcessGoOn) {
    quilltest::TempDir dir("quill-crash");
    const QString reports = QString::fromStdString(dir.path()) + "/reports";
    const HelperRun run = runHelper("report", reports, QString::fromStdString(dir.file("settings.ini")));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList found = reportsIn(reports);
    ASSERT_EQ(found.size(), 1);
    // The path is compared as spelled: the reports folder exactly as passed in, a slash and the
    // folder's name.
    EXPECT_TRUE(run.output.startsWith(found[0])) << run.output.toStdString();
    EXPECT_TRUE(text(found[0] + "/crash.txt").contains("Reason: Unexpected exit\n"));
    EXPECT_TRUE(text(found[0] + "/backtrace.txt").contains("main"));
}

TEST(CrashReporter, UninstalledHandlerWritesNothing) {
    quilltest::TempDir dir("quill-crash");
    const QString reports = QString::fromStdString(dir.path()) + "/reports";
    const HelperRun run = runHelper("uninstalled", reports, QString::fromStdString(dir.file("settings.ini")));
    // The handler from before takes the fault again: the default one, or a
    // sanitizer's, which exits with an error of its own.
    EXPECT_TRUE(run.status == QProcess::CrashExit || run.exitCode != 0);
    // Means something only together with the check above, since a helper that never faulted would
    // leave no report either.
    EXPECT_TRUE(reportsIn(reports).isEmpty());
}

TEST(CrashReporter, InstallRefusesAFolderItCannotWrite) {
    quilltest::TempDir dir("quill-crash");
    QFile(QString::fromStdString(dir.file("a-file"))).open(QIODevice::WriteOnly);
    // An empty path, a path below a plain file, and one in /proc. The last two cannot be created
    // even by root, so the test does not depend on who runs it.
    for (const std::string& folder :
         {std::string(), dir.file("a-file") + "/reports", std::string("/proc/no-reports")}) {
        CrashReportSetup setup;
        setup.reportsFolder = folder;
        std::string error;
        EXPECT_FALSE(CrashReporter::install(setup, error)) << folder;
        // A search backwards from position 0 can match only at 0, so this tests the start of the
        // text.
        EXPECT_EQ(error.rfind("Crash reports: ", 0), 0u) << error;
        EXPECT_FALSE(CrashReporter::installed());
    }
}

namespace {

class CrashUploadTest : public ::testing::Test {
protected:
    // A report as a crash leaves it.
    QString addReport(const QString& name, const QByteArray& crashText) {
        const QString report = m_reports + "/" + name;
        QDir().mkpath(report);
        // Only crash.txt differs between reports. The fixed texts of the others are what the
        // posting test looks for in the request body.
        for (const auto& [file, content] : {std::pair<QString, QByteArray>{"crash.txt", crashText},
                                            {"backtrace.txt", "frame one\nframe two\n"},
                                            {"debugText.log", "a log line\n"},
                                            {"settings.ini", "[UI]\nx=1\n"}}) {
            QFile f(report + "/" + file);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        return report;
    }

    // One start of the program: the uploader runs to its end.
    int upload(const QUrl& endpoint) {
        // A new uploader for each call, destroyed at its end, so nothing held in the object
        // carries over to the next start.
        QCrashReportUploader uploader(m_reports, endpoint);
        uploader.setReplyLimits({64 * 1024, 2000});
        QSignalSpy finished(&uploader, &QCrashReportUploader::finished);
        uploader.start(m_presenter);
        // The signal may come during start(), and wait() sees only later ones, so the count is
        // checked first.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(60000));
        // Has to be read while the uploader lives. Only a manager that has the uploader as an
        // ancestor is found.
        m_madeNetwork = uploader.findChild<QNetworkAccessManager*>() != nullptr;
        return uploader.sentCount();
    }

    // Stays true until a test clears the presenter's list, as is done before a second upload.
    bool m_asked() const { return !m_presenter.shown.empty(); }

    bool m_madeNetwork = false;
    // Declared before m_reports, whose initializer reads its path; members are built in the order
    // of declaration.
    quilltest::TempDir m_dir{"quill-upload"};
    QString m_reports = QString::fromStdString(m_dir.path()) + "/reports";
    LocalHttpServer m_server;
    FakePresenter m_presenter;
};

} // namespace

TEST_F(CrashUploadTest, EmptyAddressSendsNothingAndAsksNothing) {
    addReport("crash-20240102-030405-100-0", "Reason: Signal 11 (SIGSEGV)\n");
    // Counted once the fixture is built, so sockets opened by its members are already in the
    // number.
    const int socketsBefore = openSocketCount();
    EXPECT_EQ(upload(QUrl()), 0);
    EXPECT_FALSE(m_asked());
    EXPECT_FALSE(m_madeNetwork);
    EXPECT_EQ(m_server.connections(), 0);
    EXPECT_EQ(openSocketCount(), socketsBefore);
    EXPECT_EQ(QCrashReportUploader::pendingReports(m_reports).size(), 1);
}

TEST_F(CrashUploadTest, AgreedReportsArePostedOnceEach) {
    addReport("crash-20240102-030405-100-0", "HashedMachineID: abc\nReason: Signal 11 (SIGSEGV)\n");
    addReport("crash-20240103-030405-200-0", "Reason: Signal 6 (SIGABRT)\n");
    m_presenter.answer = {true, false};
    EXPECT_EQ(upload(m_server.url()), 2);
    // One question covers both reports: two are posted, one message is shown.
    ASSERT_EQ(m_presenter.shown.size(), 1u);
    EXPECT_EQ(m_presenter.shown[0].acceptText, "Send Report");
    EXPECT_TRUE(m_presenter.shown[0].text.contains("crash-20240102-030405-100-0"));
    ASSERT_EQ(m_server.requests().size(), 2u);
    const HttpRequest& first = m_server.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_TRUE(first.headers.at("content-type").startsWith("multipart/form-data"));
    for (const char* part : {"filename=\"crash.txt\"", "HashedMachineID: abc", "filename=\"backtrace.txt\"",
                             "frame two", "filename=\"debugText.log\"", "a log line", "filename=\"settings.ini\""})
        EXPECT_TRUE(first.body.contains(part)) << part;
    // Requests follow the order of the folder names: the report of 2 January first, that of the
    // 3rd second.
    EXPECT_TRUE(m_server.requests()[1].body.contains("SIGABRT"));

    // Sent reports are not offered again.
    EXPECT_TRUE(QCrashReportUploader::pendingReports(m_reports).isEmpty());
    m_presenter.shown.clear();
    EXPECT_EQ(upload(m_server.url()), 0);
    EXPECT_FALSE(m_asked());
    EXPECT_EQ(m_server.requests().size(), 2u);
}

TEST_F(CrashUploadTest, RefusedReportsAreKeptAndNotOfferedAgain) {
    addReport("crash-20240102-030405-100-0", "x");
    m_presenter.answer = {false, false};
    EXPECT_EQ(upload(m_server.url()), 0);
    EXPECT_TRUE(m_asked());
    EXPECT_EQ(m_server.connections(), 0);
    EXPECT_TRUE(QCrashReportUploader::pendingReports(m_reports).isEmpty());
    EXPECT_TRUE(QDir(m_reports + "/crash-20240102-030405-100-0").exists("crash.txt"));
}

TEST_F(CrashUploadTest, FailedUploadStaysPendingWithALogLine) {
    addReport("crash-20240102-030405-100-0", "x");
    // Both turns use the same report. The second has something to send only because the first
    // failure left it pending.
    for (const HttpAnswer& answer : {HttpAnswer{500, "oops"}, HttpAnswer{200, "", HttpAnswer::Mode::Silent}}) {
        m_server.setHandler([answer](const HttpRequest&) { return answer; });
        // A new capture in each turn, so the line logged for the 500 answer cannot satisfy the
        // check for the silent one.
        OutCapture log;
        EXPECT_EQ(upload(m_server.url()), 0);
        EXPECT_TRUE(log.has("QCrashReportUploader::replyFinished ! a crash report was not sent: ")) << log.text();
        EXPECT_EQ(QCrashReportUploader::pendingReports(m_reports).size(), 1);
    }
}

TEST_F(CrashUploadTest, OnlyTheNewestReportsAreKept) {
    // Twelve reports, days 10 to 21. Two-digit days keep the order by name equal to the order by
    // date.
    for (int day = 10; day < 22; ++day) addReport(QString("crash-202401%1-000000-1-0").arg(day), "x");
    QCrashReportUploader::pruneReports(m_reports);
    const QStringList left = reportsIn(m_reports);
    ASSERT_EQ(left.size(), QCrashReportUploader::maxKeptReports);
    // Days 12 to 21 are ten reports, so these two names hold for a maxKeptReports of ten and have
    // to change with it.
    EXPECT_TRUE(left.front().endsWith("crash-20240112-000000-1-0"));
    EXPECT_TRUE(left.back().endsWith("crash-20240121-000000-1-0"));
}
