// The start screens on a real workspace with no project open: the recent
// list against the visible buttons, buttons that open, new and import, link
// items whose every element opens one page, and pictures that are drawn.
#include "UrlRecorder.h"
#include "MenuTestSupport.h"
#include "Project.h"
#include "ServiceNetwork.h"
#include "UI/Workspaces/QWelcomeWidget.h"
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <fstream>
#include "QuillTestPaths.h"

namespace {

using menutest::MenuWorkspace;

// The spread of a grabbed picture's grey levels: 0 for an empty or flat box.
double pixelVariance(const QImage& picture) {
    // Greyscale8 stores one byte per pixel, so each scan line can be read as plain bytes. Rows can
    // be padded at the end, which is why the loops go row by row and stop at the width. A null
    // picture stays null in the conversion and gives 0 here, before the division by n.
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return 0;
    double sum = 0, squares = 0;
    const double n = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            sum += line[x];
            squares += double(line[x]) * line[x];
        }
    }
    const double mean = sum / n;
    // Variance as the mean of the squares minus the square of the mean. Half the pixels at 0 and
    // half at 20 give 200 - 100 = 100, which just fails the tests' "greater than 100", while a box
    // of one colour gives 0.
    return squares / n - mean * mean;
}

// Each test gets its own workspace with its window already exposed, so visibility checks and mouse
// clicks work from the first line. The product is a constructor argument so that a derived fixture
// can run the same helpers on the other start screen.
struct WelcomeScreenTest : ::testing::Test {
    explicit WelcomeScreenTest(ApplicationProduct product = ApplicationProduct::Quillmere) : w(product) {
        w.window.resize(1366, 768);
        w.window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w.window, 60000));
        // From here on, web addresses opened through QDesktopServices go to the "open" slot of
        // urls and no browser starts. The handler table belongs to the process, not to the
        // fixture, so the destructor has to take both entries out again.
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
    }
    ~WelcomeScreenTest() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
        // Settings outlive the fixture. An address left behind would reach the next test's screen,
        // and the link test begins by expecting that no address is set.
        QSettings settings;
        for (const char* key :
             {ServiceNetwork::documentationUrlKey, ServiceNetwork::forumUrlKey, ServiceNetwork::bugTrackerUrlKey})
            settings.remove(key);
    }
    // Looks the screen up anew at each call and casts to the base that both products' screens
    // share, so the helpers below serve either fixture.
    QWelcomeScreen& screen() {
        auto* found = qobject_cast<QWelcomeScreen*>(w.workspace->welcomeWidget());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Shows the screen again, as closing a project does, so it reads the list.
    void reshow() {
        // Calling show() on a widget that is already visible does nothing, so the screen must be
        // hidden first to get a fresh show event.
        screen().hide();
        screen().show();
        QCoreApplication::processEvents();
    }
    // Replaces the recent list with made-up label and path pairs numbered from 1, the first at the
    // front, then shows the screen again. The files are not created, since filling the buttons
    // needs just the entries.
    void setRecent(int count) {
        w.app.recentFiles().clear();
        for (int i = 1; i <= count; ++i)
            w.app.recentFiles().push_back(
                {"Project" + std::to_string(i), w.dir.path() + "/Project" + std::to_string(i) + ".qmpr"});
        reshow();
    }
    // One string per visible button, text and tooltip joined by a space, such as "Project1...
    // <dir>/Project1.qmpr". isVisible() is also false when a parent is hidden, so a hidden screen
    // gives an empty list.
    QStringList visibleRecent() {
        QStringList texts;
        for (QPushButton* b : screen().recentPushButtons)
            if (b->isVisible()) texts << b->text() + " " + b->toolTip();
        return texts;
    }

    MenuWorkspace w;
    UrlRecorder urls;
};

struct PaintWelcomeScreenTest : WelcomeScreenTest {
    PaintWelcomeScreenTest() : WelcomeScreenTest(ApplicationProduct::Daubmere) {}
};

} // namespace

