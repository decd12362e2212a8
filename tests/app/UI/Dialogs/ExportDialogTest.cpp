// The export dialog: its settings, what it starts from, how its widgets
// follow each other, and the checks before it accepts.
#include "Clip.h"
#include "FakeFileAccessUtils.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "ScriptedWorkspaceBoxes.h"
#include "TempDir.h"
#include "TestProject.h"
#include "Track.h"
#include "UI/Dialogs/QExportDialog.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <set>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The fixture ties a dialog to a project on disk, a scratch folder, a fake folder chooser and
// scripted message boxes. GoogleTest builds a new one for each test, but QSettings outlives them
// all, so it is the one state that could leak between tests.
class ExportDialog : public testing::Test {
protected:
    ExportDialog() {
        QSettings settings;
        // Removing a group name deletes the keys below it. Without this, choices accepted in one
        // test would be restored in the next and hide the form's defaults.
        settings.remove("UI/Export");
        settings.remove("UI/FileDialogPaths/export");
        // The project is saved before a dialog opens because the default names start with the
        // project's name, which comes out empty for one never saved.
        project.addPanel("Open");
        project.save();
    }

    // The dialog reads QSettings and the project while it is built, so a test must set up both
    // before calling this. It also keeps a pointer to the fixture's boxes, so it must not outlive
    // the test body.
    std::unique_ptr<QExportDialog> open() {
        return std::make_unique<QExportDialog>(nullptr, &project.project(), files, &boxes);
    }
    // Presses "Export" as a person does.
    static void pressExport(QExportDialog& d) {
        // A failed ASSERT leaves this helper but not the calling test. The click runs the dialog's
        // checks before it returns, so result() can be read straight afterwards without an event
        // loop.
        auto* button = d.findChild<QPushButton*>("exportPushButton");
        ASSERT_TRUE(button);
        button->click();
    }

    TestProject project;
    quilltest::TempDir out{"quill-export-dialog"};
    // Shared with the dialog, so a test can still change the access flag or queue a chooser reply
    // after the dialog is open.
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    // Supplies the scripted answers and records the title and text of each box shown, so no real
    // message box blocks a test.
    ScriptedBoxes boxes;
};

} // namespace

