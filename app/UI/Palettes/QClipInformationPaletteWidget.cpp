/*
 * Shows the selected audio clip in a form and turns finished edits into timeline commands.
 * updateUI() picks the clip through QClipContextMenu::selectedClip(), keeps it in m_clip and fills
 * the controls from it; the edit handlers then work on that stored clip until the next refresh.
 * Each handler compares the form with the clip and runs a command only when they differ, which
 * matters because Qt also reports editing as finished when nothing was changed. The two volume
 * controls follow each other while they move, and the volume is committed separately at the end of
 * the edit.
 */
#include "UI/Palettes/QClipInformationPaletteWidget.h"
#include "Application.h"
#include "AssetsDirectory.h"
#include "Clip.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Palettes/QClipContextMenu.h"
#include "UI/Palettes/TimelineEditRules.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using TimelineEditRules::ClockTime;

namespace {

QLabel* rowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A common minimum width makes the controls of different rows start at the same column.
    label->setMinimumWidth(55);
    return label;
}

// Makes one field of a time row. The object name lets the box be found from outside, and the range
// starts at 0, so a negative time cannot be entered.
QSpinBox* timeBox(QWidget* parent, const QString& name, int width, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setMaximumWidth(width);
    box->setRange(0, maximum);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDisplayIntegerBase(10);
    return box;
}

} // namespace

QClipInformationPaletteWidget::QClipInformationPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("ClipInformationPaletteWidget");
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(4);
    outer->setContentsMargins(3, 4, 3, 6);

    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(rowLabel(tr("Label:"), this));
    m_label = new QLineEdit(this);
    m_label->setObjectName("labelLineEdit");
    m_label->setMaximumHeight(17);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    labelRow->addWidget(m_label);
    outer->addLayout(labelRow);

    auto* enableRow = new QHBoxLayout;
    enableRow->addWidget(rowLabel(tr("Enable:"), this));
    m_enable = new QCheckBox(this);
    m_enable->setObjectName("enableCheckBox");
    enableRow->addWidget(m_enable);
    enableRow->addStretch(1);
    outer->addLayout(enableRow);
    outer->addSpacing(4);

    outer->addWidget(rowLabel(tr("Clip Reference Source:"), this));
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(rowLabel(tr("  Library:"), this));
    m_source = new QComboBox(this);
    m_source->setObjectName("referenceSourceOrderComboBox");
    m_source->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sourceRow->addWidget(m_source);
    outer->addLayout(sourceRow);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(rowLabel(tr("  Path:"), this));
    m_path = new QLineEdit(this);
    m_path->setObjectName("referencePathLineEdit");
    m_path->setMaximumHeight(17);
    m_path->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pathRow->addWidget(m_path);
    outer->addLayout(pathRow);
    outer->addSpacing(4);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(rowLabel(tr("Volume:"), this));
    volumeRow->addStretch(1);
    m_volume = new QDoubleSpinBox(this);
    m_volume->setObjectName("volumeDoubleSpinBox");
    m_volume->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_volume->setDecimals(1);
    // The box goes up to 200 % while the slider below ends at 100, so louder clips can be set only
    // by typing and leave the slider at its right end.
    m_volume->setRange(0.0, 200.0);
    m_volume->setSuffix(" %");
    volumeRow->addWidget(m_volume);
    outer->addLayout(volumeRow);
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setObjectName("volumeHorizontalSlider");
    m_volumeSlider->setRange(0, 100);
    outer->addWidget(m_volumeSlider);
    outer->addSpacing(4);

    m_timelineIn = addTimeRow(outer, tr("Timeline In:"), "timelineIn");
    m_timelineOut = addTimeRow(outer, tr("Timeline Out:"), "timelineOut");
    m_clipIn = addTimeRow(outer, tr("Clip In:"), "clipIn");
    outer->addStretch(1);

    // Fills the form before any signal is connected, so the first fill cannot reach an edit
    // handler. It touches every control, so it has to come after all of them are built.
    updateUI();
    connect(m_label, &QLineEdit::editingFinished, this, &QClipInformationPaletteWidget::setLabelLineEdit);
    connect(m_enable, &QCheckBox::toggled, this, &QClipInformationPaletteWidget::setEnableCheckBox);
    connect(m_source, &QComboBox::currentIndexChanged, this,
            &QClipInformationPaletteWidget::setReferenceSourceOrderComboBox);
    connect(m_path, &QLineEdit::editingFinished, this, &QClipInformationPaletteWidget::setReferencePathLineEdit);
    // The valueChanged connections only keep box and slider in step. Committing waits for
    // editingFinished or sliderReleased, so dragging the slider from 100 to 40 yields one volume
    // command instead of one for each step.
    connect(m_volume, &QDoubleSpinBox::valueChanged, this, &QClipInformationPaletteWidget::setVolumeDoubleSpinBox);
    connect(m_volumeSlider, &QSlider::valueChanged, this, &QClipInformationPaletteWidget::setVolumeHorizontalSlider);
    connect(m_volume, &QDoubleSpinBox::editingFinished, this, &QClipInformationPaletteWidget::setVolume);
    connect(m_volumeSlider, &QSlider::sliderReleased, this, &QClipInformationPaletteWidget::setVolume);
    for (QSpinBox* box : {m_timelineIn.minutes, m_timelineIn.seconds, m_timelineIn.milliseconds})
        connect(box, &QSpinBox::editingFinished, this, &QClipInformationPaletteWidget::setTimelineInSpinBox);
    for (QSpinBox* box : {m_timelineOut.minutes, m_timelineOut.seconds, m_timelineOut.milliseconds})
        connect(box, &QSpinBox::editingFinished, this, &QClipInformationPaletteWidget::setTimelineOutSpinBox);
    for (QSpinBox* box : {m_clipIn.minutes, m_clipIn.seconds, m_clipIn.milliseconds})
        connect(box, &QSpinBox::editingFinished, this, &QClipInformationPaletteWidget::setClipInSpinBox);
}

