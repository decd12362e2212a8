/*
 * Declares a form with a single parameter: a plain struct of widget pointers, and the widget class
 * that holds it by value and fills it in its constructor.
 */
#pragma once
#include "UI/Dialogs/QEffectWidget.h"

class QDoubleSpinBox;
class QLabel;
class QHBoxLayout;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

struct Ui_EffectGaussianBlurWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSlider* radiusHorizontalSlider = nullptr;
    QDoubleSpinBox* radiusDoubleSpinBox = nullptr;
    // Unlike the other members this is no QObject, so it has no object name or parent; the layout
    // it is added to deletes it.
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// The Gaussian blur's radius, in pixels.
class QEffectGaussianBlurWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectGaussianBlurWidget(QWidget* parent);
    ~QEffectGaussianBlurWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    // The const covers the pointers, not the widgets: a caller can still set a control's value,
    // and that runs the slots.
    const Ui_EffectGaussianBlurWidget& ui() const { return m_ui; }

public slots:
    void setRadiusDoubleSpinBox(double value);
    void setRadiusHorizontalSlider(int value);

private:
    Ui_EffectGaussianBlurWidget m_ui;
};