TEST_F(ExportDialog, EighteenChoicesComeBackFromTheSettingsAndTheRestStartAfresh) {
    // QStringList equality compares order as well as content, so moving a key in settingsKeys()
    // fails here too.
    EXPECT_EQ(QExportDialog::settingsKeys(),
              (QStringList{"UI/FileDialogPaths/export", "UI/Export/projectNameLineEdit",
                           "UI/Export/filenamePrefixSequenceCheckBox", "UI/Export/exportSkipZeroPanelsCheckBox",
                           "UI/Export/filenameSuffixLineEdit", "UI/Export/fileTypeComboBox",
                           "UI/Export/pngSaveAlphaChannelCheckBox", "UI/Export/jpegQualityComboBox",
                           "UI/Export/jpegHiQualityChromaCheckBox", "UI/Export/psdSaveCropLayersCheckBox",
                           "UI/Export/pngSaveBackgroundColorLayerCheckBox", "UI/Export/videoFileTypeComboBox",
                           "UI/Export/videoAudioExportCheckBox", "UI/Export/videoBitrateSpinBox",
                           "UI/Export/videoAudioBitrateComboBox", "UI/Export/pdfCustomLogoPath",
                           "UI/Export/pdfDPIComboBox", "UI/Export/scene3DFileTypeComboBox"}));
    // A project with audio, so the audio choice is free.
    auto track = std::make_shared<Track>("Audio 1");
    // The track refers to the clip by uuid, so the clip must also be added to the project itself.
    auto clip = std::make_shared<Clip>("local", "take.wav");
    track->addClip(clip->uuid());
    project.project().addClip(clip);
    project.project().addTrack(track, -1);

    const QString location = QString::fromStdString(out.path());
    {
        // This scope destroys the first dialog before the next one opens, so the values checked
        // later can have travelled only through QSettings.
        auto d = open();
        // With the path key removed by the fixture, the location falls back to the Documents
        // folder under home.
        EXPECT_EQ(d->exportParentDirectoryLineEdit->text(), QDir::homePath() + "/Documents");
        d->exportParentDirectoryLineEdit->setText(location);
        // No folder of this name exists in the scratch directory, so accepting does not raise the
        // existing-folder warning, for which no answer is queued.
        d->exportDirectoryLineEdit->setText("Fresh");
        d->projectNameLineEdit->setText("Ep1");
        d->filenamePrefixSequenceCheckBox->setChecked(true);
        d->exportSkipZeroPanelsCheckBox->setChecked(false);
        d->filenameSuffixLineEdit->setText("_frame");
        // Index 2 here and the bitrate of 2500 below differ from the form's own 0 and 4096, so a
        // default cannot pass for a restored value.
        d->fileTypeComboBox->setCurrentIndex(2);
        d->pngSaveAlphaChannelCheckBox->setChecked(true);
        d->jpegQualityComboBox->setCurrentIndex(3);
        d->jpegHiQualityChromaCheckBox->setChecked(true);
        d->psdSaveCropLayersCheckBox->setChecked(true);
        d->pngSaveBackgroundColorLayerCheckBox->setChecked(false);
        d->videoFileTypeComboBox->setCurrentIndex(1);
        d->videoAudioExportCheckBox->setChecked(false);
        d->videoBitrateSpinBox->setValue(2500);
        d->videoAudioBitrateComboBox->setCurrentIndex(1);
        d->pdfLogoFilePathLineEdit->setText("/logos/studio.png");
        d->pdfDPIComboBox->setCurrentIndex(0);
        d->scene3DFileTypeComboBox->setCurrentIndex(2);
        // Never kept.
        d->exportCanvasImageCheckBox->setChecked(true);
        d->videoResolutionXLineEdit->setText("1280");
        // This tick is also needed for the export to go through: with no group ticked the dialog
        // stops at "No Export Type Active."
        d->imageGroupBox->setChecked(true);
        // A cancelled dialog keeps nothing.
        d->reject();
        // reject() hides the dialog and sets its result but does not destroy it, so the same
        // object can still be exported from on the next line.
        EXPECT_FALSE(QSettings().contains("UI/Export/projectNameLineEdit"));
        pressExport(*d);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    // A new dialog on the same project, which must pick up the accepted values while being built.
    auto d = open();
    EXPECT_EQ(d->exportParentDirectoryLineEdit->text(), location);
    EXPECT_EQ(d->projectNameLineEdit->text(), "Ep1");
    EXPECT_TRUE(d->filenamePrefixSequenceCheckBox->isChecked());
    EXPECT_FALSE(d->exportSkipZeroPanelsCheckBox->isChecked());
    EXPECT_EQ(d->filenameSuffixLineEdit->text(), "_frame");
    EXPECT_EQ(d->fileTypeComboBox->currentIndex(), 2);
    EXPECT_TRUE(d->pngSaveAlphaChannelCheckBox->isChecked());
    EXPECT_EQ(d->jpegQualityComboBox->currentIndex(), 3);
    EXPECT_TRUE(d->jpegHiQualityChromaCheckBox->isChecked());
    EXPECT_TRUE(d->psdSaveCropLayersCheckBox->isChecked());
    EXPECT_FALSE(d->pngSaveBackgroundColorLayerCheckBox->isChecked());
    EXPECT_EQ(d->videoFileTypeComboBox->currentIndex(), 1);
    EXPECT_FALSE(d->videoAudioExportCheckBox->isChecked());
    EXPECT_EQ(d->videoBitrateSpinBox->value(), 2500);
    EXPECT_EQ(d->videoAudioBitrateComboBox->currentIndex(), 1);
    EXPECT_EQ(d->pdfLogoFilePathLineEdit->text(), "/logos/studio.png");
    EXPECT_EQ(d->pdfDPIComboBox->currentIndex(), 0);
    EXPECT_EQ(d->scene3DFileTypeComboBox->currentIndex(), 2);
    // From here to the image group the fields are absent from settingsKeys(), so they return to
    // the project's or the form's defaults: "Fresh" is gone and the width is 1920 again, not 1280.
    EXPECT_EQ(d->exportDirectoryLineEdit->text(), "Story Export");
    EXPECT_FALSE(d->exportCanvasImageCheckBox->isChecked());
    EXPECT_EQ(d->videoResolutionXLineEdit->text(), "1920");
    EXPECT_FALSE(d->imageGroupBox->isChecked());
    // The restored types show their rows at once.
    EXPECT_TRUE(d->psdGroupBox->isVisibleTo(d.get()));
    // The dialog is never shown here, so isVisible() would be false for each widget. isVisibleTo()
    // asks whether the widget would appear if the dialog did.
    EXPECT_FALSE(d->pngGroupBox->isVisibleTo(d.get()));
    EXPECT_TRUE(d->videoBitrateWidget->isHidden());
    // Alembic restored: the step keyframes box stays as the form made it.
    EXPECT_TRUE(d->scene3DAddStepKeyframesCheckBox->isEnabledTo(d->exportScene3DGroupBox));

    // A kept index the form does not have leaves the form's choice.
    QSettings().setValue("UI/Export/fileTypeComboBox", 9);
    // The image type list has three entries, so 9 is out of range, and "fast" does not convert to
    // a number. Both are stored before the next dialog is built, since that is when they are read.
    QSettings().setValue("UI/Export/videoBitrateSpinBox", "fast");
    auto e = open();
    EXPECT_EQ(e->fileTypeComboBox->currentIndex(), 0);
    // A failed conversion taken at face value would give 0, which the spin box would raise to its
    // minimum of 100. Getting 4096 shows that the stored text was ignored.
    EXPECT_EQ(e->videoBitrateSpinBox->value(), 4096);
}

TEST_F(ExportDialog, StartsFromTheProjectsNamesGuidesTimingAndAudio) {
    // The settings are changed before open() because the dialog copies them into its widgets while
    // it is built.
    ProjectSettings& s = *project.project().settings();
    s.setShowTitleSafeRegion(true);
    s.setShowPanelDialogue(true);
    s.setPlaybackType(ProjectPlaybackType::Fixed);
    auto d = open();
    EXPECT_EQ(d->exportDirectoryLineEdit->text(), "Story Export");
    // Each default file name is the project's name plus a fixed ending, so "Story" gives
    // "Story_video".
    EXPECT_EQ(d->videoNameLineEdit->text(), "Story_video");
    EXPECT_EQ(d->pdfFileNameLineEdit->text(), "Story_pdf");
    EXPECT_EQ(d->scene3DNameLineEdit->text(), "Story_scene");
    EXPECT_EQ(d->projectExportNameLineEdit->text(), "Story_project");
    EXPECT_EQ(d->finalCutFileNameLineEdit->text(), "Story_editXML");
    EXPECT_EQ(d->projectXMLNameLineEdit->text(), "Story_projectXML");
    EXPECT_TRUE(d->titleSafeRegionCheckBox->isChecked());
    EXPECT_TRUE(d->panelDialogueCheckBox->isChecked());
    // The control for the two guides above: a setting left alone stays unticked.
    EXPECT_FALSE(d->panelNameCheckBox->isChecked());
    // Index 0 is the "Fixed" entry of the timing list, matching the playback type set above.
    EXPECT_EQ(d->finalCutEditPlaybackTypeComboBox->currentIndex(), 0);
    // No track with a clip: no audio anywhere.
    EXPECT_FALSE(d->videoAudioExportCheckBox->isChecked());
    EXPECT_FALSE(d->videoAudioExportCheckBox->isEnabled());
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isEnabled());
    // Index 1 is "Custom", which frees the audio box when the project has audio. Here it must stay
    // grey, so the timing mode alone is not enough.
    d->finalCutEditPlaybackTypeComboBox->setCurrentIndex(1);
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isEnabled());
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isChecked());

    // A project never saved.
    Project unsaved(64, 48);
    // Built by hand because open() passes the fixture's project. It is declared after that
    // project, so it is destroyed first and its pointer stays valid throughout.
    QExportDialog bare(nullptr, &unsaved, files, &boxes);
    // The name part is empty, which leaves the leading blank of " Export" and the bare "_scene".
    EXPECT_EQ(bare.exportDirectoryLineEdit->text(), " Export");
    EXPECT_EQ(bare.scene3DNameLineEdit->text(), "_scene");
}

