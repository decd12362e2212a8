/*
 * Fills in the new project dialog from code and checks what it refuses, what it accepts and which
 * request it builds. The tests write straight into its edits and then call refusal, accept or
 * request, without showing the window. What accept has to say goes to a fake presenter that keeps
 * each message in a list, so no box waits for an answer. An accepted dialog leaves its parent
 * folder in QSettings, which outlives the dialog, so the fresh account test removes that key
 * before and after its run.
 */
#include "ServicesTestSupport.h"
#include "TempDir.h"
#include "UI/Dialogs/QNewProjectDialog.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// The folder is declared before the dialog, so it is destroyed after it.
struct NewProjectDialogTest : ::testing::Test {
    quilltest::TempDir dir{"quill-newproject"};
    QNewProjectDialog dialog;
    std::shared_ptr<FakePresenter> messages = std::make_shared<FakePresenter>();

    void SetUp() override {
        dialog.setMessagePresenter(messages);
        // Replaces the folder the dialog offers by itself, which depends on the settings and the
        // home folder.
        dialog.parentDirectoryLineEdit->setText(QString::fromStdString(dir.path()));
    }
};

} // namespace

TEST_F(NewProjectDialogTest, RefusesWhatCannotBecomeANewProjectFolderAndSaysWhy) {
    // This is the folder name that "My Story" turns into, with the space made an underscore.
    QDir(QString::fromStdString(dir.path())).mkdir("My_Story");
    // refusalStart is the beginning of the expected text; an empty one means the input is good.
    struct Case {
        QString name, parent;
        QString refusalStart;
    } cases[] = {
        {"", QString::fromStdString(dir.path()), "No Project Name Specified."},
        {"   ", QString::fromStdString(dir.path()), "No Project Name Specified."},
        // The folder the legal name would make exists already.
        {"My Story", QString::fromStdString(dir.path()), "'Project Folder' Name Exists"},
        {"Story", QString::fromStdString(dir.path() + "/missing"), "The 'Project Folder Location' does not exist"},
        {"Story", "", "The 'Project Folder Location' does not exist"},
        {"Story", QString::fromStdString(dir.path()), ""},
    };
    // One dialog serves all cases, so both edits are written each time and nothing carries over
    // from the case before.
    for (const Case& c : cases) {
        dialog.projectNameLineEdit->setText(c.name);
        dialog.parentDirectoryLineEdit->setText(c.parent);
        const QString why = dialog.refusal();
        // Needs its own branch, because every string starts with the empty string and startsWith
        // would pass on any refusal.
        if (c.refusalStart.isEmpty())
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.startsWith(c.refusalStart)) << c.name.toStdString() << ": " << why.toStdString();
    }
}

TEST_F(NewProjectDialogTest, AcceptShowsTheRefusalAndStaysOpenUntilTheInputIsGood) {
    dialog.projectNameLineEdit->setText("");
    dialog.accept();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "No Project Name Specified.");
    // The refused accept returns without closing the dialog as accepted, so the same dialog can be
    // corrected and tried again below.
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.projectNameLineEdit->setText("Story");
    dialog.accept();
    // Still the one message from the first try: a good input is accepted without a word.
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The parent folder is offered again next time.
    EXPECT_EQ(QSettings().value(QNewProjectDialog::parentDirectoryKey).toString(), QString::fromStdString(dir.path()));
}

TEST_F(NewProjectDialogTest, PresetsFillAndLockTheSizeAndCustomFreesIt) {
    QComboBox* sizes = dialog.resolutionComboBox;
    // At least one preset has to stand before "Custom", which the test finds as the last entry.
    ASSERT_GE(sizes->count(), 2);
    EXPECT_EQ(sizes->itemText(sizes->count() - 1), "Custom");
    // The first preset fills its own size and locks the edits.
    sizes->setCurrentIndex(0);
    // The entry's text opens with width, "x" and height, and is compared with what the two locked
    // edits hold.
    const QString first = sizes->itemText(0);
    EXPECT_TRUE(first.startsWith(dialog.resolutionXLineEdit->text() + "x" + dialog.resolutionYLineEdit->text()))
        << first.toStdString();
    EXPECT_FALSE(dialog.resolutionXLineEdit->isEnabled());
    sizes->setCurrentIndex(sizes->count() - 1);
    EXPECT_TRUE(dialog.resolutionXLineEdit->isEnabled());
    EXPECT_TRUE(dialog.resolutionYLineEdit->isEnabled());
    dialog.resolutionXLineEdit->setText("1280");
    dialog.resolutionYLineEdit->setText("720");
    dialog.framesPerSecondsDoubleSpinBox->setValue(25);
    dialog.previewResolutionUnitTypeComboBox->setCurrentIndex(1);
    // The blanks around the folder and the project name are there to be trimmed: " Boards " has to
    // come out as "Boards".
    dialog.panelDirectoryLineEdit->setText(" Boards ");
    dialog.projectNameLineEdit->setText("  Story  ");
    const NewProjectRequest r = dialog.request();
    EXPECT_EQ(r.name, "Story");
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.height, 720);
    EXPECT_DOUBLE_EQ(r.framesPerSecond, 25.0);
    EXPECT_EQ(r.previewUnit, 1);
    EXPECT_EQ(r.panelFolder, "Boards");
    // Nothing above sets this folder, so it is the dialog's own value.
    EXPECT_EQ(r.assetsFolder, "Assets");
    EXPECT_EQ(r.parentFolder, dir.path());
}

// A fresh account: the settings hold no folder and the home has no Documents.
TEST(NewProjectDialogFreshAccountTest, TheOfferedDocumentsFolderIsMadeButAChosenMissingFolderIsRefused) {
    quilltest::TempDir home{"quill-newproject-home"};
    const QByteArray oldHome = qgetenv("HOME");
    // Has to come before the dialog is built, since the constructor already fills in the offered
    // folder.
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    // A folder stored by an earlier accept would be offered in place of Documents.
    QSettings().remove(QNewProjectDialog::parentDirectoryKey);
    const QString documents = QDir::cleanPath(QString::fromStdString(home.path()) + "/Documents");
    {
        QNewProjectDialog dialog;
        auto messages = std::make_shared<FakePresenter>();
        dialog.setMessagePresenter(messages);
        // Both sides go through cleanPath, so a doubled slash makes no difference.
        ASSERT_EQ(QDir::cleanPath(dialog.parentDirectoryLineEdit->text()), documents);
        ASSERT_FALSE(QFileInfo::exists(documents));

        // A refused name makes no folder.
        dialog.projectNameLineEdit->setText("");
        dialog.accept();
        EXPECT_FALSE(QFileInfo::exists(documents));

        dialog.projectNameLineEdit->setText("Story");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo(documents).isDir());
        // Only the refusal of the empty name is in the list: making the folder is not announced.
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "No Project Name Specified.");
    }
    {
        QNewProjectDialog dialog;
        auto messages = std::make_shared<FakePresenter>();
        dialog.setMessagePresenter(messages);
        // A missing folder just like Documents was, but typed in, so it is refused and not made.
        const QString typed = QString::fromStdString(home.path()) + "/Elsewhere";
        dialog.parentDirectoryLineEdit->setText(typed);
        dialog.projectNameLineEdit->setText("Story");
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(QFileInfo::exists(typed));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.startsWith("The 'Project Folder Location' does not exist"));
    }
    // The first dialog stored a folder inside the temporary home, which is gone once this test
    // ends.
    QSettings().remove(QNewProjectDialog::parentDirectoryKey);
    qputenv("HOME", oldHome);
}
