#pragma once
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include <QDialog>
#include <memory>

class OverlayText;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSlider;
class QToolButton;
class QWorkspaceWidget;

// Edits one overlay caption live: prefix, size and unit, text and
// background colour and transparency, alignments and offsets. Each change
// records an undo point keyed by the field (one slider drag is one entry),
// goes into the shared item, marks the project changed and redraws.
class QDocumentViewOverlaySettingsDialog : public QDialog {
    Q_OBJECT
public:
    QDocumentViewOverlaySettingsDialog(QWidget* parent, QWorkspaceWidget* workspace);
    ~QDocumentViewOverlaySettingsDialog() override;

    // The caption kind (0 name ... 5 dialogue) and its item.
    void setOverlayTextSettings(int kind, std::shared_ptr<OverlayText> item);
    void updateUI();
    void setColorChooser(QDocumentViewSettingsDialog::ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    QLineEdit* prefixLineEdit() const { return m_prefix; }
    QSlider* textSizeSlider() const { return m_sizeSlider; }
    QDoubleSpinBox* textSizeSpinBox() const { return m_sizeSpin; }
    QDoubleSpinBox* textTransparencySpinBox() const { return m_textAlphaSpin; }
    QDoubleSpinBox* backgroundTransparencySpinBox() const { return m_backAlphaSpin; }
    QToolButton* textColourButton() const { return m_textColour; }
    QToolButton* backgroundColourButton() const { return m_backColour; }
    QComboBox* horizontalOffsetUnitsComboBox() const { return m_hUnits; }
    QComboBox* verticalOffsetUnitsComboBox() const { return m_vUnits; }

public slots:
    void setTextPrefixLineEdit(const QString& text);
    void setTextSizeDoubleSpinBox(double value);
    void setTextSizeHorizontalSlider(int value);
    void setTextSizeUnitsComboBox(int index);
    void setTextColourToolButton();
    void setTextTransparencyDoubleSpinBox(double value);
    void setTextTransparencyHorizontalSlider(int value);
    void setBackgroundColourToolButton();
    void setBackgroundTransparencyDoubleSpinBox(double value);
    void setBackgroundTransparencyHorizontalSlider(int value);
    void setTextHorizontalAlignmentComboBox(int index);
    void setTextVerticalAlignmentComboBox(int index);
    void setHorizontalOffsetDoubleSpinBox(double value);
    void setHorizontalOffsetHorizontalSlider(int value);
    void setHorizontalOffsetUnitsComboBox(int index);
    void setVerticalOffsetDoubleSpinBox(double value);
    void setVerticalOffsetHorizontalSlider(int value);
    void setVerticalOffsetUnitsComboBox(int index);

private:
    // Records the undo point, lets `edit` change the item, then marks and
    // redraws.
    template <typename Edit>
    void change(const char* key, Edit edit);
    void chooseColour(bool background);

    QWorkspaceWidget* m_workspace;
    QDocumentViewSettingsDialog::ColorChooser m_chooseColor;
    int m_kind = 0;
    std::shared_ptr<OverlayText> m_item;
    QLineEdit* m_prefix = nullptr;
    QSlider* m_sizeSlider = nullptr;
    QDoubleSpinBox* m_sizeSpin = nullptr;
    QComboBox* m_sizeUnits = nullptr;
    QToolButton* m_textColour = nullptr;
    QSlider* m_textAlphaSlider = nullptr;
    QDoubleSpinBox* m_textAlphaSpin = nullptr;
    QToolButton* m_backColour = nullptr;
    QSlider* m_backAlphaSlider = nullptr;
    QDoubleSpinBox* m_backAlphaSpin = nullptr;
    QComboBox* m_hAlign = nullptr;
    QComboBox* m_vAlign = nullptr;
    QSlider* m_hOffsetSlider = nullptr;
    QDoubleSpinBox* m_hOffsetSpin = nullptr;
    QComboBox* m_hUnits = nullptr;
    QSlider* m_vOffsetSlider = nullptr;
    QDoubleSpinBox* m_vOffsetSpin = nullptr;
    QComboBox* m_vUnits = nullptr;
};
