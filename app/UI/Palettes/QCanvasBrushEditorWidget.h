#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <memory>
#include <string>
#include <vector>

class BrushPreset;
class BrushStrokePreview;
class QCanvasBrushPreviewWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QSlider;
class QTabWidget;
class QToolButton;
class SimpleImage;

// The "Brush Editor" palette: every setting of the brush the current paint
// or eraser tool uses, on three tabs (" General ", " Shape ",
// " Textures "), and a live stroke of it underneath. The controls edit the
// tool settings' own brush object, so a change is live for the canvas at
// once. Each numeric setting is a slider and a spin box kept in step; the
// form is filled from the brush with signals blocked, so filling never
// writes the brush.
class QCanvasBrushEditorWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QCanvasBrushEditorWidget(QWidget* parent);
    ~QCanvasBrushEditorWidget() override;

    static constexpr const char* paletteTitle = "Brush Editor";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(220, 600); }
    QSize maximumPaletteSize() const override { return QSize(650, 1000); }
    QSize defaultPaletteSize() const override { return QSize(270, 600); }
    QPoint defaultPalettePosition() const override { return QPoint(300, 200); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    // Shows the brush in every control and renders its stroke again;
    // disables the palette while it is hidden or no brush tool is current.
    void updateUI() override;
    void initTooltips() override;

    // The paint brush for the paint tool, the erase brush for the eraser,
    // null for any other tool.
    std::shared_ptr<BrushPreset> currentBrush() const;
    QCanvasBrushPreviewWidget* brushPreviewWidget() const { return m_previewWidget; }
    BrushStrokePreview* strokePreview() const { return m_strokePreview; }
    QTabWidget* tabWidget() const { return m_tabs; }

    // Slider position and spin box value of a radius in pixels: the slider
    // is logarithmic (position s is 50 x (2^(3s/100) - 1) pixels), the spin
    // box shows the diameter.
    static int radiusSliderPosition(double radius);
    static double sliderRadius(int position);

    // What a control of a slider and spin box pair writes: the brush value
    // and the partner control's new value. Kinds: 0 percent (stored = shown
    // / 100), 1 spacing (as percent, at least 1 %), 2 radius (logarithmic
    // slider, the spin box shows the diameter), 3 hardness (stored fall-off
    // = 1 - shown / 100, no partner update), 4 angle (degrees shown,
    // radians stored).
    struct Edit {
        float stored = 0.0f;
        bool hasPartner = true;
        double partner = 0.0;
    };
    static Edit editFromControl(int kind, bool slider, double input);

    // Reads an image file as an 8-bit grey texture (transparent pixels go
    // black); null with the reason when it cannot be read.
    static std::shared_ptr<SimpleImage> readTextureImage(const QString& path, QString& error);
    // Writes a grey texture as an upright picture; false when it could not.
    static bool writeTextureImage(const SimpleImage& texture, const QString& path);

    struct ValueRow;
    struct ChoiceRow;
    struct FlagRow;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    // After a control wrote the brush: refresh the form and the stroke and
    // tell the canvas tools palette.
    void afterEdit(bool refresh);
    void valueFromControl(size_t row, bool slider, double input);
    void importTexture(bool tip);
    void exportTexture(bool tip);
    void clearTexture(bool tip);
    void showThumbnail(bool tip, const std::shared_ptr<SimpleImage>& texture, float ratio);

    QTabWidget* m_tabs = nullptr;
    QWidget* m_previewArea = nullptr;
    QCanvasBrushPreviewWidget* m_previewWidget = nullptr;
    BrushStrokePreview* m_strokePreview = nullptr;
    std::vector<QSlider*> m_sliders;
    std::vector<QDoubleSpinBox*> m_spinBoxes;
    std::vector<QComboBox*> m_combos;
    std::vector<QCheckBox*> m_checks;
};
