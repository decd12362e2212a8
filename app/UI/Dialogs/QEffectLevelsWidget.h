#pragma once
#include "UI/Dialogs/QEffectWidget.h"
#include <QImage>
#include <array>
#include <cstdint>

class Layer;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

struct Ui_EffectLevelsWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* inputLabel = nullptr;
    QSpacerItem* verticalSpacer_2 = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* histogramLabel = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSlider* inShadowHorizontalSlider = nullptr;
    QDoubleSpinBox* inShadowDoubleSpinBox = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QSlider* inMidtoneHorizontalSlider = nullptr;
    QDoubleSpinBox* inMidtoneDoubleSpinBox = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QSlider* inHighlightHorizontalSlider = nullptr;
    QDoubleSpinBox* inHighlightDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer_3 = nullptr;
    QLabel* outputLabel = nullptr;
    QSpacerItem* verticalSpacer_4 = nullptr;
    QFrame* outFrame = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QSlider* outShadowHorizontalSlider = nullptr;
    QDoubleSpinBox* outShadowDoubleSpinBox = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QSlider* outHighlightHorizontalSlider = nullptr;
    QDoubleSpinBox* outHighlightDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// Luminance counts 0...255 of the visible pixels of bitmap layers' tiles
// that hold pixels, alpha premultiplied.
using LevelsHistogram = std::array<uint64_t, 256>;
void addToLevelsHistogram(const Layer& layer, LevelsHistogram& counts);
// The 255 x 100 picture of the counts: white, with a black bar per count up
// to 254, the largest count 100 pixels high.
QImage levelsHistogramImage(const LevelsHistogram& counts);

// The levels effect: input shadow, midtone and highlight, output shadow and
// highlight, each 0...1 and kept in order, over a histogram of the layers
// the effect changes.
class QEffectLevelsWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectLevelsWidget(QWidget* parent);
    ~QEffectLevelsWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    const Ui_EffectLevelsWidget& ui() const { return m_ui; }

public slots:
    void setInShadowDoubleSpinBox(double value);
    void setInShadowHorizontalSlider(int value);
    void setInMidtoneDoubleSpinBox(double value);
    void setInMidtoneHorizontalSlider(int value);
    void setInHighlightDoubleSpinBox(double value);
    void setInHighlightHorizontalSlider(int value);
    void setOutShadowDoubleSpinBox(double value);
    void setOutShadowHorizontalSlider(int value);
    void setOutHighlightDoubleSpinBox(double value);
    void setOutHighlightHorizontalSlider(int value);

private:
    void drawHistogram();

    Ui_EffectLevelsWidget m_ui;
};
