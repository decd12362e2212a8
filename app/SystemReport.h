#pragma once
#include <QRect>
#include <QSizeF>
#include <QString>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The plain-text description of the installation and the machine that a
// person copies into a bug report, and that the log gets at start-up. Every
// value comes from a source behind SystemReportSources, so the report's
// layout is tested on fixtures and the real machine's sources one by one.

struct SystemReportProgram {
    std::string version;
    std::string fileName;
    std::string machineId;
    std::string qtCompiled;
    std::string qtRuntime;
    std::string operatingSystem;
};

struct SystemReportCpu {
    std::string name = "Uninitialized";
    int speedMHz = 0;
    int cores = 0;
    std::string architecture;
    bool sse41 = false;
    bool sse42 = false;
    bool avx = false;
    // The feature words of CPUID for the development block: leaf 1 ECX and
    // EDX, leaf 7 EBX, ECX; leaf 0x80000001 ECX.
    unsigned leaf1Ecx = 0, leaf1Edx = 0, leaf7Ebx = 0, leaf7Ecx = 0, extEcx = 0;
    bool avxEnabledByOs = false;
};

// The driver's strings; a string the driver did not give is empty here.
struct SystemReportOpenGL {
    std::optional<std::string> version;
    std::optional<std::string> shadingVersion;
    std::optional<std::string> vendor;
    std::optional<std::string> renderer;
};

struct SystemReportAdapter {
    unsigned vendorId = 0;
    unsigned deviceId = 0;
    unsigned subsystemId = 0;
    unsigned revision = 0;
    unsigned long long dedicatedVideoMemory = 0;
    unsigned long long dedicatedSystemMemory = 0;
    unsigned long long sharedSystemMemory = 0;
    std::string description;
};

struct SystemReportScreen {
    std::string name;
    QRect geometry;
    double devicePixelRatio = 1;
    int orientation = 0;
    double refreshRate = 0;
    QRect virtualGeometry;
    QRect availableGeometry;
    double physicalDotsPerInch = 0;
    double logicalDotsPerInch = 0;
    QSizeF physicalSize;
};

struct SystemReportHidDevice {
    // 1-based place among every device found, unreadable ones included.
    int position = 0;
    unsigned vendorId = 0;
    unsigned productId = 0;
    std::string name;
};

class SystemReportSources {
public:
    virtual ~SystemReportSources();
    virtual SystemReportProgram program() const = 0;
    virtual SystemReportCpu cpu() const = 0;
    virtual SystemReportOpenGL openGL() const = 0;
    virtual std::vector<SystemReportAdapter> adapters() const = 0;
    virtual std::vector<SystemReportScreen> screens() const = 0;
    virtual std::vector<SystemReportHidDevice> hidDevices() const = 0;
    virtual bool developmentFeatures() const = 0;
};

// The report; with development features the processor's feature table goes
// to `log` (when given) and the report gains a second rule line.
// The strings of an OpenGL 3.3 core context made for the asking; none when
// no context becomes current. The driver check reads the same ones.
SystemReportOpenGL readOpenGLStrings();

void writeSystemInfo(std::ostream& os, const SystemReportSources& sources, std::ostream* log);
// The report of this machine, the table to the program's log.
void writeSystemInfo(std::ostream& os);
// The processor's feature table from its CPUID words, in the columns of
// Intel IPP's table.
void writeIppCpuFeatures(std::ostream& os, const SystemReportCpu& cpu);

// The number a version text starts with, 0 when it starts with none ("4.5
// (Core Profile)" gives 4.5, "garbage" 0); never throws.
float leadingVersionNumber(const std::string& text);

// Readers of the Linux files the sources use, on given roots for fixtures.
namespace SystemReportFiles {
// "model name" and "cpu MHz" of the first processor in /proc/cpuinfo.
std::string cpuModel(const std::string& cpuinfo);
int cpuMHz(const std::string& cpuinfo);
// PRETTY_NAME of /etc/os-release, without quotes; empty when missing.
std::string osPrettyName(const std::string& osRelease);
// The cards under a /sys/class/drm folder ("card0", "card1" ... in number
// order; connectors such as "card0-HDMI-A-1" are not cards).
std::vector<SystemReportAdapter> drmAdapters(const QString& drmFolder);
// The devices under a /sys/bus/hid/devices folder, in name order.
std::vector<SystemReportHidDevice> hidDevices(const QString& hidFolder);
} // namespace SystemReportFiles

// This machine: /proc/self/exe, CPUID and /proc/cpuinfo, uname and
// /etc/os-release, a hidden OpenGL 3.3 core context, /sys/class/drm,
// QScreen and /sys/bus/hid. Runs on the GUI thread of a QGuiApplication.
class LinuxSystemReportSources : public SystemReportSources {
public:
    SystemReportProgram program() const override;
    SystemReportCpu cpu() const override;
    SystemReportOpenGL openGL() const override;
    std::vector<SystemReportAdapter> adapters() const override;
    std::vector<SystemReportScreen> screens() const override;
    std::vector<SystemReportHidDevice> hidDevices() const override;
    bool developmentFeatures() const override;
};
