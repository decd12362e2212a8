/*
 * Declares the colour palette and the plain struct that holds its widgets. The struct's setupUi()
 * creates the widgets, after which the palette connects them and reads or writes them through
 * m_ui. Colour edits arrive in slots that lead to private per-channel methods, where channel 0 is
 * red, 1 green and 2 blue. pageShown() and updateTools() both run updateUI(), which refreshes the
 * controls from the shared settings.
 */
#pragma once
#include "G3D/Vector3.h"
#include "UI/Palettes/QPaletteWidget.h"

class QColorCubePickerWidget;
class QColorDiscPickerWidget;
class QColorWheelPickerWidget;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QVBoxLayout;

// The palette's widgets, by the names the rest of the program and the help
// texts use.
struct Ui_ColorPickerPaletteWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* pickerLabel = nullptr;
    QComboBox* pickerComboBox = nullptr;
    QFrame* discWheelViewFrame = nullptr;
    QFrame* triangleWheelViewFrame = nullptr;
    QFrame* hueCubeViewFrame = nullptr;
    QLabel* slidersLabel = nullptr;
    QComboBox* sliderComboBox = nullptr;
    QFrame* rgbSliderViewFrame = nullptr;
    QFrame* rgb8bitSliderViewFrame = nullptr;
    QFrame* rgbHexSliderViewFrame = nullptr;
    QFrame* hsvSliderViewFrame = nullptr;
    // The arrays are indexed by channel in the order red, green, blue; the label, slider and field
    // at the same index form one row.
    QLabel* rgbSliderLabels[3] = {};
    QSlider* rgbSliderHorizontalSliders[3] = {};
    QDoubleSpinBox* rgbSliderDoubleSpinBoxes[3] = {};
    QLabel* rgb8bitSliderLabels[3] = {};
    QSlider* rgb8bitSliderHorizontalSliders[3] = {};
    QSpinBox* rgb8bitSliderSpinBoxes[3] = {};
    QLabel* rgbHexSliderLabels[3] = {};
    QSlider* rgbHexSliderHorizontalSliders[3] = {};
    QLineEdit* rgbHexSliderLineEdits[3] = {};

    // Must run once before any member is used, as the pointers are null until then. The widgets
    // become children of the form, directly or through a frame, so Qt deletes them and the struct
    // owns nothing.
    void setupUi(QWidget* form);
};

// The "Colour Picker" palette: one of three pickers and one of three rows
// of red, green and blue controls, all kept in step with the current tool
// colour, which lives in the canvas tool settings; the palette holds no
// colour of its own.
class QColorPickerPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QColorPickerPaletteWidget(QWidget* parent);
    ~QColorPickerPaletteWidget() override;

    static constexpr const char* paletteTitle = "Colour Picker";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    // The height equals the minimum height, so the user can change only the width, from 220 to
    // 500, and the height follows the chosen picker and sliders.
    QSize maximumPaletteSize() const override { return QSize(500, minimumPaletteSize().height()); }
    QSize defaultPaletteSize() const override { return minimumPaletteSize(); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateTools() override { updateUI(); }
    void updateUI() override;
    // Does nothing, so a reset that arrives here keeps the chosen picker and slider types.
    void resetUISettings(const std::string&) override {}
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // Gives read access to the widget pointers; the widgets they point to can still be changed
    // through them.
    const Ui_ColorPickerPaletteWidget& ui() const { return m_ui; }
    int pickerType() const { return m_pickerType; }
    int sliderType() const { return m_sliderType; }
    QColorDiscPickerWidget* discPicker() const { return m_discPicker; }
    QColorWheelPickerWidget* wheelPicker() const { return m_wheelPicker; }
    QColorCubePickerWidget* cubePicker() const { return m_cubePicker; }

public slots:
    void setPickerComboBox(int index);
    void setSliderComboBox(int index);
    void setColorPickerWidget(const G3D::Vector3& hsv);
    void setHueCubePickerWidget(const G3D::Vector3& hsv);
    // These slots fix the channel number for one colour and forward. The constructor connects the
    // controls to the private methods directly, so they serve callers that address a control by
    // name.
    void setRgbSliderRedDoubleSpinBox(double value) { setPercentSpinBox(0, value); }
    void setRgbSliderGreenDoubleSpinBox(double value) { setPercentSpinBox(1, value); }
    void setRgbSliderBlueDoubleSpinBox(double value) { setPercentSpinBox(2, value); }
    void setRgbSliderRedHorizontalSlider(int value) { setPercentSlider(0, value); }
    void setRgbSliderGreenHorizontalSlider(int value) { setPercentSlider(1, value); }
    void setRgbSliderBlueHorizontalSlider(int value) { setPercentSlider(2, value); }
    void setRgb8bitSliderRedSpinBox(int value) { set8bitSpinBox(0, value); }
    void setRgb8bitSliderGreenSpinBox(int value) { set8bitSpinBox(1, value); }
    void setRgb8bitSliderBlueSpinBox(int value) { set8bitSpinBox(2, value); }
    void setRgb8bitSliderRedHorizontalSlider(int value) { set8bitSlider(0, value); }
    void setRgb8bitSliderGreenHorizontalSlider(int value) { set8bitSlider(1, value); }
    void setRgb8bitSliderBlueHorizontalSlider(int value) { set8bitSlider(2, value); }
    void setRgbHexSliderRedHorizontalSlider(int value) { setHexSlider(0, value); }
    void setRgbHexSliderGreenHorizontalSlider(int value) { setHexSlider(1, value); }
    void setRgbHexSliderBlueHorizontalSlider(int value) { setHexSlider(2, value); }
    void setRgbHexSliderRedLineEdit(const QString& text) { setHexLineEdit(0, text); }
    void setRgbHexSliderGreenLineEdit(const QString& text) { setHexLineEdit(1, text); }
    void setRgbHexSliderBlueLineEdit(const QString& text) { setHexLineEdit(2, text); }

private:
    // In the percent and 8-bit pairs the spin box method writes the colour and the slider method
    // goes through the spin box. In the hexadecimal pair both methods write it. The channel must
    // be 0 to 2, as it indexes arrays of three.
    void setPercentSpinBox(int channel, double value);
    void setPercentSlider(int channel, int value);
    void set8bitSpinBox(int channel, int value);
    void set8bitSlider(int channel, int value);
    void setHexSlider(int channel, int value);
    void setHexLineEdit(int channel, const QString& text);
    // Writes one channel of the current tool colour and announces it.
    void writeChannel(int channel, float value);

    Ui_ColorPickerPaletteWidget m_ui;
    // Starts true so that the first updateUI() with an application present also sizes the window.
    // It is cleared only after that layout has been done.
    bool m_layoutPending = true;
    // 0 hides the pickers; 1 to 3 select the disc, wheel or cube. The disc is shown until settings
    // or the user choose otherwise.
    int m_pickerType = 1;
    // 0 hides the sliders, which is the starting state; 1 to 3 select percent, 8-bit or
    // hexadecimal.
    int m_sliderType = 0;
    // The pickers are created in the constructor as children of their frames, so Qt deletes them
    // along with the palette.
    QColorDiscPickerWidget* m_discPicker = nullptr;
    QColorWheelPickerWidget* m_wheelPicker = nullptr;
    QColorCubePickerWidget* m_cubePicker = nullptr;
};
