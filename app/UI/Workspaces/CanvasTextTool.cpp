/*
 * Turns mouse and keyboard input into text editing on canvas layers: placing a cursor, dragging a
 * selection, typing, deleting, clipboard work and creating new text layers. The event handlers at
 * the end fetch the view and panel from the host and pass them to the mouse and key methods, which
 * find the text to edit and change it. Cursor, selection and current styles live in the shared
 * CanvasToolsSettings, not in the tool, as grapheme locations where -1 means unset. Locations
 * converts these to the byte offsets and model units that LayerText takes, and has to be refreshed
 * after an edit before it converts again.
 */
#include "CanvasTextTool.h"
#include "CanvasToolHost.h"
#include "Adjustments.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolObjectRules.h"
#include "CanvasToolsSettings.h"
#include "CharacterStyleSheet.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Font.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "NewLayerCommands.h"
#include "Panel.h"
#include "ParagraphStyleSheet.h"
#include "Project.h"
#include "TextUnits.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
using namespace CanvasToolObjectRules;

// Also requires the text model itself, so callers may dereference layerText() without another
// check.
bool isTextLayer(const std::shared_ptr<Layer>& layer) {
    return layer && layer->type() == LayerType::Text && layer->layerText();
}

// The working copy a text edit goes to when there is one, else the layer.
std::shared_ptr<Layer> editedLayer(Project& project, const std::string& panelUuid,
                                   const std::shared_ptr<Layer>& layer) {
    // The lookup is keyed by panel and layer, so the same layer may resolve differently in another
    // panel. A null layer gives null, which isTextLayer then rejects.
    if (!layer) return nullptr;
    std::shared_ptr<Layer> copy = project.getTempReplaceLayer(panelUuid, layer->uuid(), false);
    return copy ? copy : layer;
}

// Accepts null and non-text layers and does nothing for them, so callers need not check first. It
// only marks the text; repaint() asks for the view update.
void redraw(const std::shared_ptr<Layer>& layer) {
    if (isTextLayer(layer)) layer->layerText()->setNeedsRedraw(true);
}

void repaint() {
    Application* app = Application::current();
    if (Workspace* ws = app ? app->workspace() : nullptr) ws->updateGL();
}

void updateTools() {
    if (Application* app = Application::current()) app->updateTools();
}

// Null when there is no application, so the clipboard entry points have to test the result.
std::shared_ptr<CanvasToolsSettings> toolSettings() {
    Application* app = Application::current();
    return app ? app->canvasToolsSettings() : nullptr;
}

// Both ends must be set; with only one of them set, nothing counts as selected.
bool hasSelection(const CanvasToolsSettings& s) { return s.textSelectionStart() != -1 && s.textSelectionEnd() != -1; }

void unsetSelection(CanvasToolsSettings& s) {
    s.setTextSelectionStart(-1);
    s.setTextSelectionEnd(-1);
}

// One text's cursor locations against its bytes and model units.
struct Locations {
    // Keeps references to the renderer and the text, so both must outlive this object. The
    // positions are a snapshot while the text is read live: after an edit the two disagree until
    // refresh() runs.
    Locations(const DrawSkiaCanvasLayerText& renderer, const LayerText& text) : renderer(renderer), text(text) {
        refresh();
    }
    void refresh() {
        renderer.generateGraphemePositions(text.text(), positions);
        count = graphemeCount(positions, text.text());
    }
    // Three scales meet here. An emoji such as a smiling face is one location, four UTF-8 bytes
    // and two UTF-16 units, so a location can't be used as an offset directly.
    int byteOf(int location) const { return byteOfLocation(positions, location); }
    int unitOf(int location) const { return unitOfByte(text.text(), byteOf(location)); }
    // A location left from another text may lie beyond this one; any
    // negative location is unset.
    int clamped(int location) const { return location < 0 ? -1 : std::min(location, count); }

    const DrawSkiaCanvasLayerText& renderer;
    const LayerText& text;
    std::vector<int> positions;
    int count = 0;
};

// Removes the text between two locations; false when either has no byte.
bool deleteBetween(LayerText& text, const Locations& at, int start, int end) {
    // The offsets and units are worked out from the positions before the text changes. The
    // positions are stale afterwards, and since they are const here, a caller that goes on using
    // them has to refresh them.
    const int a = at.byteOf(start), b = at.byteOf(end);
    if (a < 0 || b < a) return false;
    text.deleteText(a, b, at.unitOf(start), at.unitOf(end));
    return true;
}