TEST_F(WelcomeScreenTest, RecentButtonsFollowTheListAtEveryShowing) {
    ASSERT_TRUE(screen().isVisible());
    EXPECT_EQ(screen().objectName(), "welcomeWidget");
    // The last row is the edge: nine entries still give eight buttons, and the ninth entry is left
    // out.
    struct Row {
        int entries;
        int buttons;
    } rows[] = {{0, 0}, {1, 1}, {8, 8}, {9, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        setRecent(row.entries);
        const QStringList shown = visibleRecent();
        // The size is asserted, not just expected, because the loop below indexes shown up to
        // row.buttons.
        ASSERT_EQ(shown.size(), row.buttons);
        EXPECT_EQ(screen().continueLabel->isVisible(), row.entries > 0);
        for (int i = 0; i < row.buttons; ++i)
            EXPECT_EQ(shown[i], QString("Project%1... %2/Project%1.qmpr").arg(i + 1).arg(w.dir.path().c_str()));
        EXPECT_TRUE(screen().newPushButton->isVisible());
        EXPECT_TRUE(screen().openPushButton->isVisible());
    }
    // An entry without a label shows "..." alone.
    w.app.recentFiles() = {{"", "/somewhere/x.qmpr"}};
    reshow();
    EXPECT_EQ(screen().recentPushButtons[0]->text(), "...");
}

TEST_F(WelcomeScreenTest, ARecentEntryOpensItsProjectAndAMissingOneIsReported) {
    ASSERT_TRUE(w.workspace->newProject(w.request("Stored")));
    // The path is copied because the project is gone after closeProject, and both the list entry
    // and the reopened project are compared with it.
    const std::string stored = w.app.project()->currentFilePath();
    // A save of the changed project puts it among the recent files.
    w.app.project()->setChangedSinceSave(true);
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    w.workspace->closeProject(false, false);
    ASSERT_EQ(w.app.project(), nullptr);
    // The screen's return is checked after pending events have run.
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen().isVisible()) << "the screen comes back once the project closes";
    ASSERT_FALSE(w.app.recentFiles().empty());
    EXPECT_EQ(w.app.recentFiles().front().second, stored);
    EXPECT_EQ(screen().recentPushButtons[0]->text(), "Stored...");

    // A list shorter than the button at the moment of the click: nothing.
    const auto list = w.app.recentFiles();
    // The list is emptied without showing the screen again, so the button keeps its old text and
    // stays clickable while entry 0 no longer exists. The copy taken above puts the list back for
    // the real click.
    w.app.recentFiles().clear();
    QTest::mouseClick(screen().recentPushButtons[0], Qt::LeftButton);
    EXPECT_EQ(w.app.project(), nullptr);
    w.app.recentFiles() = list;

    QTest::mouseClick(screen().recentPushButtons[0], Qt::LeftButton);
    // Opening is waited for because the project need not be there when the click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app.project() != nullptr; }, 20000));
    EXPECT_EQ(w.app.project()->currentFilePath(), stored);
    EXPECT_FALSE(screen().isVisible());
    w.workspace->closeProject(false, false);
    QCoreApplication::processEvents();

    const std::string gone = w.dir.path() + "/Gone/Gone.qmpr";
    // Put at the front so that it becomes button 0 once the screen is shown again. Nothing in this
    // test creates the path.
    w.app.recentFiles().push_front({"Gone", gone});
    reshow();
    // Emptied so that the wait below ends on a message caused by this click, and back() is that
    // message.
    w.boxes->shown.clear();
    QTest::mouseClick(screen().recentPushButtons[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.boxes->shown.empty(); }, 20000));
    EXPECT_EQ(w.app.project(), nullptr);
    const WorkspaceMessage& box = w.boxes->shown.back();
    // The three texts are joined so that the name may stand in any of them.
    EXPECT_TRUE((box.title + box.text + box.informative).contains("Gone")) << box.text.toStdString();
}

TEST_F(WelcomeScreenTest, NewAndOpenGoToTheWorkspace) {
    // Answers the workspace's question for a new project with a ready request, so the click runs
    // through without a person. The project is then expected at once, unlike the opening further
    // down, which is waited for.
    w.workspace->askNewProject = [this] { return std::optional<NewProjectRequest>(w.request("Fresh")); };
    QTest::mouseClick(screen().newPushButton, Qt::LeftButton);
    ASSERT_NE(w.app.project(), nullptr);
    const std::string fresh = w.app.project()->currentFilePath();
    w.workspace->closeProject(false, false);
    QCoreApplication::processEvents();
    // The answer for the file choice has to be queued before the click. The path check at the end
    // shows that the open button took it.
    w.files->answers.push_back({fresh});
    QTest::mouseClick(screen().openPushButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app.project() != nullptr; }, 20000));
    EXPECT_EQ(w.app.project()->currentFilePath(), fresh);
}

