/*
 * Feeds hand-made driver strings to the version, vendor and adapter rules, then to the start-up
 * check that combines them. The rule tests need no fixture. The check tests share a settings file
 * and a fake presenter, and read the outcome from four places: the return value, the vendor code
 * written through the first argument, the boxes recorded in shown and the captured log line. The
 * last test takes its strings from a real context instead.
 */
#include "OpenGLDriverCheck.h"
#include "PreferencesTestSupport.h"
#include "ServicesTestSupport.h"
#include <QSettings>

namespace {

// The braces fill OpenGLDriverStrings by position, and the parameters stand in a different order
// from the fields. Four of the fields are strings, so swapping two of them in the struct would
// still compile and mix up the values here.
OpenGLDriverStrings driver(const std::string& version, const std::string& glsl,
                           const std::string& renderer = "Test Renderer", const std::string& vendor = "Test Vendor") {
    return {true, renderer, vendor, version, glsl};
}

class OpenGLDriverCheckTest : public ::testing::Test {
protected:
    // Must stay above m_store, whose initialiser asks it for the file path. On destruction
    // QSettings writes its pending changes, while this object still exists.
    SettingsFolder m_folder;
    QSettings m_store{m_folder.file("gl"), QSettings::IniFormat};
    FakePresenter m_presenter;
};

} // namespace

TEST(OpenGLDriverRules, VersionNumberIsTheFirstFourCharacters) {
    struct Row {
        std::string text;
        // The number read from the first four characters: "4.6." gives 4.6, "1.50" gives 1.5 and
        // "10.25" is cut to "10.2". Text that does not begin with a number, such as "Open", gives
        // 0, which is below any minimum.
        double number;
    } rows[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 4.5},
        {"4.6.0 NVIDIA 535.54", 4.6},
        {"3.2.0", 3.2},
        {"3.3", 3.3},
        {"1.50 NVIDIA via Cg compiler", 1.5},
        {"4.50", 4.5},
        {"10.25", 10.2},
        {"", 0.0},
        {"OpenGL ES 3.2 Mesa", 0.0},
    };
    // The comparison is tight enough to reject a result that went through float: 3.3f widened to
    // double is about 3.29999995, which would also fall short of a minimum of 3.3.
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(openGLVersionNumber(row.text), row.number) << row.text;
}

TEST(OpenGLDriverRules, VendorCodeLetsTheLaterSearchWin) {
    struct Row {
        std::string vendor;
        // 5 means no name was found. Ignoring case would change more than the last row:
        // "Corporation" contains "ati", so a search for ATI would then turn the second row from 1
        // into 3.
        int code;
    } rows[] = {
        {"Intel", 0},
        {"NVIDIA Corporation", 1},
        {"ATI Technologies Inc.", 3},
        {"AMD", 3},
        {"Mesa", 5},
        {"", 5},
        // Intel is searched last.
        {"NVIDIA and Intel", 0},
        {"NVIDIA and AMD", 3},
        // The searches are case-sensitive.
        {"nvidia", 5},
    };
    for (const Row& row : rows) EXPECT_EQ(graphicsVendorCode(row.vendor), row.code) << row.vendor;
}

TEST(OpenGLDriverRules, SoftwareRasterisersAreNoAdapters) {
    EXPECT_TRUE(graphicsAdapters(driver("4.5", "4.50", "llvmpipe (LLVM 15.0.6, 256 bits)")).empty());
    EXPECT_TRUE(graphicsAdapters(driver("3.3", "3.30", "softpipe")).empty());
    // Default strings have no renderer, so there is no adapter to name.
    EXPECT_TRUE(graphicsAdapters(OpenGLDriverStrings{}).empty());
    const auto adapters = graphicsAdapters(driver("4.6", "4.60", "NVIDIA GeForce RTX 3080/PCIe/SSE2"));
    // The renderer text becomes the adapter's name unchanged, bus suffix included.
    EXPECT_EQ(adapters, std::vector<std::string>{"NVIDIA GeForce RTX 3080/PCIe/SSE2"});

    // The flags are independent of one another, unlike the vendor code, where one match replaces
    // another.
    const GraphicsAdapterFlags flags = graphicsAdapterFlags({"Intel(R) UHD Graphics 620", "Radeon by ATI"});
    EXPECT_TRUE(flags.intel);
    EXPECT_FALSE(flags.nvidia);
    EXPECT_TRUE(flags.amd);
}

