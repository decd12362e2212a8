#pragma once
#include <QString>
#include <string>
#include <vector>

class QSettings;
class MessagePresenter;

// What the driver says of itself through a hidden context.
struct OpenGLDriverStrings {
    // False when no context became current or it gave no renderer.
    bool hasRenderer = false;
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string glslVersion;
};

struct GraphicsAdapterFlags {
    bool intel = false;
    bool nvidia = false;
    bool amd = false;
};

// Reads the driver strings from a hidden OpenGL 3.3 core-profile context on
// an offscreen surface, released again before returning.
OpenGLDriverStrings readOpenGLDriverStrings();

// The number a version text starts with: its first four characters read as
// a decimal number, as atof does ("4.6.0 NVIDIA" gives 4.6, "" gives 0).
double openGLVersionNumber(const std::string& text);

// The vendor code of a GL vendor text: 0 Intel, 1 NVIDIA, 3 AMD or ATI,
// 5 anything else; a later match wins (Intel last).
int graphicsVendorCode(const std::string& vendor);

// The graphics adapters this machine shows: the renderer, unless it is one
// of Mesa's software rasterisers, which are left out as a software adapter
// would be.
std::vector<std::string> graphicsAdapters(const OpenGLDriverStrings& strings);

GraphicsAdapterFlags graphicsAdapterFlags(const std::vector<std::string>& adapters);

// The error box texts: no driver at all, or versions below 3.3.
QString noOpenGLDriverText();
QString oldOpenGLDriverText(double openGL, double glsl);

// The multiple-GPU notice for the listed adapters and the active renderer.
QString multipleGpuNoticeText(const std::vector<std::string>& adapters, const std::string& renderer);

// The check on given strings and adapters: shows the driver error box and
// the multiple-GPU notice through `presenter`, keeps the notice's answer
// in `settings`, sets `vendorCode` and logs the adapter flags. True when
// the driver offers OpenGL 3.3 and GLSL 3.3.
bool checkOpenGLDriver(int& vendorCode, const OpenGLDriverStrings& strings, const std::vector<std::string>& adapters,
                       QSettings& settings, MessagePresenter& presenter);

// The check at start-up: this machine's driver, the application's settings
// and message boxes.
bool checkOpenGLDriver(int& vendorCode);
