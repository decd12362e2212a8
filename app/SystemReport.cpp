/*
 * Writes a plain-text report of the program and the machine to a stream, section by section, from
 * values that a SystemReportSources object supplies. writeSystemInfo asks for one source at a time
 * and prints it before the next, so it holds the layout and does not know where a value comes
 * from. The Linux sources read sysfs, procfs, CPUID, Qt and a temporary OpenGL context, and pass
 * file text or folder paths to the parsers in SystemReportFiles. A file that can't be read becomes
 * empty text, and from there zero, "unknown" or a skipped entry.
 */
#include "SystemReport.h"
#include "MachineInfo.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationPreferences.h"
#include "UI/WinQtUtils.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSurfaceFormat>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

SystemReportSources::~SystemReportSources() = default;

namespace {

// Two spaces and 110 dashes. It is built during static initialisation, so a report must not be
// written from another file's static initialisers.
const std::string ruleLine = "  " + std::string(110, '-');

std::string orUnknown(const std::optional<std::string>& text) {
    return text && !text->empty() ? *text : std::string("unknown");
}

// Pads with zeros up to width and never cuts: 0x56a gives "056a" at width 4 and "56a" at width 0.
// The buffer fits a 32-bit value as long as width stays below 16.
std::string hex(unsigned value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", width, value);
    return buffer;
}

void writeRect(std::ostream& os, const QRect& r) {
    os << "x=" << r.x() << " y=" << r.y() << " | w=" << r.width() << " h=" << r.height();
}

std::string readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Cuts from the first to the last character that is not white space: in " a b\n" these are 1 and
// 3, so substr(1, 3) gives "a b". Text of white space alone returns early, since npos as a start
// would make substr throw.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The value after "key<spaces>:" on the first line that has it.
std::string cpuinfoField(const std::string& cpuinfo, const std::string& key) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // The first colon splits the line, so a value may hold colons itself. Lines without one,
        // such as the blank lines between processors, are passed over.
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (trimmed(line.substr(0, colon)) == key) return trimmed(line.substr(colon + 1));
    }
    return {};
}

// strtoul in base 16 accepts the "0x" prefix that sysfs writes: "0x10de\n" gives 4318. Empty text
// gives 0, which is how an unreadable id file shows up in the report.
unsigned hexValue(const std::string& text) { return unsigned(std::strtoul(trimmed(text).c_str(), nullptr, 16)); }

// "KEY=value" lines of a uevent file.
std::string ueventField(const std::string& uevent, const std::string& key) {
    std::istringstream lines(uevent);
    std::string line;
    // rfind at position 0 tests only the start of the line, and the "=" is part of the tested
    // text, so DRIVER does not match a line that starts with DRIVER_X=. The first match wins.
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0) return trimmed(line.substr(key.size() + 1));
    return {};
}

} // namespace

float leadingVersionNumber(const std::string& text) {
    // strtof does not throw, and stops at what is not a number.
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    // When no number was read, strtof leaves end at begin. "4.6.0 Core" stops at the second point
    // and gives 4.6; "OpenGL ES 3.2" starts with a letter and gives 0.
    return end == begin ? 0.0f : value;
}

