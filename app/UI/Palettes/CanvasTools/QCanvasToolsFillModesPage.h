#pragma once
#include "CanvasToolsSettingsData.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"
#include <QSize>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class CanvasToolsSettings;
class Panel;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

// Which settings of the canvas tools a fill modes page shows: the fill
// tool's or the magic wand's.
struct FillModesSettings {
    CanvasToolFillMode (CanvasToolsSettings::*mode)() const;
    void (CanvasToolsSettings::*setMode)(const CanvasToolFillMode&);
    int (CanvasToolsSettings::*expandAmount)() const;
    void (CanvasToolsSettings::*setExpandAmount)(int);
    bool (CanvasToolsSettings::*useCanvasBoundary)() const;
    void (CanvasToolsSettings::*setUseCanvasBoundary)(bool);
    const float& (CanvasToolsSettings::*tolerance)() const;
    void (CanvasToolsSettings::*setTolerance)(const float&);
    CanvasToolFillBoundaryMode (CanvasToolsSettings::*boundary)() const;
    void (CanvasToolsSettings::*setBoundary)(const CanvasToolFillBoundaryMode&);
    int (CanvasToolsSettings::*rangeX)() const;
    void (CanvasToolsSettings::*setRangeX)(int);
    int (CanvasToolsSettings::*rangeY)() const;
    void (CanvasToolsSettings::*setRangeY)(int);
};

// What differs between the two pages' forms.
struct FillModesForm {
    const char* name; // object name, also the texts' translation context
    QSize size;
    const char* bucketText;
    const char* toleranceSlider;
    const char* toleranceBox;
    const char* rangeFrame;
    const char* rangeXBox;
    const char* rangeYBox;
};

// The form and the logic the fill and magic wand pages share: three modes
// (quick matte, opacity, bucket or wand), each with its own frame; a
// tolerance in percent beside a slider; the area restricted to the canvas
// or to a pixel range; and two "Apply To Whole Layer(s)" buttons that the
// pages implement.
class QCanvasToolsFillModesPage : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    QCanvasToolsFillModesPage(QWidget* palette, const FillModesForm& form, const FillModesSettings& settings);

    void updateUI() override;

    QLabel* label = nullptr;
    QToolButton* modeQuickButton = nullptr;
    QToolButton* modeOpacityButton = nullptr;
    QToolButton* modeBucketButton = nullptr;
    QFrame* quickFrame = nullptr;
    QLabel* quickGapSpinBoxLabel = nullptr;
    QSpinBox* quickGapSpinBox = nullptr;
    QLabel* quickUseCanvasBoundaryLabel = nullptr;
    QCheckBox* quickUseCanvasBoundaryCheckBox = nullptr;
    QLabel* quickNewLayerLabel = nullptr;
    QCheckBox* quickNewLayerCheckBox = nullptr;
    QPushButton* quickApplyWholeLayerPushButton = nullptr;
    QFrame* opacityFrame = nullptr;
    QPushButton* opacityApplyWholeLayerPushButton = nullptr;
    QFrame* bucketFrame = nullptr;
    QLabel* paintGreyLabel_7 = nullptr;
    QSlider* toleranceSlider = nullptr;
    QDoubleSpinBox* toleranceBox = nullptr;
    QLabel* AreaLabel = nullptr;
    QToolButton* restrictToCanvasToolButton = nullptr;
    QToolButton* restrictToRangeToolButton = nullptr;
    QFrame* rangeFrame = nullptr;
    QLabel* label1 = nullptr;
    QDoubleSpinBox* rangeXBox = nullptr;
    QLabel* label2 = nullptr;
    QDoubleSpinBox* rangeYBox = nullptr;

public slots:
    // Each writes its own mode, whatever the button's state.
    void setModeQuickButton(bool checked);
    void setModeOpacityButton(bool checked);
    void setModeBucketButton(bool checked);
    void setQuickGapSpinBox(int value);
    void setQuickUseCanvasBoundaryCheckBox(bool checked);
    void setToleranceDoubleSpinBox(double percent);
    void setToleranceHorizontalSlider(int percent);
    void setRestrictToCanvasToolButton(bool checked);
    void setRestrictToRangeToolButton(bool checked);
    void setRangeXDoubleSpinBox(double value);
    void setRangeYDoubleSpinBox(double value);
    virtual void setQuickApplyWholeLayerPushButton() = 0;
    virtual void setOpacityApplyWholeLayerPushButton() = 0;

protected:
    CanvasToolsSettings& tools() const;
    // The tooltips both pages give in the same words.
    void initSharedTooltips();
    // The current panel, its loaded canvas and its selected layers in
    // layer order; false when any of them is missing. Never loads a canvas.
    static bool selectedLayers(std::shared_ptr<Panel>& panel, Canvas*& canvas, std::vector<std::string>& layers);
    // Translated in the form's context.
    QString formText(const char* text) const;

private:
    void buildForm(const FillModesForm& form);
    void setMode(CanvasToolFillMode mode);
    void showBoundary(CanvasToolFillBoundaryMode mode);

    const char* m_context;
    FillModesSettings m_settings;
};
