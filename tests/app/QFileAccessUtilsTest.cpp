// The program's file access: the filter it builds, and Qt's real file
// dialogs answered by the test through their widgets.
#include "QFileAccessUtils.h"
#include "ModalWatch.h"
#include "TempDir.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

TEST(FileTypeFilter, FromMaps) {
    const std::pair<std::map<std::string, std::string>, QString> cases[] = {
        {{}, ""},
        {{{"psd", "PSD Layered Image"}}, "PSD Layered Image (*.psd)"},
        {{{"png", "PNG Image"}, {"jpg", "JPEG Image"}},
         "All Supported (*.jpg *.png)\nJPEG Image (*.jpg)\nPNG Image (*.png)"},
        {{{"tiff", "TIFF Image"}, {"tif", "TIFF Image"}, {"bmp", "Bitmap Image"}},
         "All Supported (*.bmp *.tif *.tiff)\nBitmap Image (*.bmp)\nTIFF Image (*.tif)\nTIFF Image (*.tiff)"},
    };
    for (const auto& [types, filter] : cases) EXPECT_EQ(fileTypeFilter(types), filter);
}

// What the dialog showed, and how the test answered it.
struct Seen {
    QString title;
    QStringList filters;
    QString directory;
};

// Answers the next file dialog once it is open and its file name field
// has the focus, as a person sees it (or after two seconds without the
// focus): `answer` types a name and confirms, or rejects.
void answerNextDialog(Seen& seen, const std::function<void(QFileDialog&)>& answer) {
    auto shown = std::make_shared<QElapsedTimer>();
    quilltest::whenModal<QFileDialog>(
        [&seen, answer](QFileDialog& dialog) {
            seen = {dialog.windowTitle(), dialog.nameFilters(), dialog.directory().absolutePath()};
            answer(dialog);
        },
        [shown](QFileDialog& dialog) {
            if (!dialog.isVisible()) return false;
            if (!shown->isValid()) shown->start();
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            return !edit || edit->hasFocus() || shown->elapsed() >= 2000;
        });
}

// Types `name` into the file name field and presses Return, as a person
// would. (QFileDialog::selectFile leaves the field alone while it has the
// focus, so a dialog answered through it once the focus had come kept an
// empty name and stayed open.)
void typeAndConfirm(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct FileDialogTest : ::testing::Test {
    // Qt's own dialog: a platform's native one has no widgets to drive.
    FileDialogTest() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
    ~FileDialogTest() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }

    std::string make(const std::string& name) {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }

    quilltest::TempDir dir{"fileaccess"};
    QFileAccessUtils files;
    Seen seen;
};

TEST_F(FileDialogTest, OpenFileReturnsTheChosenPath) {
    const std::string image = make("frame.png");
    std::string result = "before";
    answerNextDialog(seen, [&](QFileDialog& d) { typeAndConfirm(d, QString::fromStdString(image)); });
    EXPECT_TRUE(files.openFile(dir.path(), result, "png", "PNG Image", ""));
    EXPECT_EQ(result, image);
    EXPECT_EQ(seen.title, "Open file. Click 'Open' to continue.");
    EXPECT_EQ(seen.filters, QStringList{"PNG Image (*.png)"});
    EXPECT_EQ(seen.directory.toStdString(), dir.path());

    answerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(files.openFile(dir.path(), result, {{"png", "PNG Image"}}, "Pick one"));
    EXPECT_EQ(result, image); // a cancelled dialog keeps the earlier result
    EXPECT_EQ(seen.title, "Pick one");
}

TEST_F(FileDialogTest, OpenFilesCancelledEmptiesTheList) {
    const std::string a = make("a.jpg"), b = make("b.jpg");
    std::vector<std::string> result;
    answerNextDialog(seen, [&](QFileDialog& d) { typeAndConfirm(d, "\"a.jpg\" \"b.jpg\""); });
    EXPECT_TRUE(files.openFiles(dir.path(), result, {{"jpg", "JPEG Image"}, {"png", "PNG Image"}}, ""));
    EXPECT_EQ(result, (std::vector<std::string>{a, b}));
    EXPECT_EQ(seen.title, "Open files. Click 'Open' to continue.");
    EXPECT_EQ(seen.filters.size(), 3);

    answerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(files.openFiles(dir.path(), result, "jpg", "JPEG Image", ""));
    EXPECT_TRUE(result.empty());
}

TEST_F(FileDialogTest, SaveFileAndOpenFolder) {
    std::string result;
    const std::string target = dir.path() + "/Story.qmz";
    answerNextDialog(seen, [&](QFileDialog& d) { typeAndConfirm(d, QString::fromStdString(target)); });
    EXPECT_TRUE(files.saveFile(dir.path() + "/", result, "qmz", "Quillmere Project", ""));
    EXPECT_EQ(result, target);
    EXPECT_EQ(seen.title, "Save file. Click 'Save' to continue.");

    std::string folder = "unchanged";
    answerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(files.openFolder(dir.path(), folder, "", true));
    EXPECT_EQ(folder, "unchanged");
    EXPECT_EQ(seen.title, "Open this folder with 'Quillmere'. Click 'Open' to continue.");
}

TEST(QFileAccessUtils, AccessAndTrash) {
    QFileAccessUtils files;
    std::string result = "kept";
    EXPECT_TRUE(files.hasAccess("/no/such/path", true));
    EXPECT_TRUE(files.allowFile("/no/such/file", result, "", false));
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(files.allowFolder("/no/such/folder", "", false));
    EXPECT_FALSE(files.isBusy());
    EXPECT_FALSE(files.moveToTrash("/no/such/file"));
    // The trash goes under a home folder of the test's own.
    quilltest::TempDir dir("trash");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.path()));
    std::filesystem::create_directories(dir.path() + "/.qttest/share");
    const std::string file = dir.path() + "/old.txt";
    std::ofstream(file) << "x";
    EXPECT_TRUE(files.moveToTrash(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    qputenv("HOME", home);
}

} // namespace
