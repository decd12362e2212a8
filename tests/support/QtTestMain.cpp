// main() of the Qt test executables: one QApplication for all tests, settings
// and standard paths kept away from the person's own.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    // Not the build tree's example project: a test that wants one names its own.
    qputenv("QUILL_EXAMPLES", "/nonexistent/quill-examples");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QuillmereTests");
    QApplication::setApplicationName("Quillmere");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