QClipInformationPaletteWidget::~QClipInformationPaletteWidget() = default;

QString QClipInformationPaletteWidget::description() const {
    return tr("Adjust settings of the currently selected Audio clip.");
}

void QClipInformationPaletteWidget::initTooltips() {
    *out << "QClipInformationPaletteWidget::initTooltips" << std::endl;
}

// Adds a row of minutes, seconds and milliseconds, pushed to the right by the stretch. The name is
// a prefix for the boxes' object names: "clipIn" gives "clipInMinsSpinBox", "clipInSecSpinBox" and
// "clipInMilliSpinBox".
QClipInformationPaletteWidget::TimeRow
QClipInformationPaletteWidget::addTimeRow(QVBoxLayout* outer, const QString& label, const QString& name) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(rowLabel(label, this));
    row->addStretch(1);
    TimeRow r;
    // Minutes reach well past 99 so that a long timeline keeps its times
    // when another box of the row is edited.
    r.minutes = timeBox(this, name + "MinsSpinBox", 30, 99999);
    // Accepts up to 99, not 59; rowTime() hands the number to joinTime() as typed.
    r.seconds = timeBox(this, name + "SecSpinBox", 30, 99);
    r.milliseconds = timeBox(this, name + "MilliSpinBox", 40, 999);
    row->addWidget(r.minutes);
    row->addWidget(new QLabel(":", this));
    row->addWidget(r.seconds);
    row->addWidget(new QLabel(":", this));
    row->addWidget(r.milliseconds);
    outer->addLayout(row);
    return r;
}

// Refreshes on each show, since the selection may have changed while the palette was hidden.
void QClipInformationPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

void QClipInformationPaletteWidget::showTime(const TimeRow& row, int64_t time) {
    const ClockTime t = TimelineEditRules::splitTime(time);
    setWidgetValue(row.minutes, int(t.minutes), true);
    setWidgetValue(row.seconds, int(t.seconds), true);
    setWidgetValue(row.milliseconds, int(t.milliseconds), true);
}

// Counterpart of showTime(): reads the three boxes back into one time value.
int64_t QClipInformationPaletteWidget::rowTime(const TimeRow& row) {
    return TimelineEditRules::joinTime({row.minutes->value(), row.seconds->value(), row.milliseconds->value()});
}

void QClipInformationPaletteWidget::updateUI() {
    // Dropped before anything else, so that after an early return the handlers find no clip and
    // cannot edit the one shown earlier.
    m_clip.reset();
    Application* app = Application::current();
    Project* p = app ? app->project() : nullptr;
    if (!p) {
        setEnabled(false);
        return;
    }
    m_clip = QClipContextMenu::selectedClip();
    // Both controls also signal changes made from code. Unblocked, clear() would call the source
    // handler with m_clip already on the new clip but the path box still showing the old one, and
    // a reference command would run with that mix. The blockers last until the function returns.
    const QSignalBlocker blockEnable(m_enable), blockSource(m_source);
    m_source->clear();
    if (!m_clip) {
        // Without a clip the form is disabled and set to neutral values: empty texts, 100 % volume
        // and zero times. The source list stays empty, as it was cleared above.
        setEnabled(false);
        setWidgetValue(m_label, QString(), true);
        setWidgetValue(m_path, QString(), true);
        m_enable->setChecked(false);
        setWidgetValue(m_volume, 100.0, true);
        setWidgetValue(m_volumeSlider, 100, true);
        for (const TimeRow* row : {&m_timelineIn, &m_timelineOut, &m_clipIn}) showTime(*row, 0);
        return;
    }
    setEnabled(true);
    setWidgetValue(m_label, QString::fromStdString(m_clip->label()), true);
    m_enable->setChecked(m_clip->enabled());
    setWidgetValue(m_path, QString::fromStdString(m_clip->referenceFilename()), true);
    // Each entry carries the library id as its data, and the handlers read that data, never the
    // visible text. The separators take up indexes 1 and 3, so "Primitive" is at 2, "Local" at 4
    // and the project's asset folders follow from 5. Adding an entry in front means moving the
    // separator positions too.
    m_source->addItem(tr("Absolute Path"), QString());
    m_source->insertSeparator(1);
    m_source->addItem(tr("Primitive"), QString("primitive"));
    m_source->insertSeparator(3);
    m_source->addItem(tr("Local"), QString("local"));
    for (const auto& folder : p->externalAssetsFilePathsConst())
        if (folder) m_source->addItem(QString::fromStdString(folder->label), QString::fromStdString(folder->uuid));
    const int found = m_source->findData(QString::fromStdString(m_clip->referenceLibraryUuid()));
    // A library that is not in the list, for example a folder the project no longer has, is shown
    // as the first entry.
    m_source->setCurrentIndex(found >= 0 ? found : 0);
    setWidgetValue(m_volume, double(m_clip->volume()) * 100.0, true);
    // The slider holds whole percents up to 100: a volume of 0.5 puts it at 50, and 1.5 is cut
    // from 150 to 100 while the spin box shows 150.0.
    setWidgetValue(m_volumeSlider, std::min(100, int(m_clip->volume() * 100.0f)), true);
    showTime(m_timelineIn, m_clip->timelineIn());
    showTime(m_timelineOut, m_clip->timelineOut());
    showTime(m_clipIn, m_clip->clipIn());
}