TEST_F(ExportDialog, WidgetsFollowTheTypesTheAudioAndTheLayouts) {
    // With a clip on a track, the audio widgets depend just on the choices made below and not on
    // missing audio.
    auto track = std::make_shared<Track>("Audio 1");
    auto clip = std::make_shared<Clip>("local", "take.wav");
    track->addClip(clip->uuid());
    project.project().addClip(clip);
    project.project().addTrack(track, -1);
    auto d = open();
    // Checked, so their contents are live.
    for (QGroupBox* g : {d->videoGroupBox, d->exportFinalCutProXMLGroupBox, d->exportScene3DGroupBox})
        g->setChecked(true);
    // The dialog starts on type 0, and setting the current index again signals no change. Putting
    // 0 last makes it a real switch back to PNG.
    const struct {
        int type;
        bool png, jpeg, psd;
    } types[] = {{1, false, true, false}, {2, false, false, true}, {0, true, false, false}};
    for (const auto& t : types) {
        d->fileTypeComboBox->setCurrentIndex(t.type);
        EXPECT_EQ(d->pngGroupBox->isVisibleTo(d.get()), t.png) << t.type;
        EXPECT_EQ(d->jpegGroupBox->isVisibleTo(d.get()), t.jpeg) << t.type;
        EXPECT_EQ(d->psdGroupBox->isVisibleTo(d.get()), t.psd) << t.type;
    }
    // PNG is current after the loop. The image group was not ticked above, so isEnabledTo() is
    // used to see the box's own greying rather than the group's.
    EXPECT_FALSE(d->jpegHiQualityChromaCheckBox->isEnabledTo(d->imageGroupBox));

    // Audio: unticking greys the bitrate row; the edit XML's audio tracks
    // follow the timing mode.
    EXPECT_TRUE(d->videoAudioExportCheckBox->isEnabled());
    d->videoAudioExportCheckBox->setChecked(false);
    // The video group was ticked above, so this grey state comes from the audio tick and not from
    // the group.
    EXPECT_FALSE(d->videoAudioBitrateWidget->isEnabled());
    d->videoAudioExportCheckBox->setChecked(true);
    EXPECT_TRUE(d->videoAudioBitrateWidget->isEnabled());
    d->finalCutEditPlaybackTypeComboBox->setCurrentIndex(0);
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isEnabled());
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isChecked());
    d->finalCutEditPlaybackTypeComboBox->setCurrentIndex(1);
    EXPECT_TRUE(d->finalCutEditAudioCheckBox->isEnabled());
    // Going to "Custom" frees the box but does not tick it; that is left to the user.
    EXPECT_FALSE(d->finalCutEditAudioCheckBox->isChecked());
    // The two types after MP4 hide the bitrate row. MP4 comes last to prove that the row returns,
    // not merely that it can be hidden.
    d->videoFileTypeComboBox->setCurrentIndex(1);
    EXPECT_TRUE(d->videoBitrateWidget->isHidden());
    d->videoFileTypeComboBox->setCurrentIndex(2);
    EXPECT_TRUE(d->videoBitrateWidget->isHidden());
    d->videoFileTypeComboBox->setCurrentIndex(0);
    EXPECT_FALSE(d->videoBitrateWidget->isHidden());

    // Step keyframes: forced on for Alembic, free again for USD.
    d->scene3DAddStepKeyframesCheckBox->setChecked(false);
    d->scene3DFileTypeComboBox->setCurrentIndex(1);
    EXPECT_FALSE(d->scene3DAddStepKeyframesCheckBox->isEnabled());
    EXPECT_TRUE(d->scene3DAddStepKeyframesCheckBox->isChecked());
    d->scene3DFileTypeComboBox->setCurrentIndex(0);
    // Just the enabled state is checked after the return to USD; whether the forced tick remains
    // is not pinned down.
    EXPECT_TRUE(d->scene3DAddStepKeyframesCheckBox->isEnabled());

    // One PDF layout at a time, whichever is clicked, twice too.
    d->exportPDFGroupBox->setChecked(true);
    // The last layout appears twice, so its second click lands on a button already on and must not
    // turn it off.
    QRadioButton* layouts[] = {d->pdfLanscapeGridRadioButton, d->pdfFullPageRadioButton,
                               d->pdfLanscapeDetailedGridRadioButton, d->pdfPortraintDetailedRadioButton,
                               d->pdfPortraintDetailedRadioButton};
    for (QRadioButton* clicked : layouts) {
        // click() does nothing on a disabled button, which is why the PDF group is ticked before
        // this loop.
        clicked->click();
        // Comparing pointers makes both entries of the repeated button expect to be checked, so
        // the duplicate does not break the test.
        for (QRadioButton* r : layouts) EXPECT_EQ(r->isChecked(), r == clicked) << r->objectName().toStdString();
    }
    // The portrait layout was clicked last, so options() must report it. This ties the widgets to
    // the values handed to the export.
    EXPECT_TRUE(d->options().pdfPortraintDetailedRadioButton);
}