// Every element of a link item carries the page and opens it; without the
// site's address it opens nothing and says which setting to fill.
TEST_F(WelcomeScreenTest, LinkItemsOpenTheirPageOnlyOnceTheAddressIsSet) {
    // The items are found by the object name their title buttons share, and titles[0] is the
    // documentation item, as the message checked below confirms.
    QList<QPushButton*> titles = screen().infoFrame->findChildren<QPushButton*>("titleButton");
    ASSERT_EQ(titles.size(), 6);
    QTest::mouseClick(titles[0], Qt::LeftButton);
    EXPECT_TRUE(urls.urls.isEmpty());
    ASSERT_EQ(w.boxes->shown.size(), 1u);
    EXPECT_TRUE(w.boxes->shown[0].text.contains("\"Documentation\"")) << w.boxes->shown[0].text.toStdString();

    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    QSettings().setValue(ServiceNetwork::forumUrlKey, "https://forum.example.org");
    QSettings().setValue(ServiceNetwork::bugTrackerUrlKey, "https://bugs.example.org/");
    // The addresses are read when the screen is made.
    QWelcomeWidget fresh(nullptr, w.workspace);
    // One address per item in the order of the titles. The forum address is stored without a
    // closing slash and gains one, while the documentation address already has one and does not
    // get a second.
    const QStringList expected = {"https://docs.example.org/v9/Video_Getting_Started_Tutorial",
                                  "https://docs.example.org/v9/Example_Projects_Downloads",
                                  "https://docs.example.org/v9/",
                                  "https://forum.example.org/",
                                  "https://bugs.example.org/",
                                  "https://docs.example.org/v9/Version_History"};
    fresh.resize(1000, 600);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh, 60000));
    const QList<QWidget*> items = fresh.infoFrame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList opened;
    for (QWidget* item : fresh.infoFrame->findChildren<QPushButton*>("titleButton")) {
        QWidget* parent = item->parentWidget();
        QStringList tips;
        // Takes every button under the title's parent, so pictures and icons are clicked as well
        // as the title.
        for (QAbstractButton* element : parent->findChildren<QAbstractButton*>()) {
            tips << element->toolTip();
            // Cleared before each click so that the count of 1 belongs to this element alone.
            urls.urls.clear();
            QTest::mouseClick(element, Qt::LeftButton);
            ASSERT_EQ(urls.urls.size(), 1) << element->objectName().toStdString();
            EXPECT_EQ(urls.urls[0], element->toolTip());
        }
        // If all elements of an item carry the same page, their tips collapse to one. That single
        // tip is then appended, so opened ends with one address per item and can be compared with
        // expected.
        tips.removeDuplicates();
        EXPECT_EQ(tips.size(), 1);
        opened << tips;
    }
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(fresh.findChildren<QPushButton*>("titleButton").last()->text(),
              "Whats New in '" + fresh.versionNumberLabel->text() + "'");
}

// The screen as a person sees it: the banner, the background and each
// picture and icon are drawn, not empty boxes, and the frame fits 1366 x 768.
TEST_F(WelcomeScreenTest, EveryPictureBoxIsDrawn) {
    setRecent(3);
    QWelcomeWidget& welcome = static_cast<QWelcomeWidget&>(screen());
    // The frame is waited for because grabbing it before it shows would measure the wrong state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return welcome.welcomeFrame->isVisible(); }, 60000));
    // Saving a picture does not create its folder, so the folder is made first. The saved file is
    // for looking at; the checks grab the widgets themselves.
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR);
    w.window.grab().save(QUILL_TEST_ARTEFACTS_DIR "/welcome-quillmere.png");
    EXPECT_GT(pixelVariance(welcome.welcomeFrame->grab().toImage()), 100.0);
    EXPECT_GT(pixelVariance(welcome.bannerLabel->grab().toImage()), 100.0);
    const QList<QToolButton*> pictures = welcome.infoFrame->findChildren<QToolButton*>();
    ASSERT_EQ(pictures.size(), 6) << "two pictures and four icons";
    for (QToolButton* picture : pictures)
        EXPECT_GT(pixelVariance(picture->grab().toImage()), 100.0) << picture->objectName().toStdString();
    // mapTo gives the frame's top left corner in window coordinates. With the frame's own size
    // this makes a rectangle that can be compared with the window area set in the fixture.
    const QRect frame(welcome.welcomeFrame->mapTo(&w.window, QPoint()), welcome.welcomeFrame->size());
    EXPECT_TRUE(QRect(QPoint(), QSize(1366, 768)).contains(frame));
}

