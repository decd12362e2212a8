#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <string>

class QLayersScrollArea;

// The "Canvas Layers" palette as far as the layer list needs it: it hosts
// the list, keeps the scroll range in step with the rows and holds the drop
// target that the list's drag and drop writes and reads.
class QLayersPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QLayersPaletteWidget(QWidget* parent);
    ~QLayersPaletteWidget() override;

    QString title() const override { return "Canvas Layers"; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(220, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1500); }
    QSize defaultPaletteSize() const override { return QSize(220, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateCanvas(); }
    void updateAssets() override {}
    void updateCanvas() override { updateUI(); }
    void updateCurrentLayer() override { updateUI(); }
    void updateStage() override {}
    void updateStageSelection() override {}
    void updateTools() override {}
    // Repaints the list; scrolls just far enough to show the whole row of a
    // newly current layer and sets the scroll range to the rows.
    void updateUI() override;

    QLayersScrollArea* layersScrollArea() const { return m_layers; }

    // The drop place of a layers drag over the list: the layer the dragged
    // layers go against, and the two placement flags.
    std::string dropTargetLayerUuid;
    bool dropIntoGroup = false;
    bool dropAfter = false;

public slots:
    void setLayersScrollBar(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLayersScrollArea* m_layers = nullptr;
    std::string m_shownCurrentLayer;
};