// Each PDF layout choice shows a picture of its page: drawn, in the shape
// of its label, and unlike the other three.
TEST_F(ExportDialog, EveryPdfLayoutShowsAPictureOfItsPage) {
    auto d = open();
    std::vector<QImage> seen;
    for (QLabel* label : {d->pdfLayoutTemplateBLabel, d->pdfLayoutTemplateCLabel, d->pdfLayoutTemplateDLabel,
                          d->pdfLayoutTemplateALabel}) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QPixmap pixmap = label->pixmap();
        ASSERT_FALSE(pixmap.isNull()) << "an empty box";
        // Dividing out the screen's pixel ratio gives the logical size. Just the orientation is
        // compared with the label, so a landscape picture in a portrait label fails and an exact
        // size is not required.
        const QSizeF logical = pixmap.deviceIndependentSize();
        EXPECT_EQ(logical.width() > logical.height(), label->width() > label->height()) << "the page's shape";
        // scaled() ignores the aspect ratio by default, so each picture becomes 50 by 50. Pictures
        // of different sizes would compare unequal even with the same drawing, and the check below
        // would prove nothing.
        const QImage image = pixmap.toImage().scaled(50, 50);
        std::set<QRgb> colours;
        // The default fast scaling picks existing pixels instead of blending them, so the colours
        // counted were in the picture and were not created by resizing.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << "a drawing, not a fill";
        // Each picture is compared with those before it, which covers all six pairs of the four.
        for (const QImage& other : seen) EXPECT_NE(image, other) << "a picture of its own";
        seen.push_back(image);
    }
}

