/*
 * Checks the text that writeSystemInfo makes of a machine description, and the parsers and dialog
 * around it. FixtureSources stands in for a fixed machine, and report() turns it, or the real
 * LinuxSystemReportSources, into a string the tests compare with a stored file, with expected
 * lines, or with what glxinfo and /proc/cpuinfo say. The live and dialog tests need an X display,
 * glxinfo and xclip, while the parser tests work on strings and fixture folders.
 */
#include "MachineInfo.h"
#include "InflatedFields.h"
#include "SystemReport.h"
#include "UI/Dialogs/QSystemInfoDialog.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QOpenGLContext>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <gtest/gtest.h>
#include <sstream>
#include "QuillTestPaths.h"

namespace {

// The macro has to expand to a string literal, because the compiler joins it to the rest of the
// path.
const QString fixtures = QStringLiteral(QUILL_TEST_DATA_DIR "/system-report");

// A machine made of fixed values: two adapters, two screens, a mouse
// receiver and a Wacom tablet with an unreadable device between.
class FixtureSources : public SystemReportSources {
public:
    // Public so that a test can replace the version or vendor before calling report(); openGL()
    // returns whatever is set at that moment.
    SystemReportOpenGL gl{"4.5 (Core Profile) Mesa 22.3.6", "4.50", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)"};
    // Off by default, as the golden report is made without the processor table. Turning it on adds
    // a second closing rule to the text and sends the table to the log.
    bool development = false;

