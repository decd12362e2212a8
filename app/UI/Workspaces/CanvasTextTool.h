#pragma once
#include "CanvasToolBase.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrawSkiaCanvasLayerText;
class Layer;
class LayerText;

// The text tool: places the cursor in text layers, selects by dragging or
// double clicking, makes a new text layer where a click hits no text, edits
// the current text layer's working copy from keys, and serves the Edit
// menu's copy, cut and paste. Cursor and selection are grapheme locations
// kept in the canvas tool settings; the text model's runs count UTF-16
// units, so every edit converts between the two.
class CanvasTextTool : public CanvasToolBase {
public:
    // The standard keys the view hands over (QKeySequence numbering).
    enum Key : int {
        KeyNone = 0,
        KeyDelete = 7,
        KeyNextChar = 30,
        KeyPreviousChar = 31,
        KeyParagraphSeparator = 61,
        KeyLineSeparator = 62,
        KeyBackspace = 69,
    };
    // Every key above but KeyNone, in the order key presses are matched.
    static const std::vector<int>& editingKeys();
    static constexpr char paragraphSeparator = 13;
    static constexpr char lineSeparator = 3;

    explicit CanvasTextTool(CanvasToolHost* host = nullptr);
    ~CanvasTextTool() override;
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    virtual void mousePressEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                 const std::shared_ptr<Panel>& panel);
    virtual void mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                const std::shared_ptr<Panel>& panel);
    virtual void mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                   const std::shared_ptr<Panel>& panel);
    virtual void mouseDoubleClickEvent(const std::unique_ptr<ViewportInputBase>& input,
                                       const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel);
    // True when the tool used the key; the view then runs none of its
    // shortcuts for it.
    virtual bool keyPressEvent(int key, const std::string& text, const std::shared_ptr<Panel>& panel);

    // The selected text of a text layer's text.
    void copy(const std::shared_ptr<LayerText>& text, std::string& out);
    // As copy, then the selection goes; the caller fills the clipboard and repaints.
    void cut(const std::shared_ptr<LayerText>& text, std::string& out);
    // Inserts at the cursor, over the selection; the caller repaints.
    void paste(const std::string& pasted, const std::shared_ptr<LayerText>& text);
    // Selects a text layer's whole text.
    void beginEditing(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer);
    // What keyPressEvent does to a text, with the cursor, selection and
    // current styles of `settings`.
    bool editText(int key, const std::string& typed, const std::shared_ptr<LayerText>& text,
                  CanvasToolsSettings& settings);
    // What copy, cut and paste do to a text.
    static void copyText(const std::shared_ptr<LayerText>& text, const CanvasToolsSettings& settings, std::string& out);
    static void cutText(const std::shared_ptr<LayerText>& text, CanvasToolsSettings& settings, std::string& out);
    static void pasteText(const std::string& pasted, const std::shared_ptr<LayerText>& text,
                          CanvasToolsSettings& settings);
    // Copies the styles at a cursor location into the tool's current styles.
    static void syncCurrentStyles(const std::shared_ptr<LayerText>& text, CanvasToolsSettings& settings, int location);

    bool pressed = false;
    bool selecting = false;
    std::unique_ptr<DrawSkiaCanvasLayerText> layerTextRenderer;

private:
    // Whether pointer events belong to the view: it has the keyboard, or a
    // press on it asked for the keyboard and the release has not come yet.
    bool pointerFocused() const;
    CanvasToolHost* m_host;
    bool m_pressActivated = false;
    // The cursor location of a canvas point over a text, -1 when off it
    // (`closest`: the nearest location wherever the point is).
    int hitText(const std::shared_ptr<LayerText>& text, const G3D::Vector2& canvasPoint, bool closest,
                bool& laidOut) const;
    // Each visible text layer of the canvas whose text lies under a point,
    // in layer order, with the location hit, until `hit` answers false.
    void walkTextHits(const Canvas& canvas, const G3D::Vector2& canvasPoint,
                      const std::function<bool(const std::shared_ptr<Layer>&, int)>& hit) const;
};