// Each line ends in std::endl, so the sections written so far have been flushed when a later
// source, such as the OpenGL one, takes long or fails. log may be null.
void writeSystemInfo(std::ostream& os, const SystemReportSources& sources, std::ostream* log) {
    const SystemReportProgram program = sources.program();
    os << std::endl << ruleLine << std::endl << std::endl;
    os << "  Quillmere Version: " << program.version << std::endl << std::endl;
    os << "  Program Filename: " << program.fileName << std::endl << std::endl;
    os << "  Machine ID Hash: " << program.machineId << std::endl << std::endl;
    os << "  Qt Compiled Version: " << program.qtCompiled << std::endl;
    os << "  Qt Runtime Version: " << program.qtRuntime << std::endl << std::endl;
    os << "  Operating System: " << program.operatingSystem << std::endl << std::endl;

    const SystemReportCpu cpu = sources.cpu();
    os << "  CPU: " << std::endl;
    os << "  " << cpu.name << std::endl;
    os << "    Speed MHz: " << cpu.speedMHz << std::endl;
    os << "    Cores: " << cpu.cores << std::endl;
    os << "    Architecture: " << cpu.architecture << std::endl;
    os << "    SSE41: " << cpu.sse41 << "    SSE42: " << cpu.sse42 << "    AVX: " << cpu.avx << std::endl << std::endl;

    const SystemReportOpenGL gl = sources.openGL();
    os << "  Current GPU Info (via OpenGL):" << std::endl;
    os << "    Version: " << orUnknown(gl.version) << std::endl;
    // A version that is missing or does not begin with a number counts as 0, so the shader line is
    // then left out, as it is for versions below 2.0.
    if (leadingVersionNumber(gl.version.value_or(std::string())) >= 2.0f)
        os << "    Shader Version: " << orUnknown(gl.shadingVersion) << std::endl;
    os << "    Driver Vendor: " << orUnknown(gl.vendor) << std::endl;
    os << "    Driver Renderer: " << orUnknown(gl.renderer) << std::endl << std::endl;

    os << "  All GPUs Info (via DRM):" << std::endl;
    int index = 0;
    for (const SystemReportAdapter& a : sources.adapters()) {
        // Counts the adapters received, not the card numbers: when card0 was skipped, card1 is
        // printed as #0.
        os << "    #" << index++ << std::endl;
        os << "      Vendor id: " << hex(a.vendorId, 0) << std::endl;
        os << "      Device id: " << hex(a.deviceId, 0) << std::endl;
        os << "      Subsytem id: " << hex(a.subsystemId, 0) << std::endl;
        os << "      Revision: " << a.revision << std::endl;
        // Whole mebibytes, rounded down: 8589934592 bytes print as 8192 MiB, and anything below
        // 1048576 bytes prints 0.
        os << "      Dedicated VRAM: " << a.dedicatedVideoMemory / 1048576 << " MiB" << std::endl;
        os << "      Dedicated RAM: " << a.dedicatedSystemMemory / 1048576 << " MiB" << std::endl;
        os << "      Shared RAM: " << a.sharedSystemMemory / 1048576 << " MiB" << std::endl;
        os << "      Description: " << a.description << std::endl;
    }
    os << std::endl;

    os << "  Monitors:" << std::endl;
    int number = 0;
    for (const SystemReportScreen& s : sources.screens()) {
        os << "    #" << number++ << ": " << s.name << std::endl;
        os << "      Geometry: ";
        writeRect(os, s.geometry);
        os << std::endl;
        os << "      Device Pixel Ratio: " << s.devicePixelRatio << std::endl;
        os << "      Orientation : " << s.orientation << std::endl;
        os << "      RefreshRate : " << s.refreshRate << std::endl;
        os << "      VirtualGeometry: ";
        writeRect(os, s.virtualGeometry);
        os << std::endl;
        os << "      AvailableGeometry : ";
        writeRect(os, s.availableGeometry);
        os << std::endl;
        os << "      PhysicalDotsPerInch: " << s.physicalDotsPerInch << std::endl;
        os << "      LogicalDotsPerInch: " << s.logicalDotsPerInch << std::endl;
        os << "      PhysicalSize : w=" << s.physicalSize.width() << " h=" << s.physicalSize.height() << std::endl;
    }
    os << std::endl;

    os << "  USB HID Inputs: (ID database http://www.linux-usb.org/usb.ids )" << std::endl;
    for (const SystemReportHidDevice& d : sources.hidDevices()) {
        os << "    Displaying HID device " << d.position << " information." << std::endl;
        os << "      Vendor Id: " << hex(d.vendorId, 4) << (d.vendorId == 0x056A ? " - WACOM DEVICE!" : "")
           << std::endl;
        os << "      Product Id: " << hex(d.productId, 4) << std::endl;
        os << "      Name: " << d.name << std::endl;
    }
    os << std::endl;
    os << ruleLine << std::endl << std::endl;

    if (sources.developmentFeatures()) {
        // Uses the CPU record already read for the section above. Without a log the table is
        // dropped, but the second rule line is still written to the report.
        if (log) writeIppCpuFeatures(*log, cpu);
        os << ruleLine << std::endl << std::endl;
    }
}

