// What the application object sets up at start-up: its plug-ins and the
// clip-buffering worker, fonts, the window icon, the small title picture
// and the space-bar tracking.
#include "ApplicationPlugins.h"
#include "ClipDataBase.h"
#include "ModelExportBase.h"
#include "PluginLoader.h"
#include "ScriptBaseInterpreter.h"
#include "ServicesTestSupport.h"
#include "TempDir.h"
#include "UI/ApplicationResources.h"
#include "UI/QKeyPressEventFilter.h"
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include "QuillTestPaths.h"

namespace {

void copyPlugin(const std::string& folder, const char* name) {
    std::filesystem::copy_file(PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, "QuillTestMediaPlugin"),
                               PluginLoader::libraryPath(folder, name));
}

// Media that notes, in order, which clip buffered on which thread and
// whether the clip mutex was held meanwhile.
struct BufferLog {
    std::mutex lock;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    bool mutexFree = false;
};

class RecordingClip : public ClipDataBase {
public:
    RecordingClip(std::string name, BufferLog& log, std::mutex& clipMutex)
        : m_name(std::move(name)), m_log(log), m_clipMutex(clipMutex) {}
    bool bufferClipMaxBytes(uint64_t) override {
        // Slow enough that a second worker would overtake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_name == "first" ? 30 : 1));
        const bool free = m_clipMutex.try_lock();
        if (free) m_clipMutex.unlock();
        std::lock_guard<std::mutex> guard(m_log.lock);
        m_log.order.push_back(m_name);
        m_log.threads.push_back(std::this_thread::get_id());
        m_log.mutexFree = m_log.mutexFree || free;
        return true;
    }

private:
    std::string m_name;
    BufferLog& m_log;
    std::mutex& m_clipMutex;
};

} // namespace

TEST(ApplicationPlugins, MissingPluginsLeaveTheirFeaturesOutAndOnlyLog) {
    quilltest::TempDir dir("quill-no-plugins");
    for (const bool movies : {true, false}) {
        SCOPED_TRACE(movies);
        OutCapture log;
        ApplicationPlugins plugins(dir.path(), movies);
        // After the clip worker's pool, in the order opened: the movie
        // plug-in (looked for only by the storyboard product), the script
        // plug-in with its interpreter asked for at once, the two
        // exporters; nothing else.
        const auto path = [&](const char* name) { return dir.path() + "/" + name + ".so"; };
        const std::string python = path("QuillPluginPython");
        EXPECT_EQ(log.text(), "ThreadPool( 1 )\n" +
                                  (movies ? "Can't open and load " + path("QuillPluginLibAV") + "\n" : std::string()) +
                                  "Can't open and load " + python + "\nCan't close " + python +
                                  "\nCan't find allocator or deleter symbol in " + python + "\nCan't open and load " +
                                  path("QuillPluginAlembic") + "\nCan't open and load " + path("QuillPluginUSD") +
                                  "\n");
        // No clip media, without a line of its own.
        const std::string before = log.text();
        EXPECT_EQ(plugins.createClipData("/clips/a.wav"), nullptr);
        EXPECT_EQ(log.text(), before);
        EXPECT_EQ(plugins.interpreter(), nullptr);
        EXPECT_EQ(plugins.createAlembicExport(), nullptr);
        EXPECT_EQ(plugins.createUSDExport(), nullptr);
    }
}