    SystemReportProgram program() const override {
        return {"9.0.1",
                "/opt/quillmere/bin/Quillmere",
                "05ba989e585e78b421328e0f288729d4",
                "6.4.2",
                "6.4.2",
                "6_1_0_18 (Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64)"};
    }
    SystemReportCpu cpu() const override {
        SystemReportCpu c;
        c.name = "Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz";
        c.speedMHz = 3000;
        c.cores = 8;
        c.architecture = "8 - x64 Intel/AMD cores";
        c.sse41 = c.sse42 = true;
        // These are the CPUID leaf 1 EDX bits for MMX (23), SSE (25) and SSE2 (26). The log test
        // below expects "Y" for MMX because of bit 23, and "N" for AVX because nothing here sets
        // it.
        c.leaf1Edx = 1u << 23 | 1u << 25 | 1u << 26;
        return c;
    }
    SystemReportOpenGL openGL() const override { return gl; }
    std::vector<SystemReportAdapter> adapters() const override {
        // Adapters and HID devices go through the real file parsers on fixture folders, so the
        // golden report covers those parsers as well as the layout.
        return SystemReportFiles::drmAdapters(fixtures + "/drm");
    }
    std::vector<SystemReportScreen> screens() const override {
        SystemReportScreen a;
        a.name = "HDMI-1";
        a.geometry = a.virtualGeometry = QRect(0, 0, 1920, 1080);
        // A strip of 27 pixels at the top is taken by the desktop: 27 + 1053 = 1080, the full
        // height.
        a.availableGeometry = QRect(0, 27, 1920, 1053);
        a.refreshRate = 59.94;
        a.orientation = 2;
        a.physicalDotsPerInch = 81.5887;
        a.logicalDotsPerInch = 96;
        a.physicalSize = QSizeF(598, 336);
        // Starts as a copy, so whatever is not set below, such as the refresh rate, the virtual
        // and available geometry and the physical size, stays that of the first screen. A value
        // changed above changes both screens.
        SystemReportScreen b = a;
        b.name = "eDP-1";
        // Begins at x = 1920, where the first screen ends, so the two lie side by side without
        // overlap.
        b.geometry = QRect(1920, 0, 1280, 800);
        b.devicePixelRatio = 1.5;
        return {a, b};
    }
    std::vector<SystemReportHidDevice> hidDevices() const override {
        return SystemReportFiles::hidDevices(fixtures + "/hid");
    }
    bool developmentFeatures() const override { return development; }
};

std::string report(const SystemReportSources& sources, std::ostream* log = nullptr) {
    std::ostringstream text;
    writeSystemInfo(text, sources, log);
    return text.str();
}

std::string readFile(const QString& path) {
    QFile file(path);
    // A file that can't be opened gives the same empty string as an empty one, so callers that
    // need content must check for it.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The result of the wait is ignored: a program that fails to start or runs past 30 seconds
    // gives whatever it has written so far, perhaps nothing. The caller has to test the output.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The value after "label" on the report's line that starts with it.
QString reportValue(const QString& text, const QString& label) {
    // The first matching line wins, and the label must include the line's indentation: "    Cores:
    // " on "    Cores: 8" gives "8", while "Cores: " finds nothing there.
    for (const QString& line : text.split('\n'))
        if (line.startsWith(label)) return line.mid(label.size());
    return {};
}

} // namespace

// The whole report of a fixed machine, line by line: order, labels, blank
// lines, hexadecimal ids, the Wacom mark and the numbering of HID devices
// that skips an unreadable one.
TEST(SystemReport, FixtureMachineGivesTheGoldenReport) {
    const QString path = fixtures + "/report.golden.txt";
    const std::string actual = report(FixtureSources());
    // QUILL_UPDATE_GOLDEN=1 rewrites the file after a deliberate change.
    if (qEnvironmentVariableIntValue("QUILL_UPDATE_GOLDEN") == 1) {
        // The file object must go out of scope before the read below, since its destructor flushes
        // and closes the file. An updating run therefore compares the report with what it has just
        // written.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(actual));
    }
    const std::string golden = readFile(path);
    // Tells a missing golden file apart from a report that differs from it.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(actual, golden);
}

TEST(SystemReport, DriverStringsThatAreMissingOrNotNumbersStillCompleteTheReport) {
    // The shader line is expected at a leading number of 2.1 but not at 1.4 or where no number
    // leads. The last version is beyond the largest float, about 3.4e38, and must still count as a
    // high version. A null and an empty version both print as "unknown".
    struct Row {
        std::optional<std::string> version;
        bool shaderLine;
        const char* versionLine;
    } rows[] = {
        {std::string("garbage"), false, "    Version: garbage"},
        {std::nullopt, false, "    Version: unknown"},
        {std::string(""), false, "    Version: unknown"},
        {std::string("1.4 Old"), false, "    Version: 1.4 Old"},
        {std::string("2.1 Mesa"), true, "    Version: 2.1 Mesa"},
        {std::string("99999999999999999999999999999999999999999999"), true, ""},
    };
    for (const Row& row : rows) {
        FixtureSources sources;
        sources.gl.version = row.version;
        sources.gl.vendor = std::nullopt;
        const std::string text = report(sources);
        // An empty versionLine marks a row whose version line is not checked.
        if (*row.versionLine) {
            // The added newline makes the match reach the end of the line, so extra text after the
            // version would fail.
            EXPECT_NE(text.find(std::string(row.versionLine) + "\n"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("    Shader Version: ") != std::string::npos, row.shaderLine) << text;
        EXPECT_NE(text.find("    Driver Vendor: unknown\n"), std::string::npos) << text;
        // Completed: the closing rule line and its empty line end it.
        EXPECT_EQ(text.substr(text.size() - 114), "  " + std::string(110, '-') + "\n\n");
    }
    // Exact comparison works here because 4.5 and 0 have exact float values. Digits that come
    // after other text, as in "x3.3", don't count.
    EXPECT_EQ(leadingVersionNumber("4.5 (Core Profile)"), 4.5f);
    EXPECT_EQ(leadingVersionNumber(""), 0.0f);
    EXPECT_EQ(leadingVersionNumber("x3.3"), 0.0f);
}

TEST(SystemReport, DevelopmentFeaturesSendTheProcessorTableToTheLog) {
    FixtureSources sources;
    sources.development = true;
    std::ostringstream log;
    const std::string text = report(sources, &log);
    // One rule is 2 spaces, 110 dashes and 2 newlines, 114 characters, so the check below looks at
    // the last 228.
    const std::string rule = "  " + std::string(110, '-') + "\n\n";
    EXPECT_EQ(text.substr(text.size() - 2 * rule.size()), rule + rule);
    EXPECT_EQ(text.find("CPUID_"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // how the log begins.
    EXPECT_EQ(log.str().rfind("Features supported by CPU\tby Intel IPP\n" + std::string(41, '-') + "\n", 0), 0u)
        << log.str();
    for (const char* line : {"  ippCPUID_MMX        = Y\tN\tIntel(R) architecture MMX(TM) technology supported\n",
                             "  ippCPUID_AVX        = N\tN\tIntel(R) Advanced Vector Extensions instruction set\n",
                             "  ippCPUID_SSE41      = Y\tN\tIntel(R) Streaming SIMD Extensions 4.1\n",
                             "  ippAVX_ENABLEDBYOS  = N\tN\tThe operating system supports Intel(R) AVX\n",
                             "  ippCPUID_KNC        = N\tN\tIntel(R) Xeon Phi(TM) Coprocessor instruction set\n"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line << log.str();
}

TEST(SystemReport, LinuxFilesAreReadAsTheKernelWritesThem) {
    // The two processors differ in name and speed so that the checks show the first one is taken.
    // The speed is cut to whole MHz, not rounded: 2199.998 gives 2199.
    const std::string cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU\n"
                                "cpu MHz\t\t: 2199.998\n\nprocessor\t: 1\nmodel name\t: Other\ncpu MHz\t\t: 1.0\n";
    EXPECT_EQ(SystemReportFiles::cpuModel(cpuinfo), "Intel(R) Xeon(R) CPU");
    EXPECT_EQ(SystemReportFiles::cpuMHz(cpuinfo), 2199);
    EXPECT_EQ(SystemReportFiles::cpuModel(""), "");
    EXPECT_EQ(SystemReportFiles::osPrettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(SystemReportFiles::osPrettyName("PRETTY_NAME=Plain\n"), "Plain");
    EXPECT_EQ(SystemReportFiles::osPrettyName(""), "");
    // A folder that doesn't exist gives an empty list and not an error.
    EXPECT_TRUE(SystemReportFiles::drmAdapters(fixtures + "/missing").empty());
    EXPECT_TRUE(SystemReportFiles::hidDevices(fixtures + "/missing").empty());
}

// This machine under Xvfb: the driver strings are those glxinfo reads from
// a core profile, the processor is /proc/cpuinfo's, and the program file is
// this test executable.
TEST(SystemReport, ThisMachineMatchesGlxinfoAndProcCpuinfo) {
    const QString glxinfo = QStandardPaths::findExecutable("glxinfo");
    ASSERT_FALSE(glxinfo.isEmpty()) << "glxinfo comes with mesa-utils (scripts/install-deps.sh)";
    const QString glx = run(glxinfo, {"-B"});
    const QString renderer = reportValue(glx, "OpenGL renderer string: ");
    const QString version = reportValue(glx, "OpenGL core profile version string: ");
    ASSERT_FALSE(renderer.isEmpty()) << glx.toStdString();

    const QString text = QString::fromStdString(report(LinuxSystemReportSources()));
    EXPECT_EQ(reportValue(text, "    Driver Renderer: "), renderer) << text.toStdString();
    EXPECT_EQ(reportValue(text, "    Version: "), version) << text.toStdString();
    EXPECT_FALSE(reportValue(text, "    Shader Version: ").isEmpty());

    const std::string model = SystemReportFiles::cpuModel(readFile("/proc/cpuinfo"));
    ASSERT_FALSE(model.empty());
    const QStringList lines = text.split('\n');
    // Matches a whole line, trailing space included. The result is -1 when the heading is missing,
    // so it is checked before the next line is indexed.
    const int cpu = lines.indexOf("  CPU: ");
    ASSERT_GE(cpu, 0) << text.toStdString();
    EXPECT_EQ(lines[cpu + 1], "  " + QString::fromStdString(model));
    // The machine's processors as /proc/cpuinfo lists them, not the ones this
    // run may use: a test run pinned to two cores reports the whole machine.
    int processors = 0;
    for (const QString& l : QString::fromStdString(readFile("/proc/cpuinfo")).split('\n'))
        if (l.startsWith("processor") && l.contains(':')) ++processors;
    // A missing or non-numeric value converts to 0 and so doesn't match the counted processors.
    EXPECT_EQ(reportValue(text, "    Cores: ").toInt(), processors);
    EXPECT_EQ(reportValue(text, "  Program Filename: "), QCoreApplication::applicationFilePath());
    EXPECT_EQ(reportValue(text, "  Machine ID Hash: "), getMachineID());
    EXPECT_EQ(reportValue(text, "  Qt Runtime Version: "), qVersion());
    // The first screen must sit at the origin, but its size is left open because it depends on the
    // display the test runs on.
    EXPECT_TRUE(text.contains(QRegularExpression("    #0: \\S+\n      Geometry: x=0 y=0 \\| w=\\d+ h=\\d+\n")))
        << text.toStdString();
    // No context stays current for code that draws later.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// The dialog shows the report once and Copy Text puts exactly that text on
// the X clipboard, where another program reads it.
TEST(SystemReport, DialogCopiesItsTextToTheClipboard) {
    FixtureSources sources;
    QSystemInfoDialog dialog(nullptr, sources);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    // The fixed sources give the same text on a second call, so a fresh report can be compared
    // with the one the dialog shows.
    EXPECT_EQ(dialog.textBrowser()->toPlainText(), QString::fromStdString(report(sources)));
    QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), dialog.textBrowser()->toPlainText());
    const QString xclip = QStandardPaths::findExecutable("xclip");
    ASSERT_FALSE(xclip.isEmpty());
    // xclip waits for this process to hand the selection over.
    QProcess reader;
    reader.start(xclip, {"-o", "-selection", "clipboard"});
    // Waits with the event loop running. Under X11 the owner of the selection delivers its content
    // on request, so a blocking wait would leave xclip without an answer until the time ran out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), dialog.textBrowser()->toPlainText());
}

// The kernel's files with their numbers in turn made huge or negative, and
// cut anywhere: the report reads what is there, in memory in proportion.
TEST(SystemReport, HugeNumbersAndCutFilesCostWhatTheFilesHold) {
    const std::string cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                                "model name\t: Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz\ncpu MHz\t\t: 2199.998\n"
                                "cache size\t: 35840 KB\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.0\n";
    const std::string osRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\nID=debian\n";
    // Both files go through all three parsers, also those meant for the other file. Whatever the
    // input, the speed must stay within 0 to 999999 and no string may be longer than the text it
    // came from.
    const auto read = [](const std::string& b) {
        const int mhz = SystemReportFiles::cpuMHz(b);
        EXPECT_GE(mhz, 0);
        EXPECT_LT(mhz, 1000000);
        EXPECT_LE(SystemReportFiles::cpuModel(b).size(), b.size());
        EXPECT_LE(SystemReportFiles::osPrettyName(b).size(), b.size());
    };
    EXPECT_GT(inflateEveryNumber("cpuinfo", cpuinfo, read), 0);
    EXPECT_GT(inflateEveryNumber("os-release", osRelease, read), 0);
    // The upper bound is included, so the cuts run from the empty file to the whole one.
    for (const std::string& file : {cpuinfo, osRelease})
        for (size_t n = 0; n <= file.size(); ++n) read(file.substr(0, n));
}
