#pragma once
#include "PanelResolutionDefaults.h"
#include <QDialog>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// Asks for the pixel size of a new image, typed or from the presets; a
// preset row and the typed size follow each other.
class QNewImageDialog : public QDialog {
    Q_OBJECT
public:
    explicit QNewImageDialog(QWidget* parent = nullptr,
                             std::vector<PanelResolutionDefaults::Entry> presets = PanelResolutionDefaults().entries());

    // Runs the dialog titled for the program; nothing when cancelled.
    static std::optional<std::pair<int, int>> ask();

    void done(int r) override;

    QSpinBox* resolutionXSpinBox = nullptr;
    QSpinBox* resolutionYSpinBox = nullptr;
    QComboBox* resolutionComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setResolutionComboBox(int index);
    void setResolutionSpinBox(int);
    void setHelpRequested();

private:
    int presetIndex(int width, int height) const;

    std::vector<PanelResolutionDefaults::Entry> m_presets;
};