// Replaces the selection by nothing: the cursor goes to its start.
void deleteSelection(LayerText& text, Locations& at, CanvasToolsSettings& s) {
    // Clamping lets a selection left from a longer text still delete up to this one's end. With
    // locations 2 to 5 selected, the cursor lands on 2 and the selection becomes -1, -1. Cursor
    // and selection are updated even if no bytes could be removed.
    const int start = at.clamped(s.textSelectionStart()), end = at.clamped(s.textSelectionEnd());
    s.setTextCursorPos(start);
    deleteBetween(text, at, start, end);
    unsetSelection(s);
    at.refresh();
}

// Inserts at the cursor, giving the new text the tool's character style
// when it differs from the one there; the cursor moves past the insertion.
// False (nothing changed) when the cursor has no byte in the text.
bool insertAtCursor(const std::shared_ptr<LayerText>& shared, Locations& at, CanvasToolsSettings& s,
                    const std::string& inserted, bool syncStyles) {
    LayerText& text = *shared;
    const int cursor = s.textCursorPos();
    const int byte = at.byteOf(cursor), unit = at.unitOf(cursor);
    if (byte < 0 || inserted.empty()) return false;
    // The style at the insertion point is read before the text grows, so that it can be compared
    // below with the tool's current style.
    const int ci = text.characterStyleAtLocation(unit);
    const int units = TextUnits::utf16Length(inserted);
    text.insertText(inserted, byte, units, unit);
    at.refresh();
    // The new cursor is found from the end byte, not by adding a character count, because inserted
    // text can join its neighbour: a combining accent typed after a letter adds bytes but no new
    // location.
    const int end = locationAtOrAfterByte(at.positions, byte + int(inserted.size()));
    const auto& sheets = text.characterStyleSheets();
    const auto& current = s.textCurrentCharacterStyleSheet();
    if (ci >= 0 && size_t(ci) < sheets.size() && current && sheets[size_t(ci)] && *current != *sheets[size_t(ci)]) {
        // Only the inserted units get the style. Two units inserted at unit 5 restyle the range 5
        // to 7 and leave the text around it alone. The sheet is copied so that the text doesn't
        // share an object with the tool settings.
        const int r = text.characterStyleGetOrCreateAtSelection(unit, unit + units);
        text.setCharacterStyleSheet(r, std::make_shared<LayerTextTypes::CharacterStyleSheet>(*current));
        if (syncStyles) CanvasTextTool::syncCurrentStyles(shared, s, end);
    }
    s.setTextCursorPos(end);
    return true;
}
} // namespace

// The renderer is owned and reused for hit tests and location counts. The host is a plain pointer
// that isn't owned and may be null, which is why the event handlers test it.
CanvasTextTool::CanvasTextTool(CanvasToolHost* host)
    : layerTextRenderer(std::make_unique<DrawSkiaCanvasLayerText>()), m_host(host) {}

// Defined here, where the renderer's type is complete, as unique_ptr needs in order to destroy it.
CanvasTextTool::~CanvasTextTool() = default;

// Returns a cursor location, or -1 for none. The laidOut flag tells two kinds of -1 apart: false
// means the text produced no paragraphs at all, true means it was laid out but the point missed it
// or the transform can't be inverted.
int CanvasTextTool::hitText(const std::shared_ptr<LayerText>& text, const G3D::Vector2& canvasPoint, bool closest,
                            bool& laidOut) const {
    laidOut = false;
    std::shared_ptr<Paragraphs> paragraphs = layerTextRenderer->generateParagraphs(text, -1, -1);
    if (!paragraphs) return -1;
    laidOut = true;
    G3D::Matrix2D inverse;
    if (!text->transform().inverse(inverse, 1e-6f)) return -1;
    // Layout works in the text's own space, so the canvas point goes back through the inverse of
    // the text transform.
    const G3D::Vector2 local = inverse * canvasPoint;
    // Hit tests take whole pixels; a point far off any text is off it.
    constexpr float limit = 1.0e8f;
    // Converting a float beyond the range of int is undefined, and so is converting NaN. The limit
    // of 1.0e8 stays well inside a 32-bit int, so the casts below are defined.
    if (!local.isFinite() || std::abs(local.x) > limit || std::abs(local.y) > limit) return -1;
    const int x = int(std::trunc(local.x)), y = int(std::trunc(local.y));
    // The closest form serves drags, where the pointer may leave the glyphs; the strict form
    // serves presses and double clicks, which must land on the text.
    return closest ? layerTextRenderer->cursorLocationClosestAtPos(paragraphs, x, y)
                   : layerTextRenderer->cursorLocationAtPos(paragraphs, x, y);
}

