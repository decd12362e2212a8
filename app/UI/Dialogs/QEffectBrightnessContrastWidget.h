/*
 * Declares a two-row brightness and contrast form and the effect widget that owns it, turning the
 * form's values into an Effect or a Command for QEffectDialog.
 */
#pragma once
#include "UI/Dialogs/QEffectWidget.h"

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

// Plain pointers to the form's parts, null until setupUi has run. Qt's parent and layout ownership
// deletes the parts, not this struct.
struct Ui_EffectBrightnessContrastWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSlider* brightnessHorizontalSlider = nullptr;
    QDoubleSpinBox* brightnessDoubleSpinBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QSlider* contrastHorizontalSlider = nullptr;
    QDoubleSpinBox* contrastDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// Brightness and contrast, each -100...100.
class QEffectBrightnessContrastWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectBrightnessContrastWidget(QWidget* parent);
    ~QEffectBrightnessContrastWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    // The const reference protects the pointers, not the widgets: a caller can still set a value
    // through them, and that runs the slots.
    const Ui_EffectBrightnessContrastWidget& ui() const { return m_ui; }

public slots:
    void setBrightnessDoubleSpinBox(double value);
    void setBrightnessHorizontalSlider(int value);
    void setContrastDoubleSpinBox(double value);
    void setContrastHorizontalSlider(int value);

private:
    Ui_EffectBrightnessContrastWidget m_ui;
};