// Tests one bit of the raw CPUID words per row, apart from the SSE4 and AVX rows, which use flags
// decoded beforehand. A record left at its defaults, as on a processor without CPUID, gives N in
// every row.
void writeIppCpuFeatures(std::ostream& os, const SystemReportCpu& cpu) {
    const auto bit = [](unsigned word, int n) { return ((word >> n) & 1u) != 0; };
    struct Feature {
        const char* name;
        bool supported;
        const char* description;
    };
    // The coprocessor has no CPUID bit of a host processor.
    const Feature features[] = {
        {"  ippCPUID_MMX        = ", bit(cpu.leaf1Edx, 23), "Intel(R) architecture MMX(TM) technology supported"},
        {"  ippCPUID_SSE        = ", bit(cpu.leaf1Edx, 25), "Intel(R) Streaming SIMD Extensions"},
        {"  ippCPUID_SSE2       = ", bit(cpu.leaf1Edx, 26), "Intel(R) Streaming SIMD Extensions 2"},
        {"  ippCPUID_SSE3       = ", bit(cpu.leaf1Ecx, 0), "Intel(R) Streaming SIMD Extensions 3"},
        {"  ippCPUID_SSSE3      = ", bit(cpu.leaf1Ecx, 9), "Supplemental Streaming SIMD Extensions 3"},
        {"  ippCPUID_MOVBE      = ", bit(cpu.leaf1Ecx, 22), "The processor supports MOVBE instruction"},
        {"  ippCPUID_SSE41      = ", cpu.sse41, "Intel(R) Streaming SIMD Extensions 4.1"},
        {"  ippCPUID_SSE42      = ", cpu.sse42, "Intel(R) Streaming SIMD Extensions 4.2"},
        {"  ippCPUID_AVX        = ", cpu.avx, "Intel(R) Advanced Vector Extensions instruction set"},
        {"  ippAVX_ENABLEDBYOS  = ", cpu.avxEnabledByOs, "The operating system supports Intel(R) AVX"},
        {"  ippCPUID_AES        = ", bit(cpu.leaf1Ecx, 25), "AES instruction"},
        {"  ippCPUID_SHA        = ", bit(cpu.leaf7Ebx, 29), "Intel(R) SHA new instructions"},
        {"  ippCPUID_CLMUL      = ", bit(cpu.leaf1Ecx, 1), "PCLMULQDQ instruction"},
        {"  ippCPUID_RDRAND     = ", bit(cpu.leaf1Ecx, 30), "Read Random Number instructions"},
        {"  ippCPUID_F16C       = ", bit(cpu.leaf1Ecx, 29), "Float16 instructions"},
        {"  ippCPUID_AVX2       = ", bit(cpu.leaf7Ebx, 5), "Intel(R) Advanced Vector Extensions 2 instruction set"},
        {"  ippCPUID_AVX512F    = ", bit(cpu.leaf7Ebx, 16), "Intel(R) Advanced Vector Extensions 3.1 instruction set"},
        {"  ippCPUID_AVX512CD   = ", bit(cpu.leaf7Ebx, 28),
         "Intel(R) Advanced Vector Extensions CD (Conflict Detection) instruction set"},
        {"  ippCPUID_AVX512ER   = ", bit(cpu.leaf7Ebx, 27), "Intel(R) Advanced Vector Extensions ER instruction set"},
        {"  ippCPUID_ADCOX      = ", bit(cpu.leaf7Ebx, 19), "ADCX and ADOX instructions"},
        {"  ippCPUID_RDSEED     = ", bit(cpu.leaf7Ebx, 18), "The RDSEED instruction"},
        {"  ippCPUID_PREFETCHW  = ", bit(cpu.extEcx, 8), "The PREFETCHW instruction"},
        {"  ippCPUID_KNC        = ", false, "Intel(R) Xeon Phi(TM) Coprocessor instruction set"},
    };
    // The program carries no IPP dispatcher: no feature is enabled by it.
    os << "Features supported by CPU\tby Intel IPP\n" << std::string(41, '-') << "\n";
    // The second column is the constant N. The names carry their own padding, so a new row must
    // keep its "=" in the same column.
    for (const Feature& f : features)
        os << f.name << (f.supported ? 'Y' : 'N') << "\t" << 'N' << "\t" << f.description << "\n";
}

void writeSystemInfo(std::ostream& os) { writeSystemInfo(os, LinuxSystemReportSources(), out); }

