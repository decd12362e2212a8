/*
 * Answers the tools palette's questions from constant tables: which tool owns a key, how tall the
 * palette is, what a tool is called and what a size or tracking row means. The tool lookups share
 * the rows of canvasToolTable, so one edited row reaches all of them. The text tool helpers use
 * two arrays of their own, which feed both the list entries and the index conversions. Nothing
 * here changes shared state, so calls can come in any order.
 */
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include <QKeySequence>
#include <cctype>
#include <cmath>

// Row n must hold the tool whose enum value is n + 1, because canvasToolEntry indexes by value and
// does not look at the row's tool field. A new tool needs a row, a larger array size here and in
// the header, and a higher bound in canvasToolEntry.
const std::array<CanvasToolEntry, 15>& canvasToolTable() {
    static const std::array<CanvasToolEntry, 15> table{{
        {CanvasToolMode::Hand, "handToolButton", "Hand", "H", "Hand Tool Settings:", ":/ToolIcons/ToolHand", 150, "H"},
        {CanvasToolMode::Zoom, "zoomToolButton", "Zoom", "Z", "Zoom Tool Settings:", ":/ToolIcons/ToolZoom", 130, "Z"},
        {CanvasToolMode::Paint, "paintToolButton", "Paint", "P", "Paint Brush Tool Settings:", ":/ToolIcons/ToolBrush",
         0, "B"},
        {CanvasToolMode::Eraser, "eraserToolButton", "Eraser", "E",
         "Eraser Brush Tool Settings:", ":/ToolIcons/ToolEraser", 0, "E"},
        {CanvasToolMode::Fill, "paintBucketToolButton", "Fill", "PB",
         "Fill Tool Settings:", ":/ToolIcons/ToolPaintBucket", 290, "G"},
        {CanvasToolMode::Gradient, "gradientToolButton", "Gradient", "GRAD",
         "Gradient Tool Settings:", ":/ToolIcons/ToolGradient", 260, "Shift+G"},
        {CanvasToolMode::Eyedropper, "eyedropperBucketToolButton", "Eyedropper", "ED",
         "Eyedropper Tool Settings:", ":/ToolIcons/ToolEyedropper", 150, "I"},
        {CanvasToolMode::Translate, "translateToolButton", "Translate", "M",
         "Select && Move Tool Settings:", ":/ToolIcons/ToolMove", 0, "V"},
        {CanvasToolMode::Transform, "transformToolButton", "Transform", "T",
         "Free Transform Tool Settings:", ":/ToolIcons/ToolTransform", 0, "Ctrl+T"},
        {CanvasToolMode::Distort, "distortToolButton", "Distort", "D",
         "Distort Transform Tool Settings:", ":/ToolIcons/ToolDistort", 0, "Ctrl+Shift+T"},
        {CanvasToolMode::SelectRectangle, "selectRectangleToolButton", "SelectRectangle", "R",
         "Rectangle Selection Tool Settings:", ":/ToolIcons/ToolRectangleSelect", 130, "M"},
        {CanvasToolMode::SelectLasso, "selectLassoToolButton", "SelectLasso", "L",
         "Lasso Selection Tool Settings:", ":/ToolIcons/ToolLassoSelect", 150, "L"},
        {CanvasToolMode::SelectMagicWand, "selectMagicWandToolButton", "SelectMagicWand", "MW",
         "Magic Selection Tool Settings:", ":/ToolIcons/ToolMagicWandSelect", 290, "W"},
        {CanvasToolMode::Text, "textToolButton", "Text", "TXT",
         "Canvas Text Editor Tool Settings:", ":/ToolIcons/ToolText", 325, ""},
        {CanvasToolMode::Crop, "cropToolButton", "Crop", "CRP", "Canvas Crop Tool Settings:", ":/ToolIcons/ToolCrop",
         175, ""},
    }};
    return table;
}

const CanvasToolEntry* canvasToolEntry(CanvasToolMode tool) {
    const int value = int(tool);
    // Checked before the subtraction below, so 0 cannot wrap to a huge index; 1 gives row 0 and 15
    // gives row 14.
    if (value < 1 || value > 15) return nullptr;
    return &canvasToolTable()[size_t(value - 1)];
}

int canvasToolsPaletteHeight(CanvasToolMode tool, bool frameShown, int pagePreferredHeight) {
    const CanvasToolEntry* entry = canvasToolEntry(tool);
    if (!frameShown || !entry) return canvasToolsPaletteBaseHeight;
    // With the frame shown, Zoom gives its fixed 130, while Paint, whose row holds 0, gives 293
    // for a page that prefers 200.
    if (entry->paletteHeight > 0) return entry->paletteHeight;
    return pagePreferredHeight + canvasToolsPaletteBaseHeight;
}

CanvasToolMode canvasToolForShortcut(const QString& keys) {
    // Text and Crop have empty shortcuts, so without this test an empty string would match Text.
    if (keys.isEmpty()) return CanvasToolMode::None;
    for (const CanvasToolEntry& entry : canvasToolTable())
        if (keys.compare(QLatin1String(entry.shortcut), Qt::CaseInsensitive) == 0) return entry.tool;
    return CanvasToolMode::None;
}

QString canvasToolName(const CanvasToolEntry& entry) {
    QString name = QString::fromUtf8(entry.title);
    name.remove(QStringLiteral(" Tool Settings:"));
    // The title doubles the ampersand because a single one marks a mnemonic in a Qt button text; a
    // plain name needs it single again.
    name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return name;
}

namespace TextToolRules {

// Works on UTF-8 bytes. The cast matters because tolower is undefined for negative char values,
// which the bytes of non-ASCII letters can be.
static std::string normalised(const QString& name) {
    std::string out;
    for (char c : name.toUtf8().toStdString())
        if (c != ' ' && c != '-' && c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

QString matchInstalledName(const QStringList& candidates, const QString& wanted) {
    const std::string key = normalised(wanted);
    // Must come before the empty-key case, which calls front() on the list.
    if (candidates.isEmpty()) return {};
    if (key.empty()) return candidates.front();
    for (const QString& candidate : candidates)
        if (normalised(candidate).find(key) != std::string::npos) return candidate;
    return {};
}

QString formatPoints(float value) {
    const double n = value;
    if (n == std::floor(n)) return QString::number(n, 'g', 6);
    return QString::number(n, 'f', 2);
}

static const float kSizes[17] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 24, 30, 36, 48, 60, 72, 150, 300};
static const int kTracking[13] = {-100, -75, -50, -25, -10, -5, 0, 5, 10, 25, 50, 75, 100};

// Index 1 gives 6 and 17 gives 300.
float sizeForIndex(int index) { return index >= 1 && index <= 17 ? kSizes[index - 1] : 24.0f; }

bool trackingForIndex(int index, int& tracking) {
    // A rejected index leaves the caller's tracking untouched.
    if (index < 0 || index > 12) return false;
    tracking = kTracking[index];
    return true;
}

QStringList sizeEntries() {
    QStringList out;
    for (float size : kSizes) out << QString::number(int(size)) + " pt";
    return out;
}

QStringList trackingEntries() {
    QStringList out;
    for (int value : kTracking) out << QString::number(value);
    return out;
}

} // namespace TextToolRules