// Calls back for visible text layers under the point, in the canvas's layer order. The callback
// returns true to go on to the next layer and false to stop. It hit tests the layer's own text,
// not a working copy.
void CanvasTextTool::walkTextHits(const Canvas& canvas, const G3D::Vector2& canvasPoint,
                                  const std::function<bool(const std::shared_ptr<Layer>&, int)>& hit) const {
    for (const std::shared_ptr<Layer>& layer : canvas.getLayers()) {
        // The bounding box test comes first so that only layers near the point pay for a text
        // layout.
        if (!isTextLayer(layer) || !layer->worldVisible() || !layer->boundingBox().contains(canvasPoint)) continue;
        bool laidOut = false;
        const int h = hitText(layer->layerText(), canvasPoint, false, laidOut);
        // A text that lays out to nothing ends the search.
        if (!laidOut) return;
        // A miss inside the box doesn't end the walk, so a layer further along can still be hit.
        if (h != -1 && !hit(layer, h)) return;
    }
}

// Makes the tool's current character style, font and paragraph style follow the text at a
// location, so that text typed next continues with them. A style whose index is out of range or
// whose sheet is null leaves the matching setting as it was.
void CanvasTextTool::syncCurrentStyles(const std::shared_ptr<LayerText>& text, CanvasToolsSettings& settings,
                                       int location) {
    if (!text) return;
    // Locations are graphemes; the style runs count the model's units.
    DrawSkiaCanvasLayerText renderer;
    const Locations at(renderer, *text);
    const int unit = at.unitOf(at.clamped(location));
    const int ci = text->characterStyleAtLocation(unit);
    const auto& characters = text->characterStyleSheets();
    if (ci >= 0 && size_t(ci) < characters.size() && characters[size_t(ci)]) {
        const auto& sheet = characters[size_t(ci)];
        // Stores copies, so changing the tool's current style later doesn't alter the sheet the
        // text uses.
        settings.setTextCurrentCharacterStyleSheet(std::make_shared<LayerTextTypes::CharacterStyleSheet>(*sheet));
        const int fi = sheet->fontIndex();
        const auto& fonts = text->fontSet();
        // The font is looked up through the character sheet's index, so it only changes along with
        // the character style.
        if (fi >= 0 && size_t(fi) < fonts.size() && fonts[size_t(fi)])
            settings.setTextCurrentFont(std::make_shared<LayerTextTypes::Font>(*fonts[size_t(fi)]));
    }
    const int pi = text->paragraphStyleAtLocation(unit);
    const auto& paragraphs = text->paragraphStyleSheets();
    if (pi >= 0 && size_t(pi) < paragraphs.size() && paragraphs[size_t(pi)])
        settings.setTextCurrentParagraphStyleSheet(
            std::make_shared<LayerTextTypes::ParagraphStyleSheet>(*paragraphs[size_t(pi)]));
}

