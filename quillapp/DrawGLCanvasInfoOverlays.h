#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastRect2D.h"
#include <QString>
#include <memory>

class CanvasGLSettings;
class Panel;

// The label of a split-view cell: the panel's name on a plain box in the
// cell's top left corner; or any one line of text on such a box (a note on
// the view). getOverlaySize answers with exactly the box the last draw
// made, so pointer hits on the label agree with what is seen.
class QUILLAPP_API DrawGLCanvasInfoOverlays {
public:
    void drawOverlays(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings,
                      const std::shared_ptr<Panel>& panel, const G3D::Color4& back, const G3D::Color4& text,
                      int fontPixels, const G3D::Vector2& pad);
    // `line` on its box with its top left corner at (x, y), in view pixels.
    void drawLabel(const QString& line, float x, float y, const G3D::Color4& back, const G3D::Color4& text,
                   int fontPixels, const G3D::Vector2& pad);
    // Nothing drawn this frame.
    void hide() { m_shown = false; }
    // The text of the label drawn last, empty when none is shown.
    QString shownText() const { return m_shown ? m_text : QString(); }
    // The name or the style changed: lay the label out again.
    void setDrawOverlaysDirty(bool dirty);
    // Whether a label is shown, and its box relative to the cell origin.
    bool getOverlaySize(G3D::Rect2D& rect) const;
    int paintCount() const { return m_paints; }
    void deleteGL();

    // The label box for `text`: the text's advance and line height grown by
    // `pad` on each side, at the cell origin; empty for empty text.
    static G3D::Rect2D labelRect(const QString& text, int fontPixels, const G3D::Vector2& pad);

private:
    DrawGLFastRect2D m_rect;
    unsigned m_texture = 0;
    QString m_key;
    QString m_text;
    bool m_dirty = true;
    bool m_shown = false;
    G3D::Rect2D m_box;
    int m_paints = 0;
};
