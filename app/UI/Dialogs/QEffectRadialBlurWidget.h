/*
 * Declares the zoom and radial blur's parameter widget and the form it fills; the widget's
 * constructor runs setupUi first, and from then on the slots and the builders of effect and
 * command work through the form's pointers.
 */
#pragma once
#include "UI/Dialogs/QEffectWidget.h"

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

// Plain pointers to widgets that the parent form owns. The numbered names are also the Qt object
// names that setupUi gives, so code that looks a widget up by name depends on them.
struct Ui_EffectRadialBlurWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_5 = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QSlider* zoomHorizontalSlider = nullptr;
    QDoubleSpinBox* zoomDoubleSpinBox = nullptr;
    QLabel* label_6 = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    QSlider* rotationHorizontalSlider = nullptr;
    QDoubleSpinBox* rotationDoubleSpinBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QDoubleSpinBox* offsetXDoubleSpinBox = nullptr;
    QDoubleSpinBox* offsetYDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// The zoom/radial blur: zoom distance in pixels, rotation in degrees and the
// centre's offset in pixels from the middle of the layer's (or mask's) box.
class QEffectRadialBlurWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectRadialBlurWidget(QWidget* parent);
    ~QEffectRadialBlurWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    // Gives access to the controls themselves: setting a value through them runs the slots below,
    // just as input by the user does.
    const Ui_EffectRadialBlurWidget& ui() const { return m_ui; }

public slots:
    void setZoomDoubleSpinBox(double value);
    void setZoomHorizontalSlider(int value);
    void setRotationDoubleSpinBox(double value);
    void setRotationHorizontalSlider(int value);
    // The offsets have one slot apiece, as they have no slider to follow.
    void setOffsetXDoubleSpinBox(double value);
    void setOffsetYDoubleSpinBox(double value);

private:
    Ui_EffectRadialBlurWidget m_ui;
};
