#pragma once
#include "G3D/Color3.h"
#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// The fill colour choice both fill dialogs share: preset colours and a
// custom one picked in a colour dialog when "Custom..." is chosen.
class QFillColourChoice : public QObject {
    Q_OBJECT
public:
    QFillColourChoice(QDialog* dialog, QComboBox* combo);
    // Current tool colour now (or white without tool settings).
    static G3D::Color3 currentToolColour();
    // The colour of the current entry.
    const G3D::Color3& fillColor() const;
    G3D::Color3 customColour;
public slots:
    void setColourComboBox(int index);

private:
    QDialog* m_dialog;
    QComboBox* m_combo;
    mutable G3D::Color3 m_answer;
};

// Asks for the colour of a whole-layer fill, whether it goes behind the
// pixels and whether onto a new layer; remembers them under "UI/Fill/".
class QFillDialog : public QDialog {
    Q_OBJECT
public:
    explicit QFillDialog(QWidget* parent = nullptr);

    const G3D::Color3& fillColor() const { return m_colour->fillColor(); }
    bool behind() const;
    bool newLayer() const;
    QFillColourChoice* colourChoice() const { return m_colour; }

    // Stores the options on every close, then closes.
    void done(int r) override;

    QComboBox* colourComboBox = nullptr;
    QCheckBox* behindCheckBox = nullptr;
    QCheckBox* newLayerCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setButtonBox(QAbstractButton* button);

private:
    QFillColourChoice* m_colour = nullptr;
};

// Asks for the options of a quick matte fill; remembers them under
// "UI/SmartFill/".
class QSmartFillDialog : public QDialog {
    Q_OBJECT
public:
    explicit QSmartFillDialog(QWidget* parent = nullptr);

    const G3D::Color3& fillColor() const { return m_colour->fillColor(); }
    // The gap box's value, halved in the Classic mode.
    int gapLimit() const;
    int mode() const;
    bool newLayer() const;
    bool useCanvasBoundary() const;
    int target() const;
    QFillColourChoice* colourChoice() const { return m_colour; }

    void done(int r) override;

    QSpinBox* gapSpinBox = nullptr;
    QComboBox* colourComboBox = nullptr;
    QCheckBox* useCanvasBoundaryCheckBox = nullptr;
    QComboBox* modeComboBox = nullptr;
    QCheckBox* newLayerCheckBox = nullptr;
    QComboBox* targetComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setButtonBox(QAbstractButton* button);

private:
    QFillColourChoice* m_colour = nullptr;
};
