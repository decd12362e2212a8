/*
 * Small stateless conversions: version text to a normalised string and a number, gesture
 * permission to configuration records, a path to the folder and item a file browser needs, and a
 * pointer report to a mouse state. The executable's version goes through the same parsers as other
 * version texts, first normalised to three parts and then stripped of its dots.
 */
#include "WinQtUtils.h"
#include "Workspaces/PenPointerSample.h"
#include "QuillVersion.h"
#include <QRegularExpression>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdlib>

std::string WinQtUtils::versionStringOf(const std::string& version) {
    // Anchored at the start only, so text after the numbers is ignored: "9.1-beta" gives "9.1.0".
    static const QRegularExpression numbers(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    QRegularExpressionMatch m = numbers.match(QString::fromStdString(version));
    int parts[3] = {0, 0, 0};
    if (m.hasMatch()) {
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            // A part too large for 16 bits cannot be a product version part.
            unsigned v = m.captured(i + 1).toUInt(&ok);
            // A part that was not matched is an empty capture, fails the conversion and becomes 0,
            // as does one above 65535: "70000.2" gives "0.2.0".
            parts[i] = ok && v <= 0xFFFF ? int(v) : 0;
        }
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

void WinQtUtils::executableVersionString(std::string& text) { text = versionStringOf(QUILL_VERSION_STRING); }

int WinQtUtils::versionNumberOf(const std::string& versionText) {
    std::string digits;
    for (char c : versionText)
        if (c != '.') digits += c;
    if (digits.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed, so a leading zero does not mean octal: "0.1.2" becomes "012" and gives 12.
    long v = std::strtol(digits.c_str(), &end, 10);
    // The INT_MAX test matters where long is wider than int; there strtol accepts values that the
    // cast could not hold.
    if (errno != 0 || *end != '\0' || v < 0 || v > INT_MAX) return 0;
    return int(v);
}

int WinQtUtils::executableVersionNumber() {
    std::string text;
    executableVersionString(text);
    return versionNumberOf(text);
}

std::vector<WinQtUtils::GestureConfig> WinQtUtils::gestureConfiguration(bool allowGestures) {
    if (!allowGestures) return {{0, 0, 1}};
    // Zoom, rotate and pan in that order. The pan's wanted and blocked flags share no bit.
    return {{3, 1, 0}, {5, 1, 0}, {4, 0x11, 0xE}};
}

void WinQtUtils::explorerFolderAndItem(const std::string& path, std::string& folder, std::string& item) {
    // The cut keeps the separator with the folder, while the item stays the whole path:
    // "C:/art/a.png" gives "C:\art\" and "C:\art\a.png". Without a separator the folder is empty.
    size_t cut = path.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    item = path;
    for (std::string* s : {&folder, &item})
        for (char& c : *s)
            if (c == '/') c = '\\';
}

bool WinQtUtils::pointerMessageToMouse(PointerMouseState& state, const PenPointerSample& sample, double clientX,
                                       double clientY) {
    if (sample.pointerType != PenPointerSample::typePen && sample.pointerType != PenPointerSample::typeTouch)
        return false;
    // A cancelled report counts as handled but leaves the caller's state as it was.
    if (sample.canceled) return true;
    int x = int(sample.x - clientX), y = int(sample.y - clientY);
    switch (sample.phase) {
        case PenPointerSample::Phase::Down: state = {x, y, false, true, false}; return true;
        case PenPointerSample::Phase::Update:
            // Pressure decides whether a move is a drag or a hover, so exactly one of isDown and
            // isUp is set.
            state = {x, y, true, sample.rawPressure != 0, sample.rawPressure == 0};
            return true;
        case PenPointerSample::Phase::Up: state = {x, y, false, false, true}; return true;
        case PenPointerSample::Phase::None: break;
    }
    return false;
}