TEST(ApplicationPlugins, PresentPluginsMakeClipMediaAndExportersOnDemand) {
    quilltest::TempDir dir("quill-plugins");
    copyPlugin(dir.path(), "QuillPluginLibAV");
    copyPlugin(dir.path(), "QuillPluginAlembic");
    OutCapture log;
    ApplicationPlugins plugins(dir.path(), true);
    std::shared_ptr<ClipDataBase> clip = plugins.createClipData("/clips/a b.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->filePath(), "/clips/a b.wav");
    EXPECT_NE(plugins.createClipData("/clips/c.wav"), clip);
    EXPECT_NE(plugins.createAlembicExport(), nullptr);
    // USD is still missing: only its own feature goes.
    EXPECT_EQ(plugins.createUSDExport(), nullptr);
    EXPECT_FALSE(log.has("QuillPluginLibAV.so")) << log.text();
    EXPECT_TRUE(log.has("Can't open and load " + dir.path() + "/QuillPluginUSD.so")) << log.text();

    // The image product never opens the movie plug-in, even when present.
    ApplicationPlugins images(dir.path(), false);
    EXPECT_EQ(images.createClipData("/clips/a.wav"), nullptr);

    // Buffering through the plug-in's own media.
    auto mutex = std::make_shared<std::mutex>();
    plugins.bufferClipData(clip, mutex);
    plugins.waitForClipBuffering();
    EXPECT_TRUE(clip->isLoaded());
}

TEST(ApplicationPlugins, ClipBufferingRunsInQueueOrderOnOneWorkerUnderTheClipMutex) {
    quilltest::TempDir dir("quill-clip-buffer");
    OutCapture quiet;
    ApplicationPlugins plugins(dir.path(), false);
    auto clipMutex = std::make_shared<std::mutex>();
    BufferLog log;
    const std::vector<std::string> names{"first", "second", "third", "fourth"};
    for (const std::string& name : names)
        plugins.bufferClipData(std::make_shared<RecordingClip>(name, log, *clipMutex), clipMutex);
    // Nothing to buffer is no job.
    plugins.bufferClipData(nullptr, clipMutex);
    plugins.waitForClipBuffering();
    EXPECT_EQ(log.order, names);
    ASSERT_EQ(log.threads.size(), names.size());
    for (const std::thread::id& id : log.threads) {
        EXPECT_EQ(id, log.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_FALSE(log.mutexFree) << "each job holds the clip mutex";
}

TEST(ApplicationResources, AddsTheFontsOfTheResourcesFolderAndSkipsBrokenOnes) {
    quilltest::TempDir dir("quill-fonts");
    std::filesystem::create_directories(dir.path() + "/Fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               dir.path() + "/Fonts/Board Sans.ttf");
    std::ofstream(dir.path() + "/Fonts/Broken.otf") << "not a font";
    std::ofstream(dir.path() + "/Fonts/readme.txt") << "fonts for the program";
    const QString folder = QString::fromStdString(dir.path());
    const QList<int> added = ApplicationResources::addResourceFonts(folder);
    EXPECT_EQ(added.size(), 1);
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    // No folder, no fonts, no failure.
    EXPECT_TRUE(ApplicationResources::addResourceFonts(folder + "/nowhere").isEmpty());
    // The bold face would stand in for the regular one in later tests.
    for (int id : added) QFontDatabase::removeApplicationFont(id);
}

// The theme's families that are not installed are drawn with an installed
// face of their metrics, never the wider default that cuts texts sized for
// them; an installed family is left alone.
TEST(ApplicationResources, MissingThemeFontsTakeAMetricCompatibleFace) {
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains("Liberation Sans")) GTEST_SKIP() << "no metric-compatible face installed";
    const QStringList substituted = ApplicationResources::substituteMissingFonts();
    for (const char* family : {"Heebo", "Lato", "Arial"}) {
        SCOPED_TRACE(family);
        if (installed.contains(family, Qt::CaseInsensitive)) {
            EXPECT_FALSE(substituted.contains(family));
            continue;
        }
        QFont font(family);
        font.setPixelSize(12);
        const QString drawn = QFontInfo(font).family();
        EXPECT_NE(drawn, "DejaVu Sans");
        const bool roboto = std::string(family) == "Heebo" && installed.contains("Roboto");
        QFont stand(roboto ? "Roboto" : "Liberation Sans");
        stand.setPixelSize(12);
        EXPECT_EQ(QFontMetrics(font).horizontalAdvance("Stage Object Attributes"),
                  QFontMetrics(stand).horizontalAdvance("Stage Object Attributes"));
    }
    // Called again it finds nothing more to do.
    EXPECT_TRUE(ApplicationResources::substituteMissingFonts().isEmpty());
    for (const QString& family : substituted) QFont::removeSubstitutions(family);
}

TEST(ApplicationResources, WindowIconSizesFollowThePrimaryScreen) {
    const struct {
        double ratio;
        QList<QSize> sizes;
    } cases[] = {
        {1.0, {QSize(256, 256), QSize(128, 128), QSize(16, 16)}},
        {2.0, {QSize(256, 256), QSize(128, 128), QSize(32, 32)}},
        {0.0, {QSize(256, 256), QSize(128, 128), QSize(16, 16)}},
    };
    for (const auto& c : cases) {
        const QIcon icon = ApplicationResources::windowIcon(c.ratio);
        QList<QSize> sizes = icon.availableSizes();
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() > b.width(); });
        EXPECT_EQ(sizes, c.sizes) << c.ratio;
        // The drawn icon: the dark tile, opaque in the middle.
        const QImage big = icon.pixmap(QSize(256, 256)).toImage();
        EXPECT_EQ(qAlpha(big.pixel(20, 128)), 255);
        EXPECT_EQ(QColor(big.pixel(20, 128)), QColor("#23324a"));
        EXPECT_EQ(qAlpha(big.pixel(1, 1)), 0) << "rounded corners";
    }
}

TEST(ApplicationResources, SmallTitlePictureByScreenRatio) {
    using ApplicationResources::SmallTitle;
    const QString story = "/res/Pixmaps-Qt/dialogs/";
    const QString paint = "/res/PixmapsPaint-Qt/dialogs/";
    const struct {
        bool image;
        double ratio;
        SmallTitle title;
    } cases[] = {
        {false, 1.0, {story + "SmallTitle.png", 0}},        {false, 1.25, {story + "SmallTitle@1_25x.png", 1.25}},
        {false, 1.5, {story + "SmallTitle@1_5x.png", 1.5}}, {false, 1.75, {story + "SmallTitle@2x.png", 2.0}},
        {false, 2.0, {story + "SmallTitle@2x.png", 2.0}},   {true, 1.25, {paint + "SmallTitle@1_25x.png", 1.25}},
        {true, 1.0, {paint + "SmallTitle.png", 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationResources::smallTitle("/res", c.image, c.ratio), c.title) << c.image << " " << c.ratio;
    EXPECT_EQ(ApplicationResources::devicePixelRatio(nullptr), 1.0);
}

// The label gets the picture of its own screen's ratio, from the product's
// folder; a missing picture leaves it empty rather than failing.
TEST(ApplicationResources, SmallTitlePixmapLandsOnTheLabelForItsScreen) {
    quilltest::TempDir dir("quill-small-title");
    for (const char* folder : {"/Pixmaps-Qt/dialogs", "/PixmapsPaint-Qt/dialogs"})
        std::filesystem::create_directories(dir.path() + folder);
    const QString root = QString::fromStdString(dir.path());
    QImage story(40, 12, QImage::Format_RGB32);
    story.fill(Qt::red);
    ASSERT_TRUE(story.save(root + "/Pixmaps-Qt/dialogs/SmallTitle.png"));
    QImage paint(30, 10, QImage::Format_RGB32);
    paint.fill(Qt::blue);
    ASSERT_TRUE(paint.save(root + "/PixmapsPaint-Qt/dialogs/SmallTitle.png"));

    QLabel label;
    label.move(10, 10);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, 60000));
    const double ratio = ApplicationResources::devicePixelRatio(&label);
    EXPECT_EQ(ratio, label.screen()->devicePixelRatio());
    // The test display runs at ratio 1: the plain picture, no ratio mark.
    ASSERT_EQ(ratio, 1.0);
    const struct {
        bool image;
        QSize size;
        QColor colour;
    } cases[] = {{false, QSize(40, 12), Qt::red}, {true, QSize(30, 10), Qt::blue}};
    for (const auto& c : cases) {
        ApplicationResources::setSmallTitlePixmap(&label, root, c.image);
        const QPixmap shown = label.pixmap();
        EXPECT_EQ(shown.size(), c.size) << c.image;
        EXPECT_EQ(shown.devicePixelRatio(), 1.0) << c.image;
        EXPECT_EQ(QColor(shown.toImage().pixel(5, 5)), c.colour) << c.image;
    }
    ApplicationResources::setSmallTitlePixmap(&label, root + "/nowhere", false);
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST(KeyPressEventFilter, SpaceIsDownFromItsPressUntilAnyReleaseOrOtherKey) {
    bool down = false;
    QKeyPressEventFilter filter([&](bool d) { down = d; });
    QWidget widget;
    widget.installEventFilter(&filter);
    auto send = [&](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    };
    const struct {
        QEvent::Type type;
        int key;
        bool down;
    } steps[] = {
        {QEvent::KeyPress, Qt::Key_Space, true},  {QEvent::KeyPress, Qt::Key_A, false},
        {QEvent::KeyPress, Qt::Key_Space, true},  {QEvent::KeyRelease, Qt::Key_A, false},
        {QEvent::KeyPress, Qt::Key_Space, true},  {QEvent::KeyRelease, Qt::Key_Space, false},
        {QEvent::KeyPress, Qt::Key_Shift, false},
    };
    for (const auto& s : steps) {
        send(s.type, s.key);
        EXPECT_EQ(down, s.down) << s.type << " " << s.key;
    }
}