TEST_F(OpenGLDriverCheckTest, TooOldVersionsShowTheErrorWithBothNumbers) {
    struct Row {
        OpenGLDriverStrings strings;
        bool usable;
        // The tail of the error text. With OpenGL 3.2 the GLSL number is given as 0 although the
        // driver reports 1.50; once OpenGL reaches 3.3, the same "1.50" is shown as 1.5. An empty
        // GLSL text counts as 0 and is too old.
        QString shown;
    } rows[] = {
        {driver("3.2.0 Mesa", "1.50"), false, "OpenGL: 3.2, GLSL: 0"},
        {driver("3.3", "1.50"), false, "OpenGL: 3.3, GLSL: 1.5"},
        {driver("3.3", ""), false, "OpenGL: 3.3, GLSL: 0"},
        {driver("4.5 (Core Profile) Mesa", "4.50"), true, ""},
    };
    for (const Row& row : rows) {
        // The presenter is shared by the rows, so boxes from the row before must go first.
        m_presenter.shown.clear();
        // 4 is not the expected result, so finding 5 afterwards proves the check wrote the code,
        // even when it returns false.
        int vendor = 4;
        EXPECT_EQ(checkOpenGLDriver(vendor, row.strings, {}, m_store, m_presenter), row.usable);
        EXPECT_EQ(vendor, 5);
        if (row.usable) {
            EXPECT_TRUE(m_presenter.shown.empty());
            continue;
        }
        // Stops the test here if no box was shown, because the next line reads element 0.
        ASSERT_EQ(m_presenter.shown.size(), 1u);
        const MessageNotice& box = m_presenter.shown[0];
        EXPECT_EQ(box.icon, MessageNotice::Icon::Critical);
        EXPECT_EQ(box.title, "Quillmere: Error");
        EXPECT_TRUE(box.text.startsWith("Non Valid OpenGL Driver Version found.\n\n"));
        EXPECT_TRUE(
            box.text.endsWith("Required Minimum Versions:\nOpenGL: 3.3, GLSL: 3.3\n\nProvided Versions:\n" + row.shown))
            << box.text.toStdString();
    }
}

TEST_F(OpenGLDriverCheckTest, NoRendererMeansNoDriverAndVendorFive) {
    OutCapture log;
    int vendor = 1;
    OpenGLDriverStrings none;
    // Both this text and the starting value of vendor would lead to 1. The expected 5 shows that a
    // missing renderer overrides the vendor text.
    none.vendor = "NVIDIA";
    EXPECT_FALSE(checkOpenGLDriver(vendor, none, {}, m_store, m_presenter));
    EXPECT_EQ(vendor, 5);
    ASSERT_EQ(m_presenter.shown.size(), 1u);
    EXPECT_EQ(m_presenter.shown[0].text, noOpenGLDriverText());
    EXPECT_TRUE(m_presenter.shown[0].text.startsWith("No Valid OpenGL Driver found.\n\n"));
    // The three digits come from the adapter list, which is empty here, and not from the vendor
    // text. The line is logged although the check fails.
    EXPECT_EQ(log.text(), "DirectX GPU Detect: Intel/Nvidia/AMD - 0/0/0\n");
}

