// The application palette changes only the colour of links: windows the
// workspace's style sheet does not reach keep the system's look.
#include "FakeFileAccessUtils.h"
#include "ScriptedWorkspaceBoxes.h"
#include "ServicesTestSupport.h"
#include "TestProject.h"
#include "UI/Dialogs/QExportDialog.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// The colour most pixels of the picture have: a window's background.
QColor commonest(const QImage& picture) {
    // Format_RGB32 gives every pixel the same opaque alpha byte, so the map counts pixels by
    // colour alone.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    // Starting below zero lets the first entry win. The map runs in ascending order and the
    // comparison is strict, so a tie keeps the lowest value; an empty picture yields black.
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) best = rgb, most = n;
    return QColor(best);
}

class WorkspacePaletteLook : public testing::Test {
protected:
    // The initialiser copies the palette before applyLinkColours changes it. That copy is both the
    // expected look in the test and what the destructor puts back.
    WorkspacePaletteLook() : saved(QApplication::palette()) {
        QSettings().remove("UI/Export");
        applyLinkColours(*qApp);
        project.addPanel("Open");
        project.save();
    }
    // The palette belongs to the whole application, so without this the changed links would reach
    // later tests in the same process.
    ~WorkspacePaletteLook() override { QApplication::setPalette(saved); }

    QPalette saved;
    TestProject project;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    ScriptedBoxes boxes;
    FakePresenter notices;
};

} // namespace

TEST_F(WorkspacePaletteLook, OnlyLinksTakeTheLightBlueAndAMessageBoxKeepsTheSystemsLook) {
    const QColor blue("#CDE6FF");
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(group, QPalette::Link), blue);
        EXPECT_EQ(p.color(group, QPalette::LinkVisited), blue);
        // These roles must equal the palette copied before the change, in each of the three
        // groups.
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
                          QPalette::ButtonText, QPalette::Highlight, QPalette::ToolTipBase})
            EXPECT_EQ(p.color(group, role), saved.color(group, role)) << int(group) << " " << int(role);
    }
    // As the workspace presents it: no parent, the application's style and
    // an empty style sheet.
    QMessageBox box(QMessageBox::Warning, "Quillmere: Save", "The project folder no longer exists.",
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setStyle(QApplication::style());
    box.setStyleSheet(QString());
    box.show();
    // The wait ends once the window is exposed; 60000 ms is only the limit. A timeout ends the
    // test before the picture is compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, 60000));
    // Text, icon and buttons cover fewer pixels than the background, so the commonest colour is
    // the window's.
    EXPECT_EQ(commonest(box.grab().toImage()), saved.color(QPalette::Active, QPalette::Window));
}