namespace SystemReportFiles {

std::string cpuModel(const std::string& cpuinfo) { return cpuinfoField(cpuinfo, "model name"); }

int cpuMHz(const std::string& cpuinfo) {
    const double mhz = std::atof(cpuinfoField(cpuinfo, "cpu MHz").c_str());
    // A value out of any processor's range (or not a number) reads as unknown.
    return mhz >= 0 && mhz < 1e6 ? int(mhz) : 0;
}

std::string osPrettyName(const std::string& osRelease) {
    std::string value = ueventField(osRelease, "PRETTY_NAME");
    // Removes one pair of equal quotes. The length test matters for a lone quote character, where
    // front and back are the same one; a value of just two quotes becomes empty.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::vector<SystemReportAdapter> drmAdapters(const QString& drmFolder) {
    static const QRegularExpression cardName("^card(\\d+)$");
    QStringList cards;
    for (const QString& name : QDir(drmFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        if (cardName.match(name).hasMatch()) cards << name;
    // mid(4) drops "card" and the rest is compared as a number, which puts card2 before card10;
    // compared as text they would change places.
    std::sort(cards.begin(), cards.end(),
              [](const QString& a, const QString& b) { return a.mid(4).toInt() < b.mid(4).toInt(); });
    std::vector<SystemReportAdapter> adapters;
    for (const QString& card : cards) {
        const QString device = drmFolder + "/" + card + "/device/";
        if (!QFileInfo::exists(device)) continue;
        SystemReportAdapter a;
        a.vendorId = hexValue(readText(device + "vendor"));
        a.deviceId = hexValue(readText(device + "device"));
        a.subsystemId = hexValue(readText(device + "subsystem_device"));
        a.revision = hexValue(readText(device + "revision"));
        // This file holds a decimal byte count, unlike the hexadecimal ids above. Where it does
        // not exist the figure is 0.
        a.dedicatedVideoMemory = std::strtoull(readText(device + "mem_info_vram_total").c_str(), nullptr, 10);
        const std::string uevent = readText(device + "uevent");
        const std::string driver = ueventField(uevent, "DRIVER");
        const std::string slot = ueventField(uevent, "PCI_SLOT_NAME");
        // Joins driver and slot, for instance "amdgpu at 0000:03:00.0". Without a slot the driver
        // stands alone.
        a.description = driver.empty() ? std::string("unknown") : driver;
        if (!slot.empty()) a.description += " at " + slot;
        adapters.push_back(a);
    }
    return adapters;
}

std::vector<SystemReportHidDevice> hidDevices(const QString& hidFolder) {
    std::vector<SystemReportHidDevice> devices;
    const QStringList names = QDir(hidFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    int position = 0;
    for (const QString& name : names) {
        // Counted before a device can be skipped: if the second of three has no usable HID_ID, the
        // list holds positions 1 and 3.
        ++position;
        const std::string uevent = readText(hidFolder + "/" + name + "/uevent");
        // HID_ID=bus:vendor:product, each in hexadecimal.
        const QStringList id = QString::fromStdString(ueventField(uevent, "HID_ID")).split(':');
        // Splitting empty text gives one empty part, so a missing uevent file or field fails this
        // test too.
        if (id.size() != 3) continue;
        SystemReportHidDevice d;
        d.position = position;
        // 0003:0000056A:00000357 gives vendor 0x56a and product 0x357. A part that is not
        // hexadecimal gives 0 and the device stays in the list.
        d.vendorId = id[1].toUInt(nullptr, 16);
        d.productId = id[2].toUInt(nullptr, 16);
        d.name = ueventField(uevent, "HID_NAME");
        devices.push_back(d);
    }
    return devices;
}

} // namespace SystemReportFiles

SystemReportProgram LinuxSystemReportSources::program() const {
    SystemReportProgram p;
    WinQtUtils::executableVersionString(p.version);
    char path[2048] = {};
    // readlink writes no terminator, so the returned length marks the end. A longer path is cut at
    // 2047 bytes; on failure fileName stays empty.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) p.fileName.assign(path, size_t(n));
    p.machineId = getMachineID().toStdString();
    p.qtCompiled = QT_VERSION_STR;
    p.qtRuntime = qVersion();
    std::string os = getOSVersion().toStdString();
    const std::string pretty = SystemReportFiles::osPrettyName(readText("/etc/os-release"));
    struct utsname names {};
    // The bracketed part is added only when uname succeeds. The distribution name comes first in
    // it and is dropped with its comma when empty.
    if (::uname(&names) == 0) {
        os += " (";
        if (!pretty.empty()) os += pretty + ", ";
        os += std::string(names.sysname) + " " + names.release + " " + names.machine + ")";
    }
    p.operatingSystem = os;
    return p;
}

SystemReportCpu LinuxSystemReportSources::cpu() const {
    SystemReportCpu c;
    const std::string cpuinfo = readText("/proc/cpuinfo");
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, cx = 0, d = 0;
    // Leaf 0x80000000 returns the highest extended leaf. The brand text takes leaves 0x80000002 to
    // 0x80000004, so a must be at least 0x80000004.
    if (__get_cpuid(0x80000000, &a, &b, &cx, &d) && a > 0x80000003) {
        unsigned words[12] = {};
        // Each leaf fills four words in the order eax, ebx, ecx, edx; three leaves make the 48
        // bytes of text, words 0 to 11.
        for (unsigned leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002 + leaf, &words[leaf * 4], &words[leaf * 4 + 1], &words[leaf * 4 + 2],
                        &words[leaf * 4 + 3]);
        std::string brand(reinterpret_cast<const char*>(words), sizeof words);
        // c_str() ends the name at the first zero byte, so padding is not carried along. The
        // string's own terminator covers a brand that fills all 48 bytes.
        c.name = brand.c_str();
        if (__get_cpuid(0x80000001, &a, &b, &cx, &d)) c.extEcx = cx;
    }
    if (__get_cpuid(1, &a, &b, &cx, &d)) {
        c.leaf1Ecx = cx;
        c.leaf1Edx = d;
        c.sse41 = (cx >> 19) & 1;
        c.sse42 = (cx >> 20) & 1;
        c.avx = (cx >> 28) & 1;
        const bool osxsave = (cx >> 27) & 1;
        // xgetbv raises an invalid-opcode fault unless the system has set OSXSAVE, so this test
        // has to come first.
        if (osxsave && c.avx) {
            unsigned lo = 0, hi = 0;
            __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            // Bits 1 and 2 of XCR0 say that the system saves the XMM and YMM registers. Both are
            // needed: a low word of 7 passes, 3 does not.
            c.avxEnabledByOs = (lo & 6) == 6;
        }
    }
    // Leaf 7 takes a subleaf in ecx, hence the call with a count. When the leaf is not supported
    // the call returns 0 and the words keep their zeros.
    if (__get_cpuid_count(7, 0, &a, &b, &cx, &d)) {
        c.leaf7Ebx = b;
        c.leaf7Ecx = cx;
    }
    const char* arch = sizeof(void*) == 8 ? "x64 Intel/AMD" : "x86 Intel";
#elif defined(__aarch64__) || defined(__arm__)
    const char* arch = "ARM";
#else
    const char* arch = "Unknown";
#endif
    // The name still has its default from SystemReportCpu when CPUID set none, so this text must
    // match the one there.
    if (c.name == "Uninitialized") {
        const std::string model = SystemReportFiles::cpuModel(cpuinfo);
        if (!model.empty()) c.name = model;
    }
    c.speedMHz = SystemReportFiles::cpuMHz(cpuinfo);
    // Counts the logical processors that are online. sysconf returns -1 on failure, which max
    // turns into 1.
    c.cores = int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    char text[64];
    std::snprintf(text, sizeof text, "%d - %s cores", c.cores, arch);
    c.architecture = text;
    return c;
}

// After a successful read no context is current on this thread: one that the caller had current is
// not put back.
SystemReportOpenGL readOpenGLStrings() {
    SystemReportOpenGL gl;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    // Returning here leaves all four strings unset, and the report prints "unknown" for them.
    if (!context.create() || !context.makeCurrent(&surface)) return gl;
    QOpenGLFunctions* f = context.functions();
    // Copies the text while the context is current, since the memory behind glGetString belongs to
    // the driver. A null result stays distinct from an empty string.
    const auto text = [f](GLenum name) -> std::optional<std::string> {
        const GLubyte* s = f->glGetString(name);
        if (!s) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(s));
    };
    gl.version = text(GL_VERSION);
    gl.shadingVersion = text(GL_SHADING_LANGUAGE_VERSION);
    gl.vendor = text(GL_VENDOR);
    gl.renderer = text(GL_RENDERER);
    context.doneCurrent();
    return gl;
}

SystemReportOpenGL LinuxSystemReportSources::openGL() const { return readOpenGLStrings(); }

std::vector<SystemReportAdapter> LinuxSystemReportSources::adapters() const {
    return SystemReportFiles::drmAdapters("/sys/class/drm");
}

std::vector<SystemReportScreen> LinuxSystemReportSources::screens() const {
    std::vector<SystemReportScreen> list;
    for (const QScreen* screen : QGuiApplication::screens()) {
        SystemReportScreen s;
        s.name = screen->name().toStdString();
        s.geometry = screen->geometry();
        s.devicePixelRatio = screen->devicePixelRatio();
        s.orientation = int(screen->orientation());
        s.refreshRate = screen->refreshRate();
        s.virtualGeometry = screen->virtualGeometry();
        s.availableGeometry = screen->availableGeometry();
        s.physicalDotsPerInch = screen->physicalDotsPerInch();
        s.logicalDotsPerInch = screen->logicalDotsPerInch();
        s.physicalSize = screen->physicalSize();
        list.push_back(s);
    }
    return list;
}

std::vector<SystemReportHidDevice> LinuxSystemReportSources::hidDevices() const {
    return SystemReportFiles::hidDevices("/sys/bus/hid/devices");
}

bool LinuxSystemReportSources::developmentFeatures() const {
    // From the store: at start-up the report comes before the preferences load.
    return QSettings().value(QLatin1String(QApplicationPreferences::showDevelopmentFeaturesKey), false).toBool();
}