// First tries the current layer's text, then other text layers under the point. A hit starts a
// drag selection by setting selecting; a miss leaves only pressed set, which mouseReleaseEvent
// takes as a request for a new text layer.
void CanvasTextTool::mousePressEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                     const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready()) return;
    // Set before the current layer is looked up, so a press on a canvas without a current layer
    // can still create text on release.
    pressed = true;
    std::shared_ptr<Layer> current = c.canvas->getCurrentLayer();
    if (!current) return;
    CanvasToolsSettings& s = *c.tools;
    const G3D::Vector2 p = c.toCanvas(settings, input->curentMousePos());
    std::shared_ptr<Layer> edited = editedLayer(*c.project, panel->uuid(), current);
    if (isTextLayer(edited) && edited->worldVisible()) {
        bool laidOut = false;
        const int h = hitText(edited->layerText(), p, false, laidOut);
        if (!laidOut) return;
        if (h != -1) {
            selecting = true;
            // Tests either end rather than hasSelection(), so a selection with just one end set is
            // cleared too.
            if (s.textSelectionStart() != -1 || s.textSelectionEnd() != -1) {
                unsetSelection(s);
                redraw(edited);
                repaint();
            }
            // A press on the location the cursor already has skips the style sync, so styles
            // chosen in the tool since then are kept.
            if (h != s.textCursorPos()) {
                s.setTextCursorPos(h);
                syncCurrentStyles(edited->layerText(), s, h);
                redraw(edited);
                repaint();
            }
            return;
        }
    }
    walkTextHits(*c.canvas, p, [&](const std::shared_ptr<Layer>& layer, int h) {
        // The layer being left is marked as well, since the cursor and selection move away from
        // it.
        redraw(edited);
        if (c.workspace)
            c.workspace->runCommand(std::make_shared<SetCurrentLayerCommand>(panel->uuid(), layer->uuid()),
                                    std::string());
        // Cursor and selection are shared settings, so the old layer's values have to be replaced
        // once another layer becomes current.
        unsetSelection(s);
        s.setTextCursorPos(h);
        syncCurrentStyles(layer->layerText(), s, h);
        redraw(layer);
        repaint();
        selecting = true;
        // Stops at the first hit, so one press selects one layer.
        return false;
    });
}

// Extends the selection from the cursor, which stays put as the anchor during the drag. With the
// cursor at 7, dragging to 3 selects 3 to 7, and going on to 10 selects 7 to 10.
void CanvasTextTool::mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                    const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready() || !selecting) return;
    std::shared_ptr<Layer> edited = editedLayer(*c.project, panel->uuid(), c.canvas->getCurrentLayer());
    if (!isTextLayer(edited)) return;
    bool laidOut = false;
    const int h = hitText(edited->layerText(), c.toCanvas(settings, input->curentMousePos()), true, laidOut);
    CanvasToolsSettings& s = *c.tools;
    const int cursor = s.textCursorPos();
    if (h == -1 || h == cursor) return;
    // Ordering the two ends keeps start at or before end, which deleteBetween and copyText need:
    // they do nothing for a reversed range.
    s.setTextSelectionStart(std::min(h, cursor));
    s.setTextSelectionEnd(std::max(h, cursor));
    redraw(edited);
    repaint();
}

void CanvasTextTool::mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input,
                                       const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    // Ends a drag selection before the context is examined, so the flags are reset even if the
    // panel is no longer ready, and no new layer is created.
    if (selecting) {
        selecting = false;
        updateTools();
        pressed = false;
        return;
    }
    const CanvasToolContext c(panel);
    if (c.ready()) {
        std::shared_ptr<Layer> current = c.canvas->getCurrentLayer();
        if (isTextLayer(current)) redraw(current);
        if (pressed && c.workspace) {
            // Uses the position of the press, not of the release, so moving the mouse in between
            // doesn't shift the new text.
            const G3D::Vector2 at = c.toCanvas(settings, input->pressMousePos());
            auto command = std::make_shared<NewLayerTextCommand>(panel->uuid(), at, "New Text Layer");
            c.workspace->runCommand(command, std::string());
            std::string uuid;
            command->layerUuid(uuid);
            // The command reports the layer it made by uuid; an empty uuid means there is nothing
            // to select.
            std::shared_ptr<Layer> added = uuid.empty() ? nullptr : c.canvas->getLayer(uuid);
            if (isTextLayer(added)) {
                const Locations locations(*layerTextRenderer, *added->layerText());
                // The whole initial text is selected with the cursor at its end, so the first
                // character typed replaces it.
                c.tools->setTextCursorPos(locations.count);
                c.tools->setTextSelectionStart(0);
                c.tools->setTextSelectionEnd(locations.count);
                redraw(added);
            }
            repaint();
        }
    }
    pressed = false;
}