// The runs of panel colour along one axis of a picture: how many columns (or rows)
// of panel pictures it shows.
static int runs(const QImage& image, bool across) {
    // Accepts a pixel whose channels each lie within 11 of c9, d6, e3. Red, for example, may run
    // from 190 to 212. Anything else drawn in that range would be counted as a panel.
    const auto isPanel = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - 0xc9) < 12 && std::abs(c.green() - 0xd6) < 12 && std::abs(c.blue() - 0xe3) < 12;
    };
    // The outer loop walks the axis being counted and the inner one scans across it, so a 3 x 3
    // grid collapses to three runs either way.
    const int length = across ? image.width() : image.height();
    const int other = across ? image.height() : image.width();
    int count = 0;
    bool inside = false;
    for (int i = 0; i < length; ++i) {
        bool any = false;
        // One panel pixel is enough to mark the whole line, so the scan stops there. Two panels
        // are counted apart only if at least one line between them has no panel pixel at all.
        for (int j = 0; j < other && !any; ++j) any = across ? isPanel(i, j) : isPanel(j, i);
        // Adds one only where a run begins. Lines marked 0 1 1 0 1 give 2, and a run touching the
        // first line counts because inside starts false.
        count += any && !inside;
        inside = any;
    }
    return count;
}

// Each layout's picture shows as many panels a page as the layout prints:
// 3 x 3, one, 4 x 2 and three down a portrait page.
TEST_F(ExportDialog, EachPdfLayoutsPictureShowsThePanelsAPageItPrints) {
    auto d = open();
    // The expected counts are given as columns, then rows, so the portrait page with three panels
    // down it is 1, 3.
    const struct {
        QLabel* label;
        int columns, rows;
    } cases[] = {{d->pdfLayoutTemplateBLabel, 3, 3},
                 {d->pdfLayoutTemplateCLabel, 1, 1},
                 {d->pdfLayoutTemplateDLabel, 4, 2},
                 {d->pdfLayoutTemplateALabel, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        // The picture is used at full size. Shrinking it could swallow the thin gaps that runs()
        // needs between panels.
        const QImage image = c.label->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(runs(image, true), c.columns) << "columns of panels";
        EXPECT_EQ(runs(image, false), c.rows) << "rows of panels";
    }
}

// The dialog is 620 wide: the PDF page, its layout pictures side by side and
// the logo's button, fits without a sideways scroll bar.
TEST_F(ExportDialog, ThePdfPageFitsTheDialogsWidth) {
    auto d = open();
    d->show();
    // Scroll bars and positions are settled for a window that is really on screen, so nothing is
    // measured before this succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    d->tabWidget->setCurrentIndex(2);
    d->exportPDFGroupBox->setChecked(true);
    // Switching tabs and ticking the group can post layout work. Running it now keeps the
    // measurements below from reading old positions.
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(d->tabWidget->currentWidget());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(d->width(), 620);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "a sideways scroll bar";
    const QRect view = scroll->viewport()->rect();
    // The element type is spelled out because the pointers are to different widget classes, from
    // which a common list type cannot be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{d->pdfLogoFileToolButton, d->pdfLayoutTemplateCLabel,
                                                      d->pdfLayoutTemplateALabel, d->pdfDPIComboBox}) {
        // Moves the widget's rectangle into the viewport's coordinates. right() is left plus width
        // minus one for both rectangles, so a widget ending exactly at the edge still passes.
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), view.right()) << w->objectName().toStdString() << " is cut at the right";
    }
}

