// Typed and pasted text (keyboard and clipboard bytes) edited into a text
// layer by the text tool: any bytes, any keys and any cursor or selection
// must leave valid UTF-8, cursor locations inside the text, and style runs
// exactly as long as the text.
#include "CanvasToolsSettings.h"
#include "DrawSkiaCanvasLayerText.h"
#include "LayerText.h"
#include "TextUnits.h"
#include "UI/Workspaces/CanvasTextTool.h"
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {
// The tool settings without their storage.
struct Settings : CanvasToolsSettings {
    void load(const std::string&) override {}
    void save(const std::string&) override {}
};

int total(const std::deque<int>& lengths) {
    int n = 0;
    for (int l : lengths) n += l;
    return n;
}

void check(const LayerText& text, const CanvasToolsSettings& s, bool cursorClamped) {
    const std::string& t = text.text();
    if (TextUnits::validUtf8(t) != t) std::abort();
    const int units = TextUnits::utf16Length(t);
    if (total(text.characterStyleRunLengths()) != units) std::abort();
    if (total(text.paragraphStyleRunLengths()) != units) std::abort();
    std::vector<int> positions;
    DrawSkiaCanvasLayerText().generateGraphemePositions(t, positions);
    const int graphemes = int(positions.size()) - 2;
    if (cursorClamped && (s.textCursorPos() < -1 || s.textCursorPos() > graphemes)) std::abort();
    if (s.textSelectionStart() != -1 && s.textSelectionEnd() != -1 && s.textSelectionStart() > s.textSelectionEnd())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Typed text (no key), then every editing key.
    static const std::vector<int> keys = [] {
        std::vector<int> all{CanvasTextTool::KeyNone};
        for (int key : CanvasTextTool::editingKeys()) all.push_back(key);
        return all;
    }();
    // A tool per input, so nothing is left from another.
    CanvasTextTool tool;
    auto text = std::make_shared<LayerText>();
    const std::string start = "New Text Layer";
    text->insertText(start, 0, TextUnits::utf16Length(start), 0);
    Settings s;
    s.setTextCursorPos(14);
    s.setTextSelectionStart(-1);
    s.setTextSelectionEnd(-1);
    // Records: an operation byte, a length byte, then that many bytes.
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t op = data[i], length = data[i + 1];
        i += 2;
        const size_t n = std::min(size - i, size_t(length));
        const std::string bytes(reinterpret_cast<const char*>(data) + i, n);
        i += n;
        std::string out;
        switch (op % 10) {
            case 0:
            case 1:
            case 2:
            case 3: tool.editText(keys[size_t(op % 10 * 26 + op / 10) % keys.size()], bytes, text, s); break;
            case 4: CanvasTextTool::pasteText(bytes, text, s); break;
            case 5: CanvasTextTool::cutText(text, s, out); break;
            case 6: CanvasTextTool::copyText(text, s, out); break;
            default: {
                // Any locations, those left from another text included.
                const int a = n > 0 ? int(int8_t(bytes[0])) : -1, b = n > 1 ? int(int8_t(bytes[1])) : -1;
                s.setTextCursorPos(op % 10 == 7 ? a : s.textCursorPos());
                s.setTextSelectionStart(op % 10 == 8 ? std::min(a, b) : -1);
                s.setTextSelectionEnd(op % 10 == 8 ? std::max(a, b) : -1);
                continue;
            }
        }
        check(*text, s, op % 10 < 4 || (op % 10 == 4 && n > 0));
    }
    return 0;
}

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
