/*
 * Ties a set of edit fields to the one clip held in m_clip. pageShown() and updateProject() both
 * lead to updateUI(), while edits come in through the public slots. The three times share one row
 * type and one set of row helpers, and an edit leaves the panel as a Command passed to run().
 */
#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <cstdint>
#include <memory>

class Clip;
class Command;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class TimelineWorkspace;

// The "Clip Information" palette: the label, switch, file reference, volume
// (0 to 200 %) and the three times of the audio clip selected first on the
// timeline. Each edit is one undoable clip command; a field left with the
// value it showed runs none.
class QClipInformationPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QClipInformationPaletteWidget(QWidget* parent);
    ~QClipInformationPaletteWidget() override;

    static constexpr const char* paletteTitle = "Clip Information";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    // Minimum and maximum share the height 240, so only the width can vary, from 210 to 500.
    QSize minimumPaletteSize() const override { return QSize(210, 240); }
    QSize maximumPaletteSize() const override { return QSize(500, 240); }
    QSize defaultPaletteSize() const override { return QSize(210, 240); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateUI(); }
    void updateUI() override;
    void initTooltips() override;

    // Only stores the pointer: it takes no ownership and does not refresh the fields, which follow
    // at the next updateUI().
    void setWorkspace(TimelineWorkspace* workspace) { m_workspace = workspace; }
    // Returns a reference to the member, so a caller that needs the clip beyond the next change of
    // selection should copy the shared_ptr. It is empty until a clip has been set.
    const std::shared_ptr<Clip>& clip() const { return m_clip; }

public slots:
    void setLabelLineEdit();
    void setEnableCheckBox(bool checked);
    void setReferenceSourceOrderComboBox(int index);
    void setReferencePathLineEdit();
    void setVolumeDoubleSpinBox(double value);
    void setVolumeHorizontalSlider(int value);
    void setVolume();
    void setTimelineInSpinBox();
    void setTimelineOutSpinBox();
    void setClipInSpinBox();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The three boxes that together show one time. The pointers are null until a row built by
    // addTimeRow() is assigned.
    struct TimeRow {
        QSpinBox *minutes = nullptr, *seconds = nullptr, *milliseconds = nullptr;
    };
    TimeRow addTimeRow(QVBoxLayout* outer, const QString& label, const QString& name);
    void showTime(const TimeRow& row, int64_t time);
    // The row's time as its boxes show it.
    static int64_t rowTime(const TimeRow& row);
    void commitTime(const TimeRow& row, int field);
    void run(std::shared_ptr<Command> command);

    TimelineWorkspace* m_workspace = nullptr;
    // Shared ownership keeps the clip alive for as long as the palette refers to it.
    std::shared_ptr<Clip> m_clip;
    QLineEdit* m_label = nullptr;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_source = nullptr;
    QLineEdit* m_path = nullptr;
    QDoubleSpinBox* m_volume = nullptr;
    QSlider* m_volumeSlider = nullptr;
    TimeRow m_timelineIn, m_timelineOut, m_clipIn;
};
