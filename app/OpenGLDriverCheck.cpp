/*
 * Decides whether the graphics driver is good enough to use and which vendor code the caller gets.
 * The driver strings are read once, the adapter list is derived from them, and both go into the
 * longer checkOpenGLDriver, which takes its settings store and message presenter as arguments.
 * That function shows the driver error first and the notice for several adapters second, and it
 * sets the vendor code whatever the outcome. Two settings keys carry the notice's answer from one
 * run to the next.
 */
#include "OpenGLDriverCheck.h"
#include "QuillCoreStreams.h"
#include "SystemReport.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QSettingsValue.h"
#include <QSettings>
#include <cstdlib>

namespace {

// Read and written as a pair: the dismissal counts only for the renderer saved under the second
// key.
const char* const kMultipleGpuKey = "UI/DontShowDialog/multipleGPU";
const char* const kPreviousGpuKey = "UI/DontShowDialog/previousGPU";

// The match is case-sensitive, which matters for short names: "NVIDIA Corporation" does not match
// "ATI", although it holds "ati" in small letters.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const QString kRequiredVersions = QStringLiteral("Check you have a supported graphics processor (GPU) and an up to "
                                                 "date graphics processor driver installed.\n\n");

} // namespace

OpenGLDriverStrings readOpenGLDriverStrings() {
    const SystemReportOpenGL gl = readOpenGLStrings();
    OpenGLDriverStrings strings;
    // A context that does not become current shows as a missing renderer.
    strings.hasRenderer = gl.renderer.has_value();
    // A missing string becomes an empty one, so hasRenderer is what still tells a missing renderer
    // from an empty one.
    strings.renderer = gl.renderer.value_or(std::string());
    strings.vendor = gl.vendor.value_or(std::string());
    strings.version = gl.version.value_or(std::string());
    strings.glslVersion = gl.shadingVersion.value_or(std::string());
    return strings;
}

// Four characters are enough for "3.30" or "4.6."; atof stops at the second dot. Text that does
// not start with a number gives 0, which the check treats as too old.
double openGLVersionNumber(const std::string& text) { return std::atof(text.substr(0, 4).c_str()); }

int graphicsVendorCode(const std::string& vendor) {
    // The tests are separate ifs and not a chain, so their order settles a text that names two
    // vendors.
    int code = 5;
    if (contains(vendor, "NVIDIA")) code = 1;
    if (contains(vendor, "AMD") || contains(vendor, "ATI")) code = 3;
    if (contains(vendor, "Intel")) code = 0;
    return code;
}

std::vector<std::string> graphicsAdapters(const OpenGLDriverStrings& strings) {
    // A missing renderer and an empty one both give an empty list; otherwise the list has at most
    // one entry.
    if (!strings.hasRenderer || strings.renderer.empty()) return {};
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (contains(strings.renderer, software)) return {};
    return {strings.renderer};
}

GraphicsAdapterFlags graphicsAdapterFlags(const std::vector<std::string>& adapters) {
    GraphicsAdapterFlags flags;
    // Flags only ever turn on, so the order of the adapters does not matter, and one name may set
    // several flags.
    for (const std::string& a : adapters) {
        flags.intel = flags.intel || contains(a, "Intel");
        flags.nvidia = flags.nvidia || contains(a, "NVIDIA");
        flags.amd = flags.amd || contains(a, "AMD") || contains(a, "ATI");
    }
    return flags;
}

QString noOpenGLDriverText() { return QStringLiteral("No Valid OpenGL Driver found.\n\n") + kRequiredVersions; }

QString oldOpenGLDriverText(double openGL, double glsl) {
    return QStringLiteral("Non Valid OpenGL Driver Version found.\n\n") + kRequiredVersions +
           QStringLiteral("Required Minimum Versions:\nOpenGL: 3.3, GLSL: 3.3\n\nProvided Versions:\nOpenGL: ") +
           QString::number(openGL, 'g', 6) + QStringLiteral(", GLSL: ") + QString::number(glsl, 'g', 6);
}

