// The clip menu and the "Clip Information" palette on real widgets: they
// act on the clip selected first, show its times split into minutes,
// seconds and milliseconds, refuse what is not a number, keep the volume
// within 0 to 200 % and run one undoable command per change, none for a
// value that did not change.
#include "Clip.h"
#include "PaletteTestSupport.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "TestProject.h"
#include "TimelineTestSupport.h"
#include "Track.h"
#include "UI/Palettes/QClipContextMenu.h"
#include "UI/Palettes/QClipInformationPaletteWidget.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

class ClipInformationTest : public PaletteTest {
protected:
    ClipInformationTest() {
        project.addPanel("P1", false);
        for (const char* name : {"Dialogue", "Music"}) {
            auto track = std::make_shared<Track>(name);
            p().addTrack(track, -1);
            auto c = std::make_shared<Clip>();
            c->setLabel(std::string(name) + " take");
            c->setTimelineIn(125500000);
            c->setTimelineOut(130000000);
            p().addClip(c);
            track->addClip(c->uuid());
            clips.push_back(c);
            tracks.push_back(track);
        }
        manager = std::make_unique<ProjectPanelManager>(&workspace, &p());
        app.setProjectPanelManager(manager.get(), false);
        menu.setWorkspace(&timeline);
        palette.setWorkspace(&timeline);
        palette.resize(260, 240);
        palette.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&palette, 60000));
    }
    ~ClipInformationTest() override { app.setProjectPanelManager(nullptr, true); }
    Project& p() { return project.project(); }
    void select(int track) {
        tracks[size_t(track)]->addSelectedClip(clips[size_t(track)]->uuid());
        palette.updateUI();
    }
    QAction* preset(const QString& text) {
        for (QAction* action : menu.volumeMenu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    template <class T>
    T* field(const char* name) {
        T* widget = palette.findChild<T*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Types into a box as a person does, then presses Return.
    void type(QWidget* box, const QString& text) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->selectAll();
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    RecordingTimeline timeline{workspace};
    QClipContextMenu menu;
    QClipInformationPaletteWidget palette{nullptr};
    std::vector<std::shared_ptr<Clip>> clips;
    std::vector<std::shared_ptr<Track>> tracks;
};

TEST_F(ClipInformationTest, MenuActsOnTheFirstSelectedClipAndSkipsUnchangedValues) {
    menu.menuShow();
    EXPECT_FALSE(menu.isEnabled()) << "no clip selected";
    select(1);
    select(0);
    menu.menuShow();
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(QClipContextMenu::selectedClip(), clips[0]) << "the earlier track wins";
    EXPECT_TRUE(menu.enabledAction->isChecked());
    menu.enabledAction->trigger();
    EXPECT_FALSE(clips[0]->enabled());
    EXPECT_TRUE(clips[1]->enabled());
    EXPECT_EQ(timeline.commands, 1);

    // 0.75 is no preset: "Custom..." is checked and offers 75.
    clips[0]->setVolume(0.75f);
    menu.volumeShow();
    EXPECT_TRUE(menu.customVolumeAction->isChecked());
    EXPECT_FALSE(preset("70%")->isChecked());
    std::vector<double> offered;
    menu.setVolumeAsker([&](double percent) -> std::optional<double> {
        offered.push_back(percent);
        return 40.0;
    });
    menu.customVolumeAction->trigger();
    EXPECT_FLOAT_EQ(clips[0]->volume(), 0.4f);
    EXPECT_EQ(timeline.commands, 2);
    // Above the dialog's range it offers its top; cancelling changes nothing.
    clips[0]->setVolume(1.5f);
    menu.setVolumeAsker([&](double percent) -> std::optional<double> {
        offered.push_back(percent);
        return std::nullopt;
    });
    menu.customVolumeAction->trigger();
    EXPECT_EQ(offered, (std::vector<double>{75.0, 100.0}));
    EXPECT_FLOAT_EQ(clips[0]->volume(), 1.5f);
    // The preset equal to the volume runs nothing; another one does.
    clips[0]->setVolume(0.8f);
    menu.volumeShow();
    EXPECT_TRUE(preset("80%")->isChecked());
    EXPECT_FALSE(menu.customVolumeAction->isChecked());
    preset("80%")->trigger();
    EXPECT_EQ(timeline.commands, 2);
    preset("20%")->trigger();
    EXPECT_FLOAT_EQ(clips[0]->volume(), 0.2f);
    workspace.undoCommand();
    EXPECT_FLOAT_EQ(clips[0]->volume(), 0.8f);

    // Renaming to the same label runs nothing; a new one renames.
    menu.setLabelAsker([](const QString& label) -> std::optional<QString> { return label; });
    menu.renameClipAction->trigger();
    EXPECT_EQ(timeline.commands, 3);
    menu.setLabelAsker([](const QString&) -> std::optional<QString> { return QString("Line 12"); });
    menu.renameClipAction->trigger();
    EXPECT_EQ(clips[0]->label(), "Line 12");
    menu.removeClipAction->trigger();
    EXPECT_TRUE(tracks[0]->clips().empty());
    EXPECT_EQ(workspace.newestUndoName(), "Remove Clip From Track");
    workspace.undoCommand();
    EXPECT_EQ(tracks[0]->clips().size(), 1u);
}

TEST_F(ClipInformationTest, TimesShowSplitCommitWholeAndRefuseWhatIsNotANumber) {
    EXPECT_FALSE(palette.isEnabled());
    EXPECT_EQ(field<QDoubleSpinBox>("volumeDoubleSpinBox")->value(), 100.0);
    EXPECT_EQ(field<QSpinBox>("timelineInMinsSpinBox")->value(), 0);
    select(0);
    ASSERT_TRUE(palette.isEnabled());
    QSpinBox* minutes = field<QSpinBox>("timelineInMinsSpinBox");
    QSpinBox* seconds = field<QSpinBox>("timelineInSecSpinBox");
    QSpinBox* millis = field<QSpinBox>("timelineInMilliSpinBox");
    EXPECT_EQ(minutes->value(), 2);
    EXPECT_EQ(seconds->value(), 5);
    EXPECT_EQ(millis->value(), 500);
    EXPECT_EQ(field<QLineEdit>("labelLineEdit")->text(), "Dialogue take");

    // Seconds above 59 carry into minutes.
    type(minutes, "1");
    type(seconds, "75");
    type(millis, "0");
    EXPECT_EQ(clips[0]->timelineIn(), 135000000);
    palette.updateUI();
    EXPECT_EQ(minutes->value(), 2);
    EXPECT_EQ(seconds->value(), 15);
    const int commands = timeline.commands;
    EXPECT_LE(commands, 3);

    // Letters are no number: the field keeps its value and nothing runs.
    for (const char* text : {"abc", "", "-"}) {
        type(seconds, text);
        EXPECT_EQ(clips[0]->timelineIn(), 135000000) << text;
    }
    EXPECT_EQ(timeline.commands, commands);
    // The same value again runs nothing either.
    type(millis, "0");
    EXPECT_EQ(timeline.commands, commands);

    // Beyond 32 bits of microseconds.
    QSpinBox* outMinutes = field<QSpinBox>("timelineOutMinsSpinBox");
    type(outMinutes, "37");
    type(field<QSpinBox>("timelineOutSecSpinBox"), "0");
    type(field<QSpinBox>("timelineOutMilliSpinBox"), "0");
    EXPECT_EQ(clips[0]->timelineOut(), 2220000000LL);
    // A long timeline keeps its minutes when a second is edited.
    clips[0]->setTimelineOut(6000000000LL);
    palette.updateUI();
    EXPECT_EQ(outMinutes->value(), 100);
    type(field<QSpinBox>("timelineOutSecSpinBox"), "1");
    EXPECT_EQ(clips[0]->timelineOut(), 6001000000LL);
    workspace.undoCommand();
    EXPECT_EQ(clips[0]->timelineOut(), 6000000000LL);
}

TEST_F(ClipInformationTest, VolumeStaysWithinTwoHundredPercentAndTheSliderFollowsUpToAHundred) {
    clips[0]->setVolume(1.5f);
    select(0);
    QDoubleSpinBox* volume = field<QDoubleSpinBox>("volumeDoubleSpinBox");
    QSlider* slider = field<QSlider>("volumeHorizontalSlider");
    EXPECT_DOUBLE_EQ(volume->value(), 150.0);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_DOUBLE_EQ(volume->maximum(), 200.0);
    EXPECT_DOUBLE_EQ(volume->minimum(), 0.0);
    // Releasing the slider untouched keeps 1.5.
    emit slider->sliderReleased();
    EXPECT_FLOAT_EQ(clips[0]->volume(), 1.5f);
    EXPECT_EQ(timeline.commands, 0);
    type(volume, "180");
    EXPECT_FLOAT_EQ(clips[0]->volume(), 1.8f);
    // 250 is refused at its last digit.
    type(volume, "250");
    EXPECT_LE(clips[0]->volume(), 2.0f);
    slider->setValue(40);
    EXPECT_DOUBLE_EQ(volume->value(), 40.0);
    emit slider->sliderReleased();
    EXPECT_FLOAT_EQ(clips[0]->volume(), 0.4f);
    workspace.undoCommand();
    EXPECT_NE(clips[0]->volume(), 0.4f);
}