// Selects the whole text of the layers hit, with the cursor at the end.
void CanvasTextTool::mouseDoubleClickEvent(const std::unique_ptr<ViewportInputBase>& input,
                                           const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready()) return;
    const G3D::Vector2 p = c.toCanvas(settings, input->curentMousePos());
    // Every text layer under the point in turn: the last one's values stay.
    walkTextHits(*c.canvas, p, [&](const std::shared_ptr<Layer>& layer, int) {
        // The hit was found on the layer, but the locations are counted on its working copy if
        // there is one, because that is the text an edit changes.
        std::shared_ptr<Layer> edited = editedLayer(*c.project, panel->uuid(), layer);
        if (isTextLayer(edited)) {
            const Locations locations(*layerTextRenderer, *edited->layerText());
            c.tools->setTextCursorPos(locations.count);
            c.tools->setTextSelectionStart(0);
            c.tools->setTextSelectionEnd(locations.count);
            redraw(edited);
            repaint();
        }
        updateTools();
        return true;
    });
}

// Returns false when the tool has no use for the key: no visible, editable text layer is current,
// or neither a cursor nor a selection end is set.
bool CanvasTextTool::keyPressEvent(int key, const std::string& typed, const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready()) return false;
    std::shared_ptr<Layer> layer = c.canvas->getCurrentLayer();
    if (!layer || !layer->worldVisible() || !layer->worldEditable() || !isTextLayer(layer)) return false;
    CanvasToolsSettings& s = *c.tools;
    if (s.textCursorPos() == -1 && s.textSelectionEnd() == -1) return false;
    // Passes true where editedLayer passes false, and falls back to the layer itself if the result
    // holds no text.
    std::shared_ptr<Layer> edited = c.project->getTempReplaceLayer(panel->uuid(), layer->uuid(), true);
    if (!isTextLayer(edited)) edited = layer;
    return editText(key, typed, edited->layerText(), s);
}

// Built once on first use, so the returned reference stays valid. These are the keys editText
// gives a meaning of their own; other keys only insert their typed text.
const std::vector<int>& CanvasTextTool::editingKeys() {
    static const std::vector<int> keys = {KeyBackspace,          KeyDelete,       KeyNextChar, KeyPreviousChar,
                                          KeyParagraphSeparator, KeyLineSeparator};
    return keys;
}

