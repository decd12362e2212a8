// Every top-level window shares the workspace's dark look, also those its
// style sheet does not reach: message boxes, the dialogs shown with an empty
// style sheet, and the main window's menu bar and menus.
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
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) best = rgb, most = n;
    return QColor(best);
}

class WorkspacePaletteLook : public testing::Test {
protected:
    WorkspacePaletteLook() : saved(QApplication::palette()) {
        QSettings().remove("UI/Export");
        applyWorkspacePalette(*qApp);
        project.addPanel("Open");
        project.save();
    }
    ~WorkspacePaletteLook() override { QApplication::setPalette(saved); }

    QPalette saved;
    TestProject project;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    ScriptedBoxes boxes;
    FakePresenter notices;
};

} // namespace

TEST_F(WorkspacePaletteLook, MessageBoxesDialogsAndTheMenuBarAreDarkWithLightText) {
    QWorkspaceWindow main;
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Open Project...");
    file->addAction("&Save");
    bar->addMenu("&Edit");
    main.setMenuBar(bar);
    main.setCentralWidget(new QWidget);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 60000));

    // As the workspace presents them: no parent, the application's style
    // and an empty style sheet.
    QMessageBox box(QMessageBox::Warning, "Quillmere: Save", "The project folder no longer exists.",
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setStyle(QApplication::style());
    box.setStyleSheet(QString());
    QExportDialog exporting(&main, &project.project(), files, &boxes);
    exporting.setStyle(QApplication::style());
    exporting.setStyleSheet(QString());
    QApplicationPreferences preferences;
    QPreferencesDialog preferring(nullptr, &preferences, nullptr, &notices);
    preferring.setStyleSheet(QString());

    const struct Case {
        const char* what;
        QWidget* widget;
    } cases[] = {
        {"a message box", &box}, {"the Export dialog", &exporting}, {"the Preferences dialog", &preferring},
        {"the menu bar", bar},   {"a menu of the bar", file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.widget->isWindow()) {
            c.widget->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.widget, 60000));
        }
        const QColor background = commonest(c.widget->grab().toImage());
        EXPECT_LT(background.lightness(), 90) << background.name().toStdString();
        const QColor text = c.widget->palette().color(c.widget->foregroundRole());
        EXPECT_GT(text.lightness() - background.lightness(), 100) << text.name().toStdString();
        if (c.widget->isWindow()) c.widget->hide();
    }
}
