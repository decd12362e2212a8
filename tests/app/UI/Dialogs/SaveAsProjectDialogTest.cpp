/*
 * Feeds name and parent folder texts straight into the save-as dialog's line edits, without
 * showing it, and checks its verdict. One test reads refusal() over a table of inputs; the other
 * calls accept() and looks at the messages, the dialog result and the cleaned values. Both work
 * against a temporary folder held by the fixture.
 */
#include "ServicesTestSupport.h"
#include "TempDir.h"
#include "UI/Dialogs/QSaveAsProjectDialog.h"
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct SaveAsProjectDialogTest : ::testing::Test {
    quilltest::TempDir dir{"quill-saveas"};
    QSaveAsProjectDialog dialog;
    std::shared_ptr<FakePresenter> messages = std::make_shared<FakePresenter>();
    QString folder() const { return QString::fromStdString(dir.path()); }

    // The fixture keeps its own pointer to the presenter, so a test can read back what accept()
    // reported.
    void SetUp() override { dialog.setMessagePresenter(messages); }
};

} // namespace

// The copy is written into parent/name: that folder must be new, in a
// parent that exists.
TEST_F(SaveAsProjectDialogTest, RefusesWhatCannotBecomeTheCopysFolderAndSaysWhy) {
    QDir(folder()).mkdir("Taken");
    // Collides with the "Ep 1/2" row below, whose space and slash each become an underscore.
    QDir(folder()).mkdir("Ep_1_2");
    struct Case {
        QString name, parent;
        QString refusalStart;
    } cases[] = {
        {"", folder(), "No Project Name Specified."},
        {"  ", folder(), "No Project Name Specified."},
        {"Taken", folder(), "'Project Folder' Name Exists"},
        // The folder is named by the legal form of the name.
        {"Ep 1/2", folder(), "'Project Folder' Name Exists"},
        {"Copy", folder() + "/missing", "The 'Project Folder Location' does not exist"},
        {"Copy", "", "The 'Project Folder Location' does not exist"},
        {"Copy", folder(), ""},
    };
    for (const Case& c : cases) {
        dialog.projectNameLineEdit->setText(c.name);
        dialog.parentDirectoryLineEdit->setText(c.parent);
        const QString why = dialog.refusal();
        // Every string starts with an empty one, so without this branch the accepted row would
        // pass whatever the refusal said.
        if (c.refusalStart.isEmpty())
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.startsWith(c.refusalStart)) << c.name.toStdString() << ": " << why.toStdString();
    }
}

TEST_F(SaveAsProjectDialogTest, AcceptShowsTheRefusalAndGivesBothTextsOnceGood) {
    dialog.setWindowTitle("Quillmere: Save As All");
    dialog.projectNameLineEdit->setText("");
    dialog.parentDirectoryLineEdit->setText(folder());
    dialog.accept();
    // Stops the test here if nothing was shown, before shown[0] is read.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "Quillmere: Save As All");
    EXPECT_EQ(messages->shown[0].text, "No Project Name Specified.");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.projectNameLineEdit->setText("  Second Cut ");
    // Outer spaces and the trailing "/./" must both go for parentFolder() to equal the clean path.
    dialog.parentDirectoryLineEdit->setText(" " + folder() + "/./ ");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Still the one message from the refused attempt: a good accept() adds none.
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(dialog.projectName(), "Second Cut");
    EXPECT_EQ(dialog.folderName(), "Second_Cut");
    EXPECT_EQ(dialog.parentFolder(), QDir::cleanPath(folder()));
}