// Applies one key to the text and the shared cursor. The result says whether the key was used up,
// which can be true with nothing changed, as for Delete at the end of the text.
bool CanvasTextTool::editText(int key, const std::string& typed, const std::shared_ptr<LayerText>& text,
                              CanvasToolsSettings& s) {
    if (!text) return false;
    LayerText& t = *text;
    Locations at(*layerTextRenderer, t);
    // Locations left from a longer text stop at this one's end.
    s.setTextCursorPos(at.clamped(s.textCursorPos()));
    s.setTextSelectionStart(at.clamped(s.textSelectionStart()));
    s.setTextSelectionEnd(at.clamped(s.textSelectionEnd()));
    // Taken after clamping and before any edit; deleteSelection resets the stored ends, but this
    // flag keeps its value for the rest of the call.
    const bool selection = hasSelection(s);

    switch (key) {
        case KeyDelete:
        case KeyBackspace: {
            if (selection) {
                deleteSelection(t, at, s);
                syncCurrentStyles(text, s, s.textCursorPos());
                repaint();
                return true;
            }
            const bool forwards = key == KeyDelete;
            const int cursor = s.textCursorPos();
            if (forwards && cursor == -1) return false;
            if (!forwards && cursor < 1) return false;
            // The neighbouring location bounds the grapheme to remove. With the cursor at 3,
            // Backspace removes 2 to 3 and moves the cursor to 2, while Delete removes 3 to 4 and
            // leaves the cursor at 3.
            const int k = forwards ? cursor + 1 : cursor - 1;
            // At the end of the text there may be no further location; the key still counts as
            // handled.
            if (size_t(k) >= at.positions.size() || at.positions[size_t(k)] == -1) return true;
            if (forwards) {
                deleteBetween(t, at, cursor, k);
            } else {
                deleteBetween(t, at, k, cursor);
                s.setTextCursorPos(std::max(k, 0));
                syncCurrentStyles(text, s, s.textCursorPos());
            }
            repaint();
            return true;
        }
        case KeyNextChar:
        case KeyPreviousChar: {
            const bool next = key == KeyNextChar;
            if (selection) {
                // With a selection the arrow only collapses it to one edge: for 2 to 5, next goes
                // to 5 and previous to 2, without a further step.
                s.setTextCursorPos(next ? s.textSelectionEnd() : s.textSelectionStart());
                unsetSelection(s);
                syncCurrentStyles(text, s, s.textCursorPos());
                t.setNeedsRedraw(true);
                repaint();
                return true;
            }
            const int cursor = s.textCursorPos();
            if (cursor == -1) return false;
            // Keeps the cursor between 0 and the location count, so an arrow at either end stays
            // there.
            s.setTextCursorPos(next ? std::min(cursor + 1, at.count) : std::max(cursor - 1, 0));
            syncCurrentStyles(text, s, s.textCursorPos());
            t.setNeedsRedraw(true);
            repaint();
            updateTools();
            return true;
        }
        case KeyParagraphSeparator: {
            if (selection) {
                deleteSelection(t, at, s);
                syncCurrentStyles(text, s, s.textCursorPos());
            }
            const int cursor = s.textCursorPos();
            const int byte = at.byteOf(cursor);
            if (byte < 0) return true;
            const int unit = at.unitOf(cursor);
            // Remembers which paragraph style run held the cursor before the separator goes in;
            // its end is asked for only after the insertion, when it includes the new unit.
            const int pi = t.paragraphStyleAtLocation(unit);
            t.insertText(std::string(1, paragraphSeparator), byte, 1, unit);
            at.refresh();
            const auto& current = s.textCurrentParagraphStyleSheet();
            if (pi >= 0 && size_t(pi) < t.paragraphStyleSheets().size() && current) {
                const int e = t.paragraphStyleEndLocation(pi);
                // The new paragraph begins just after the separator. With the cursor at unit 4 the
                // separator takes unit 4, so the run starts at 5 and the text before it keeps its
                // paragraph style.
                const int r = t.paragraphStyleGetOrCreateAtSelection(unit + 1, e);
                if (r != -1) {
                    t.setParagraphStyleSheet(r, std::make_shared<LayerTextTypes::ParagraphStyleSheet>(*current),
                                             std::make_shared<LayerTextTypes::Adjustments>());
                    syncCurrentStyles(text, s, cursor + 1);
                }
            }
            // The separator counts as one location, so the cursor steps over it to the start of
            // the new paragraph.
            s.setTextCursorPos(cursor + 1);
            t.setNeedsRedraw(true);
            repaint();
            return true;
        }
        default: {
            if (s.textCursorPos() == -1 || typed.empty()) return false;
            // Filtered before the selection is deleted, so a key that types nothing can't wipe out
            // the selected text.
            const std::string inserted = key == KeyLineSeparator ? std::string(1, lineSeparator) : typeableText(typed);
            // Control characters the view passes along (Escape, Ctrl+letter) type nothing.
            if (inserted.empty()) return false;
            if (selection) {
                deleteSelection(t, at, s);
                syncCurrentStyles(text, s, s.textCursorPos());
            }
            // Works after a deletion because deleteSelection has put the cursor at the start of
            // the gap and refreshed the locations.
            insertAtCursor(text, at, s, inserted, true);
            t.setNeedsRedraw(true);
            repaint();
            return true;
        }
    }
}

// Clears the output first, so without an application the caller gets an empty string and not its
// old contents.
void CanvasTextTool::copy(const std::shared_ptr<LayerText>& text, std::string& out) {
    out.clear();
    if (std::shared_ptr<CanvasToolsSettings> s = toolSettings()) copyText(text, *s, out);
}

void CanvasTextTool::cut(const std::shared_ptr<LayerText>& text, std::string& out) {
    out.clear();
    if (std::shared_ptr<CanvasToolsSettings> s = toolSettings()) cutText(text, *s, out);
}

void CanvasTextTool::paste(const std::string& pasted, const std::shared_ptr<LayerText>& text) {
    if (std::shared_ptr<CanvasToolsSettings> s = toolSettings()) pasteText(pasted, text, *s);
}

void CanvasTextTool::copyText(const std::shared_ptr<LayerText>& text, const CanvasToolsSettings& s, std::string& out) {
    out.clear();
    if (!text) return;
    const DrawSkiaCanvasLayerText renderer;
    const Locations at(renderer, *text);
    // An unset, empty or reversed selection gives no text. In "héllo", locations 1 to 3 are bytes
    // 1 to 4, because é takes two bytes, so the three bytes "él" are copied.
    const int a = at.byteOf(at.clamped(s.textSelectionStart())), b = at.byteOf(at.clamped(s.textSelectionEnd()));
    if (a < 0 || b <= a) return;
    out = text->text().substr(size_t(a), size_t(b - a));
}