TEST_F(OpenGLDriverCheckTest, TwoAdaptersShowTheNoticeUntilDismissedForThisRenderer) {
    const std::vector<std::string> adapters = {"Intel(R) UHD Graphics 630", "NVIDIA GeForce GTX 1650"};
    OpenGLDriverStrings nvidia =
        driver("4.6.0 NVIDIA", "4.60 NVIDIA", "NVIDIA GeForce GTX 1650/PCIe/SSE2", "NVIDIA Corporation");
    // Each call plays one program start. Only m_store carries anything from one call to the next;
    // keepHidden is the state of the check box when the notice is closed.
    auto run = [&](const OpenGLDriverStrings& strings, bool keepHidden) {
        m_presenter.shown.clear();
        m_presenter.answer = {true, keepHidden};
        int vendor = 5;
        OutCapture log;
        EXPECT_TRUE(checkOpenGLDriver(vendor, strings, adapters, m_store, m_presenter));
        EXPECT_EQ(log.text(), "DirectX GPU Detect: Intel/Nvidia/AMD - 1/1/0\n");
        return std::make_pair(vendor, m_presenter.shown.size());
    };

    // Rendering on NVIDIA beside an Intel adapter gives code 2.
    EXPECT_EQ(run(nvidia, true), std::make_pair(2, size_t(1)));
    // A reference into shown, which the next run() clears, so it must not be used after that call.
    const MessageNotice& notice = m_presenter.shown[0];
    EXPECT_EQ(notice.title, "Quillmere: Multiple Graphics Processors Detected.");
    EXPECT_EQ(notice.checkBoxText, "Do not show again until change.");
    EXPECT_TRUE(notice.checked);
    EXPECT_TRUE(notice.text.contains(" *  Intel(R) UHD Graphics 630\n *  NVIDIA GeForce GTX 1650\n\n"));
    EXPECT_TRUE(
        notice.text.endsWith("Current Active Graphics Processor:\n\n *  NVIDIA GeForce GTX 1650/PCIe/SSE2\n\n"));
    // The whole renderer string is remembered, not the adapter list. Later starts are compared
    // with this text.
    EXPECT_EQ(m_store.value("UI/DontShowDialog/previousGPU").toString(), "NVIDIA GeForce GTX 1650/PCIe/SSE2");

    // Hidden while the renderer stays; a driver update shows it again.
    EXPECT_EQ(run(nvidia, true).second, 0u);
    // The adapters stay the same and only the renderer text grows, which is enough to differ from
    // the stored value.
    OpenGLDriverStrings updated = nvidia;
    updated.renderer += " (new driver)";
    EXPECT_EQ(run(updated, false).second, 1u);
    // Closed with the box unchecked: shown at the next start too.
    EXPECT_EQ(run(updated, true).second, 1u);
    // The run before closed the notice with the box checked, so the longer text is now the stored
    // one.
    EXPECT_EQ(run(updated, true).second, 0u);

    // Rendering on the Intel adapter gives code 0.
    OpenGLDriverStrings intel = driver("4.6", "4.60", "Mesa Intel(R) UHD Graphics 630 (CFL GT2)", "Intel");
    // Both adapters are still in the list, so code 2 depends on which one renders and not merely
    // on the pair being present.
    EXPECT_EQ(run(intel, true).first, 0);
}

TEST_F(OpenGLDriverCheckTest, NoticeAndLogLineComeEvenWhenTheDriverIsTooOld) {
    m_presenter.answer = {true, true};
    int vendor = 5;
    OutCapture log;
    EXPECT_FALSE(checkOpenGLDriver(vendor, driver("3.0", "1.30", "NVIDIA old", "NVIDIA Corporation"),
                                   {"NVIDIA old", "AMD Radeon"}, m_store, m_presenter));
    // The two boxes come in a fixed order, the version error first and the adapter notice second.
    ASSERT_EQ(m_presenter.shown.size(), 2u);
    EXPECT_EQ(m_presenter.shown[0].icon, MessageNotice::Icon::Critical);
    EXPECT_EQ(m_presenter.shown[1].checkBoxText, "Do not show again until change.");
    // Stays 1 rather than 2, because the second adapter is not an Intel one.
    EXPECT_EQ(vendor, 1);
    EXPECT_EQ(log.text(), "DirectX GPU Detect: Intel/Nvidia/AMD - 0/1/1\n");
}

// Mesa's software OpenGL under Xvfb offers 4.5 core.
TEST_F(OpenGLDriverCheckTest, MesaPassesTheRealCheck) {
    const OpenGLDriverStrings strings = readOpenGLDriverStrings();
    ASSERT_TRUE(strings.hasRenderer) << "no OpenGL 3.3 core context";
    EXPECT_FALSE(strings.renderer.empty());
    EXPECT_GE(openGLVersionNumber(strings.version), 3.3) << strings.version;
    EXPECT_GE(openGLVersionNumber(strings.glslVersion), 3.3) << strings.glslVersion;
    int vendor = 4;
    OutCapture log;
    EXPECT_TRUE(checkOpenGLDriver(vendor, strings, graphicsAdapters(strings), m_store, m_presenter));
    // A software renderer yields an empty adapter list, so the notice about several processors has
    // no cause to appear.
    EXPECT_TRUE(m_presenter.shown.empty());
    EXPECT_EQ(vendor, graphicsVendorCode(strings.vendor));
    // The digits are left out of the comparison because they depend on the machine running the
    // test.
    EXPECT_TRUE(log.has("DirectX GPU Detect: Intel/Nvidia/AMD - ")) << log.text();
}