// Uses the workspace that was set for this palette, or else the shared timeline workspace.
void QClipInformationPaletteWidget::run(std::shared_ptr<Command> command) {
    (m_workspace ? *m_workspace : workspaceTimeline()).runCommand(std::move(command));
}

// Pressing Enter on an unchanged label ends up here too; the comparison keeps that from adding a
// rename command.
void QClipInformationPaletteWidget::setLabelLineEdit() {
    if (m_clip && m_label->text().toStdString() != m_clip->label())
        run(std::make_shared<RenameClipCommand>(m_clip->uuid(), m_label->text().toStdString()));
}

void QClipInformationPaletteWidget::setEnableCheckBox(bool checked) {
    if (m_clip && checked != m_clip->enabled()) run(std::make_shared<SetEnableClipCommand>(m_clip->uuid(), checked));
}

// The index is ignored because library and path form one reference: the path handler reads both
// controls and commits them in a single command.
void QClipInformationPaletteWidget::setReferenceSourceOrderComboBox(int) { setReferencePathLineEdit(); }

void QClipInformationPaletteWidget::setReferencePathLineEdit() {
    if (!m_clip) return;
    const std::string file = m_path->text().toStdString();
    const std::string library = m_source->currentData().toString().toStdString();
    // Both parts must be unchanged to skip the command; picking another library with the same path
    // is still a change.
    if (file == m_clip->referenceFilename() && library == m_clip->referenceLibraryUuid()) return;
    run(std::make_shared<SetReferenceClipCommand>(m_clip->uuid(), library, file));
}

// Moves the slider only, without touching the clip. The fraction is cut off and the top is
// limited, so 42.7 gives 42 and 150 gives 100.
void QClipInformationPaletteWidget::setVolumeDoubleSpinBox(double value) {
    setWidgetValue(m_volumeSlider, std::min(100, int(value)), true);
}

void QClipInformationPaletteWidget::setVolumeHorizontalSlider(int value) {
    setWidgetValue(m_volume, double(value), true);
}

// Commits the volume for both controls. It reads only the spin box, which is enough after a slider
// drag because setVolumeHorizontalSlider() has already copied the position there: slider 40
// becomes 40.0 % and then 0.4.
void QClipInformationPaletteWidget::setVolume() {
    if (!m_clip) return;
    const float volume = float(m_volume->value() / 100.0);
    *out << "volume " << m_clip->volume() << " " << volume << std::endl;
    if (volume != m_clip->volume()) run(std::make_shared<SetVolumeClipCommand>(m_clip->uuid(), volume));
}

// Shared by the three time rows. The field number selects the time to compare with and is passed
// on to the command: 0 is timeline in, 1 is clip in and 2 is timeline out. The row and the number
// must belong together, or one time would be compared with and written to another.
void QClipInformationPaletteWidget::commitTime(const TimeRow& row, int field) {
    if (!m_clip) return;
    const int64_t current = field == 0 ? m_clip->timelineIn() : field == 1 ? m_clip->clipIn() : m_clip->timelineOut();
    // The boxes take digits only; what they show is compared with the split
    // of the current time, so an edit back to the shown value runs nothing.
    const ClockTime shown{row.minutes->value(), row.seconds->value(), row.milliseconds->value()};
    if (shown == TimelineEditRules::splitTime(current)) return;
    // The whole row is sent even if one box was edited, so the other two boxes must hold the
    // clip's current time, as showTime() left them.
    run(std::make_shared<SetTimingClipCommand>(m_clip->uuid(), rowTime(row), field));
}

void QClipInformationPaletteWidget::setTimelineInSpinBox() { commitTime(m_timelineIn, 0); }
void QClipInformationPaletteWidget::setTimelineOutSpinBox() { commitTime(m_timelineOut, 2); }
void QClipInformationPaletteWidget::setClipInSpinBox() { commitTime(m_clipIn, 1); }