void CanvasTextTool::cutText(const std::shared_ptr<LayerText>& text, CanvasToolsSettings& s, std::string& out) {
    copyText(text, s, out);
    // An empty copy means there is nothing to cut, or no text at all; past this line text is not
    // null.
    if (out.empty()) return;
    const DrawSkiaCanvasLayerText renderer;
    Locations at(renderer, *text);
    deleteSelection(*text, at, s);
    text->setNeedsRedraw(true);
}

void CanvasTextTool::pasteText(const std::string& pasted, const std::shared_ptr<LayerText>& text,
                               CanvasToolsSettings& s) {
    // Needs a cursor: a selection without one isn't replaced.
    if (!text || s.textCursorPos() == -1 || pasted.empty()) return;
    const DrawSkiaCanvasLayerText renderer;
    Locations at(renderer, *text);
    s.setTextCursorPos(at.clamped(s.textCursorPos()));
    // Deleting first moves the cursor to the start of the selection, so the pasted text takes its
    // place.
    if (hasSelection(s)) deleteSelection(*text, at, s);
    // Clipboard bytes need not be UTF-8; the text model must be.
    insertAtCursor(text, at, s, TextUnits::validUtf8(pasted), false);
    text->setNeedsRedraw(true);
}

// Prepares a layer for typing without a mouse press: its whole text is selected, so typing
// replaces it, and the cursor is at the end.
void CanvasTextTool::beginEditing(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer) {
    const CanvasToolContext c(panel);
    if (!c.workspace || !c.project || !c.tools || !layer || !panel) return;
    std::shared_ptr<Layer> edited = editedLayer(*c.project, panel->uuid(), layer);
    if (!isTextLayer(edited)) return;
    const Locations at(*layerTextRenderer, *edited->layerText());
    c.tools->setTextCursorPos(at.count);
    c.tools->setTextSelectionStart(0);
    c.tools->setTextSelectionEnd(at.count);
    redraw(edited);
    repaint();
}

// ---- Events -----------------------------------------------------------------------------

bool CanvasTextTool::pointerFocused() const { return m_host && (m_host->keyboardFocused() || m_pressActivated); }

void CanvasTextTool::press(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    if (!view || !panel) return;
    // A press on the view is what gives it the keyboard. Where the window
    // system reports the new focus only after the press (X11), the press
    // still belongs to the view. Asked at every press: a focus change still
    // on its way (a click on a tool button just before) can leave Qt naming
    // the view as the focus window while the keyboard goes elsewhere.
    if (!m_host->keyboardFocused()) m_pressActivated = true;
    m_host->requestKeyboard();
    mousePressEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
}

void CanvasTextTool::move(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    // A drag is followed only if the view has the keyboard or the current press has just claimed
    // it.
    if (view && panel && pointerFocused())
        mouseMoveEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
}

void CanvasTextTool::release(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    if (!view || !panel) return;
    // The flag is cleared after this call, not before, because pointerFocused() may depend on it
    // for this very release.
    if (pointerFocused()) mouseReleaseEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
    m_pressActivated = false;
}

// Reports the double click as handled even if there is no view, panel or settings to act on.
bool CanvasTextTool::doubleClick(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host ? m_host->tools() : nullptr;
    if (view && panel && tools) mouseDoubleClickEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
    return true;
}

bool CanvasTextTool::key(const CanvasToolKey& key) {
    // Asks for real keyboard focus; unlike the pointer handlers, a press that is still waiting for
    // focus isn't enough.
    if (!m_host || !key.viewActive || !m_host->keyboardFocused()) return false;
    std::shared_ptr<Panel> panel = m_host->currentPanel();
    if (!panel || !panel->canvas(false)) return false;
    return keyPressEvent(key.standardKey, key.text, panel);
}

// Only requests boxes around the selected layers, when boundaries are switched on and the
// overlay's layer is text; otherwise the overlay is left as it came.
void CanvasTextTool::drawOverlay(CanvasToolOverlay& overlay) const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host ? m_host->tools() : nullptr;
    if (tools && tools->textShowBoundaries() && overlay.layer && overlay.layer->type() == LayerType::Text)
        overlay.box = CanvasToolOverlay::Box::SelectedLayers;
}