QString multipleGpuNoticeText(const std::vector<std::string>& adapters, const std::string& renderer) {
    QString text = QStringLiteral(
        "Multiple Graphics Processors Detected:\n\nQuillmere uses the Fastest processor by default for optimal "
        "performace.\nUse the options in the Nvdia/AMD Windows Control Panel to select the more energy efficient "
        "graphics processor if desired.\n\nAvalible Graphics Processors:\n\n");
    for (const std::string& a : adapters) text += QStringLiteral(" *  ") + QString::fromStdString(a) + "\n";
    text += QStringLiteral("\nCurrent Active Graphics Processor:\n\n *  ") + QString::fromStdString(renderer) +
            QStringLiteral("\n\n");
    return text;
}

// The return value depends on the driver versions alone; the notice further down never changes it.
// vendorCode is written on all paths, also when the driver is refused.
bool checkOpenGLDriver(int& vendorCode, const OpenGLDriverStrings& strings, const std::vector<std::string>& adapters,
                       QSettings& settings, MessagePresenter& presenter) {
    MessageNotice error;
    error.icon = MessageNotice::Icon::Critical;
    error.title = QStringLiteral("Quillmere: Error");
    bool usable = false;
    if (!strings.hasRenderer) {
        error.text = noOpenGLDriverText();
        presenter.show(error);
    } else {
        const double openGL = openGLVersionNumber(strings.version);
        // The GLSL text is not read once OpenGL has failed. A version text "2.1 Mesa" therefore
        // shows as "OpenGL: 2.1, GLSL: 0" in the error box. A text of "3.30" reads as exactly the
        // 3.3 it is compared with and passes.
        const double glsl = openGL < 3.3 ? 0.0 : openGLVersionNumber(strings.glslVersion);
        if (openGL < 3.3 || glsl < 3.3) {
            error.text = oldOpenGLDriverText(openGL, glsl);
            presenter.show(error);
        } else {
            usable = true;
        }
    }

    // Without a renderer the vendor text is not kept either.
    vendorCode = strings.hasRenderer ? graphicsVendorCode(strings.vendor) : 5;
    const GraphicsAdapterFlags flags = graphicsAdapterFlags(adapters);
    if (adapters.size() >= 2) {
        const QString renderer = QString::fromStdString(strings.renderer);
        // A value that is missing or not a boolean counts as not dismissed, so the notice is
        // shown.
        const bool dismissed = QSettingsValue::toBool(settings.value(QLatin1String(kMultipleGpuKey))).value_or(false);
        const auto previous = QSettingsValue::toString(settings.value(QLatin1String(kPreviousGpuKey)));
        // The notice stays away only when it was dismissed and the saved renderer is still the
        // active one. If it was dismissed under renderer A and the driver now reports B, it is
        // shown again.
        if (!dismissed || !previous || *previous != strings.renderer) {
            MessageNotice notice;
            notice.icon = MessageNotice::Icon::Information;
            notice.title = QStringLiteral("Quillmere: Multiple Graphics Processors Detected.");
            notice.text = multipleGpuNoticeText(adapters, strings.renderer);
            notice.checkBoxText = QStringLiteral("Do not show again until change.");
            notice.checked = true;
            const MessageAnswer answer = presenter.show(notice);
            // Both keys are saved after each showing, also when the box was left clear; the false
            // flag then brings the notice back next time.
            settings.setValue(QLatin1String(kMultipleGpuKey), answer.checked);
            settings.setValue(QLatin1String(kPreviousGpuKey), renderer);
        }
    }
    // Code 2 stands for an Intel and NVIDIA pair with NVIDIA active, so this has to follow the
    // assignment of vendorCode above. With Intel active the code stays 0.
    if (flags.intel && flags.nvidia && vendorCode == 1) vendorCode = 2;
    *out << "DirectX GPU Detect: Intel/Nvidia/AMD - " << int(flags.intel) << "/" << int(flags.nvidia) << "/"
         << int(flags.amd) << std::endl;
    return usable;
}

bool checkOpenGLDriver(int& vendorCode) {
    // A QSettings built without arguments uses the organisation and application names set on
    // QCoreApplication, so those must be set before this call.
    QSettings settings;
    QMessageBoxPresenter presenter;
    const OpenGLDriverStrings strings = readOpenGLDriverStrings();
    return checkOpenGLDriver(vendorCode, strings, graphicsAdapters(strings), settings, presenter);
}
