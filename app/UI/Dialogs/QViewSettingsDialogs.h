#pragma once
#include "G3D/Color3.h"
#include <QDialog>
#include <QToolButton>
#include <string>

class CanvasPreferences;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct CanvasOnionskinPreferences;
struct ViewGridsPreferences;

// A tool button that shows a colour and changes it through the colour
// dialog when released.
class QColourToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit QColourToolButton(QWidget* parent);
    const G3D::Color3& colour() const { return m_colour; }
    void setColour(const G3D::Color3& c);
signals:
    void colourChosen();

private:
    void choose();
    G3D::Color3 m_colour;
};

// Edits a colour swatch's colour and label.
class QEditColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit QEditColorDialog(QWidget* parent = nullptr);

    // Shows the members; call after setting them.
    void updateUI();

    G3D::Color3 color{0.0f, 0.0f, 0.0f};
    std::string colorLabel;

    QPushButton* pushButton = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setPushButton();
    void setLineEdit(const QString& text);
};

// How the quick mask overlay is drawn: the area it marks, colour, opacity.
class QQuickMaskViewSettings : public QDialog {
    Q_OBJECT
public:
    explicit QQuickMaskViewSettings(QWidget* parent = nullptr);

    void setFromPreferences(const CanvasPreferences& preferences);
    void applyToPreferences(CanvasPreferences& preferences) const;
    void updateUI();

    G3D::Color3 color{1.0f, 0.0f, 0.0f};
    float opacity = 0.5f;
    bool showAsMask = false;

    QComboBox* comboBox = nullptr;
    QToolButton* toolButton = nullptr;
    QDoubleSpinBox* doubleSpinBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setToolButton();
    void setComboBox(int index);
    void setDoubleSpinBox(double value);
};

// The subdivision and measured grids' spacing and colours.
class QProjectGridsDialog : public QDialog {
    Q_OBJECT
public:
    explicit QProjectGridsDialog(QWidget* parent = nullptr);

    void setFromPreferences(const ViewGridsPreferences& grids, bool stage);
    void applyToPreferences(ViewGridsPreferences& grids) const;

    QSpinBox* subdivisionsSpinBox = nullptr;
    QColourToolButton* subdivisionColorToolButton = nullptr;
    QDoubleSpinBox* subdivisionOpacitySpinBox = nullptr;
    QSpinBox* measuredSpinBox = nullptr;
    QColourToolButton* measuredColorToolButton = nullptr;
    QDoubleSpinBox* measuredOpacitySpinBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

// How the onion skins before and after the current panel look.
class QOnionSkinSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit QOnionSkinSettingsDialog(QWidget* parent = nullptr);

    void setFromPreferences(const CanvasPreferences& preferences);
    void applyToPreferences(CanvasPreferences& preferences) const;

    // Index 0 the panels before, 1 those after.
    struct Side {
        QComboBox* modeComboBox = nullptr;
        QDoubleSpinBox* startingSpinBox = nullptr;
        QDoubleSpinBox* reductionSpinBox = nullptr;
        QColourToolButton* colorToolButton = nullptr;
    };
    Side sides[2];
    QDialogButtonBox* buttonBox = nullptr;

private:
    float m_alpha[2] = {1.0f, 1.0f};
};