TEST_F(ExportDialog, ExportRefusesOrAsksBeforeItAccepts) {
    // "Story Export" is the default folder name, and it now exists both in the project's folder
    // and in the scratch folder. A case that keeps the default name can meet the warning; one that
    // wants no warning picks another name.
    fs::create_directories(project.folder() + "/Story Export");
    fs::create_directories(out.path() + "/Story Export");
    struct Case {
        const char* what;
        // Runs on the open dialog after the common location is set, so a case can replace that
        // location too.
        std::function<void(QExportDialog&)> set;
        // Replies in the order the boxes ask for them: 0 cancels and 1 goes on.
        std::deque<int> answers;
        // The boxes shown, by title and text start.
        std::vector<std::pair<QString, QString>> boxes;
        bool accepted;
    };
    const QString warning = "Quillmere: Export Warning";
    const std::vector<Case> cases{
        {"nothing checked", [](QExportDialog&) {}, {}, {{"Error", "No Export Type Active."}}, false},
        {"odd width",
         [](QExportDialog& d) {
             // 1281 leaves a remainder of 1 when divided by two. The default folder exists as
             // well, yet just the resolution box is expected, so that check comes before the
             // folder's.
             d.videoGroupBox->setChecked(true);
             d.videoResolutionXLineEdit->setText("1281");
         },
         {},
         {{"Export Error:", "Output Movie Resolution is required to be divisible by Two."}},
         false},
        {"odd height",
         [](QExportDialog& d) {
             d.videoGroupBox->setChecked(true);
             d.videoResolutionYLineEdit->setText("719");
         },
         {},
         {{"Export Error:", "Output Movie Resolution is required to be divisible by Two."}},
         false},
        {"no number counts as 0",
         [](QExportDialog& d) {
             d.videoGroupBox->setChecked(true);
             // Text that is not a number reads as 0, which is even and passes. The new folder name
             // keeps the folder warning out of the result.
             d.videoResolutionXLineEdit->setText("wide");
             d.exportDirectoryLineEdit->setText("New Folder");
         },
         {},
         {},
         true},
        {"existing folder, cancelled",
         [](QExportDialog& d) { d.imageGroupBox->setChecked(true); },
         {0},
         {{warning, "The export destination folder already exists."}},
         false},
        {"existing folder, Ok",
         [](QExportDialog& d) { d.imageGroupBox->setChecked(true); },
         {1},
         {{warning, "The export destination folder already exists."}},
         true},
        {"edit XML without images, then the resolution",
         [](QExportDialog& d) {
             // The Ok answers the missing images, after which the width of 3 is refused. The
             // expected boxes therefore fix the order of these two checks, and that no folder
             // question follows a refusal.
             d.exportFinalCutProXMLGroupBox->setChecked(true);
             d.videoGroupBox->setChecked(true);
             d.videoResolutionXLineEdit->setText("3");
         },
         {1},
         {{warning, "'Edit XML' Export Expects An Exported 'Image Sequence'."},
          {"Export Error:", "Output Movie Resolution is required to be divisible by Two."}},
         false},
        {"edit XML without images, cancelled",
         [](QExportDialog& d) { d.exportFinalCutProXMLGroupBox->setChecked(true); },
         {0},
         {{warning, "'Edit XML' Export Expects An Exported 'Image Sequence'."}},
         false},
        // The copy job itself refuses a destination inside the project.
        {"project copy into its own folder",
         [this](QExportDialog& d) {
             // The default folder name is kept, so the location inside the project leads to a
             // folder that exists. The dialog asks once and accepts after Ok.
             d.exportProjectGroupBox->setChecked(true);
             d.exportParentDirectoryLineEdit->setText(QString::fromStdString(project.folder()));
         },
         {1},
         {{warning, "The export destination folder already exists."}},
         true},
        {"no location",
         [](QExportDialog& d) {
             d.imageGroupBox->setChecked(true);
             // An empty location raises no box and does not stop the dialog from accepting.
             d.exportParentDirectoryLineEdit->clear();
             d.exportDirectoryLineEdit->setText("Not Made Yet");
         },
         {},
         {},
         true},
        {"project copy beside it",
         [](QExportDialog& d) {
             d.exportProjectGroupBox->setChecked(true);
             d.exportDirectoryLineEdit->setText("Copies");
         },
         {},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves its choices behind. They would be restored in the next case and
        // would also make the final check on the stored key meaningless.
        QSettings().remove("UI/Export");
        boxes.shown.clear();
        boxes.answers = c.answers;
        auto d = open();
        // Set before the case's own changes, so the cases about the location can override it.
        d->exportParentDirectoryLineEdit->setText(QString::fromStdString(out.path()));
        c.set(*d);
        pressExport(*d);
        // Stops the test when the counts differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(boxes.shown.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes.shown[i].title, c.boxes[i].first);
            EXPECT_TRUE(boxes.shown[i].text.startsWith(c.boxes[i].second)) << boxes.shown[i].text.toStdString();
        }
        // A new dialog's result is 0, the same as Rejected, so a refused export that leaves the
        // dialog open also reads as not accepted.
        EXPECT_EQ(d->result() == QDialog::Accepted, c.accepted);
        // Settings are written only by an accepted dialog.
        EXPECT_EQ(QSettings().contains("UI/Export/fileTypeComboBox"), c.accepted);
    }
    // Folder access refused: a silent stop.
    files->grantAccess = false;
    boxes.shown.clear();
    auto d = open();
    // No group is ticked, yet the "No Export Type Active." box does not appear, so access is
    // checked before the choice of types.
    pressExport(*d);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(ExportDialog, KindsThisBuildCannotWriteAreGreyedWithTheirReason) {
    auto d = open();
    // The kind is named by its group box's object name, and the reason must reach both that group
    // and its tab.
    d->setUnavailable("videoGroupBox", "Not available yet: this build cannot write Video files.");
    EXPECT_FALSE(d->videoGroupBox->isEnabled());
    // The tick must be off as well as grey, or the kind would still count as active when Export is
    // pressed.
    EXPECT_FALSE(d->videoGroupBox->isChecked());
    EXPECT_EQ(d->videoGroupBox->toolTip(), "Not available yet: this build cannot write Video files.");
    EXPECT_EQ(d->tabWidget->tabToolTip(1), "Not available yet: this build cannot write Video files.");
    EXPECT_TRUE(d->imageGroupBox->isEnabled());
    const QStringList tabs{"Image Sequence", "Video", "PDF", "3D Scene", "Edit XML", "Project XML", "Project"};
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(d->tabWidget->tabText(i), tabs[i]);
    // The folder chooser fills the location.
    files->answers.push_back({out.path()});
    // The reply is queued before the click because the chooser is answered while the click is
    // being handled.
    QTest::mouseClick(d->exportParentDirectoryToolButton, Qt::LeftButton);
    EXPECT_EQ(d->exportParentDirectoryLineEdit->text(), QString::fromStdString(out.path()));
}

// The form's captions, titles and lists are the export Parts' shared
// vocabulary: every text as the form gives it, blanks included.
TEST_F(ExportDialog, TheFormCarriesItsTabsTitlesCaptionsAndItems) {
    auto d = open();
    QStringList tabs;
    for (int i = 0; i < d->tabWidget->count(); ++i) tabs << d->tabWidget->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Image Sequence", "Video", "PDF", "3D Scene", "Edit XML", "Project XML", "Project"}));
    EXPECT_EQ(d->tabWidget->currentIndex(), 0);

    // Each entry pairs a widget's object name with its exact text. A combo box's entries are
    // joined with a bar, so their number and order are checked along with the wording.
    const std::pair<const char*, QString> texts[] = {
        {"imageGroupBox", "Export Image File Sequence"},
        {"videoGroupBox", "Export Video File"},
        {"exportPDFGroupBox", "Export PDF File"},
        {"exportScene3DGroupBox", "Export 3D Scene File:"},
        {"exportFinalCutProXMLGroupBox", "Export Edit XML File"},
        {"exportProjectXMLGroupBox", "Export Project XML File"},
        {"exportProjectGroupBox", "Export Quillmere Project:"},
        {"groupBox_3", "File Name:"},
        {"panelImageFilesGroupBox", "Export Panel Image Files:"},
        {"groupBox_2", "Guides:"},
        {"groupBox", "Overlays:"},
        {"groupBox_8", "Guides:"},
        {"groupBox_9", "Overlays:"},
        {"groupBox_10", "Track Export Types:"},
        {"currentPanelRadioButton", "Current Panel"},
        {"selectedPanelsRadioButton", "Selected Panels"},
        {"allPanelsRadioButton", "All Panels"},
        {"filenamePrefixSequenceCheckBox", " Prefix with sequence position"},
        {"exportSkipZeroPanelsCheckBox", " Skip Zero Duration Panels"},
        {"exportFullImageCheckBox", " Full Composited Image"},
        {"exportCanvasImageCheckBox", " Canvas Layers Only"},
        {"exportStageImageCheckBox", " Stage Layer Only"},
        {"canvasOriginCheckBox", " Canvas Origin"},
        {"panelColourTagCheckBox", " Panel Colour Tag"},
        {"videoTitleSafeRegionCheckBox", " Title Safe Region"},
        {"videoPanelFocalLengthCheckBox", " Panel Focal Length"},
        {"pdfLanscapeGridRadioButton", "Landscape Grid"},
        {"pdfFullPageRadioButton", "Full Page"},
        {"pdfLanscapeDetailedGridRadioButton", "Landscape Detailed Grid"},
        {"pdfPortraintDetailedRadioButton", "Portraint Detailed"},
        {"scene3DExportStageObjectsCheckBox", " Export Stage Objects"},
        {"scene3DExportPanelCameraCheckBox", " Export Panel Camera"},
        {"scene3DAddStepKeyframesCheckBox", " Add Step Animation Keyframes."},
        {"scene3DVisibilityZeroScaleCheckBox", " 'Blender' Workaround: Animate Visibility as 'Zero Scale'."},
        {"finalCutEditPanelsCheckBox", " Video Track (Panels)"},
        {"finalCutEditAudioCheckBox", " Audio Tracks"},
        {"fileTypeComboBox",
         "PNG - Lossless Compressed Image|JPEG - Lossy Compressed Image|PSD - 'Photo Editor' Layered Image"},
        {"jpegQualityComboBox", "100%|75%|50%|25%|10%"},
        {"videoFileTypeComboBox",
         "MP4 (H.264) / AAC|ProRes422 / Uncompressed|QuickTime (Animation) Lossless / Uncompressed"},
        {"videoAudioBitrateComboBox", "96 Kbps|128 Kbps|160 Kbps|192 Kbps"},
        {"pdfDPIComboBox", "72 DPI|96 DPI|150 DPI|300 DPI|600 DPI"},
        {"scene3DFileTypeComboBox",
         " USD 'Universal Scene Description' - Binary|Alembic - Ogawa Compressed|Alembic - HDF5 Compressed (Legacy)"},
        {"finalCutEditPlaybackTypeComboBox", "Fixed|Custom"},
    };
    for (const auto& [name, want] : texts) {
        // Looked up by object name, so renaming a widget in the form stops the test here even if
        // its text is unchanged.
        QWidget* w = d->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        // Stays empty for a widget that is not a group box, button or combo box, and so fails
        // against the expected text instead of passing unnoticed.
        QString got;
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            got = g->title();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            got = b->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            got = items.join('|');
        }
        EXPECT_EQ(got, want) << name;
    }

    // The captions beside the fields, among the dialog's labels.
    QStringList labels;
    // These captions are checked only for being present somewhere in the dialog, not for standing
    // beside the right field. The match is exact, so leading blanks and colons count.
    for (const QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
    for (const char* caption : {"Export Folder Name:",
                                "Export Folder Location:",
                                "File Name Prefix:",
                                "Suffix Text:",
                                "File Type:",
                                " Save Transparency (Alpha Channel):",
                                "Quality:",
                                "High Quality Chroma Subsampling:",
                                " Crop Layer Boundary To Canvas Area:",
                                " Save Background 'Solid Color' Layer:",
                                "File Name:",
                                "File Type (Video / Audio):",
                                "Video Resolution:",
                                "Video Bitrate:",
                                "Export Audio:",
                                "Audio Bitrate:",
                                "Custom Logo Image:",
                                "Resolution:",
                                "Layout:",
                                "Panel Timing Mode:"})
        EXPECT_TRUE(labels.contains(caption)) << caption;
    EXPECT_EQ(d->videoBitrateSpinBox->suffix(), " Kbps");
    EXPECT_EQ(d->videoBitrateSpinBox->minimum(), 100);
    EXPECT_EQ(d->videoBitrateSpinBox->maximum(), 10000);
    // Minimum and maximum share the width 620, so the dialog can be resized only in height, from
    // 450 to 1000. The PDF page's fit relies on that width.
    EXPECT_EQ(d->minimumSize(), QSize(620, 450));
    EXPECT_EQ(d->maximumSize(), QSize(620, 1000));
}