TEST_F(PaintWelcomeScreenTest, TheImageScreenOpensImagesAndDrawsItsPictures) {
    auto* paint = qobject_cast<QWelcomePaintWidget*>(w.workspace->welcomeWidget());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->newPushButton->text(), "New Image...");
    EXPECT_EQ(paint->openPushButton->toolTip(), "Open A Supported Image Type File");
    // The picture is not written until just before the click, so the list is shown here for a file
    // that does not exist yet.
    w.app.recentFiles() = {{"sketch.png", w.dir.path() + "/sketch.png"}};
    reshow();
    EXPECT_EQ(visibleRecent(), QStringList{"sketch.png... " + QString::fromStdString(w.dir.path()) + "/sketch.png"});
    EXPECT_GT(pixelVariance(paint->welcomeFrame->grab().toImage()), 100.0);
    const QList<QToolButton*> icons = paint->infoFrame->findChildren<QToolButton*>();
    ASSERT_EQ(icons.size(), 4);
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR);
    w.window.grab().save(QUILL_TEST_ARTEFACTS_DIR "/welcome-daubmere.png");
    for (QToolButton* icon : icons) EXPECT_GT(pixelVariance(icon->grab().toImage()), 100.0);

    // A real image file has to be at the listed path before the click, since this time the entry
    // must open. The proof is that the application then has a project.
    QImage(16, 12, QImage::Format_RGBA8888).save(QString::fromStdString(w.dir.path() + "/sketch.png"));
    QTest::mouseClick(paint->recentPushButtons[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app.project() != nullptr; }, 20000));
}

// An example project installed with the program changes nothing here: the
// examples item shows and opens the examples' page and opens no project.
TEST_F(WelcomeScreenTest, TheExamplesItemOpensTheExamplesPageWithAnExampleInstalled) {
    const std::string installed = w.dir.path() + "/examples";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installed + "/Example Project")));
    // The content is a placeholder and no real project. The stream is a temporary that closes at
    // the end of the statement, so the file is complete before the screen is made.
    std::ofstream(installed + "/Example Project/Example Project.qmz") << "shipped";
    // Set before the screen is made, so that the screen would have its chance to see the installed
    // example.
    qputenv("QUILL_EXAMPLES", QByteArray::fromStdString(installed));
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    QWelcomeWidget fresh(nullptr, w.workspace);
    QPushButton* examples = nullptr;
    for (QPushButton* title : fresh.infoFrame->findChildren<QPushButton*>("titleButton"))
        if (title->text() == "Download Example Projects") examples = title;
    ASSERT_NE(examples, nullptr);
    EXPECT_EQ(examples->toolTip(), "https://docs.example.org/v9/Example_Projects_Downloads");
    fresh.resize(1000, 600);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh, 60000));
    QTest::mouseClick(examples, Qt::LeftButton);
    // Gives a wrongly started opening the chance to run before the project is checked to be null.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.app.project(), nullptr);
    EXPECT_EQ(urls.urls, QStringList{"https://docs.example.org/v9/Example_Projects_Downloads"});
    // The environment belongs to the process, so it is pointed away from this test's folder for
    // the tests that follow.
    qputenv("QUILL_EXAMPLES", "/nonexistent/quill-examples");
}

// The file and recent buttons are text alone, on both screens, and the
// version title reads as the system writes it.
TEST_F(WelcomeScreenTest, FileAndRecentButtonsAreTextOnly) {
    // Eight entries fill every recent button, so the icon check covers buttons in use and not just
    // empty ones.
    setRecent(8);
    for (QPushButton* b : {screen().newPushButton, screen().openPushButton})
        EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    for (QPushButton* b : screen().recentPushButtons) EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    // The image product's screen is made directly on this workspace, so one test can compare both.
    // It is never shown, as texts and icons can be read without that.
    QWelcomePaintWidget paint(nullptr, w.workspace);
    for (QPushButton* b : {paint.newPushButton, paint.openPushButton})
        EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    for (QPushButton* b : paint.recentPushButtons) EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_EQ(paint.findChildren<QPushButton*>("titleButton").last()->text(),
              "Whats New in '" + screen().versionNumberLabel->text() + "'");
}
