// The layout audit over the program's dialogs, each page of the wizards
// included, on the screens a person has: every text whole, nothing lying
// over anything else, every window inside the screen.
#include "FakeFileAccessUtils.h"
#include "MenuTestSupport.h"
#include "ScriptedWorkspaceBoxes.h"
#include "ServicesTestSupport.h"
#include "TestProject.h"
#include "UI/ApplicationResources.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Dialogs/QAboutDialog.h"
#include "UI/Dialogs/QExportDialog.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Dialogs/QQuickStartWizardVarnelDialog.h"
#include "UI/Dialogs/QWelcomeWizardDialog.h"
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/LayoutAudit.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QList<QRect> screenSizes = {QRect(0, 0, 1366, 768), QRect(0, 0, 1600, 900)};

class DialogLayoutAudit : public testing::Test {
protected:
    DialogLayoutAudit() : saved(QApplication::palette()) {
        QSettings().remove("UI/Export");
        applyWorkspacePalette(*qApp);
        // The fonts as the program draws them.
        substituted = ApplicationResources::substituteMissingFonts();
        project.addPanel("Open");
        project.save();
    }
    ~DialogLayoutAudit() override {
        QApplication::setPalette(saved);
        for (const QString& family : substituted) QFont::removeSubstitutions(family);
    }

    // The dialog's findings on each screen size, "size: line" each.
    std::vector<std::string> findings(QWidget& dialog) {
        dialog.move(0, 0);
        if (!dialog.isVisible()) dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        QTest::qWait(20);
        std::vector<std::string> out;
        for (const QRect& screen : screenSizes)
            for (const auto& finding : LayoutAudit::audit({&dialog}, {screen}))
                out.push_back(QString("%1x%2: %3")
                                  .arg(screen.width())
                                  .arg(screen.height())
                                  .arg(LayoutAudit::describe(finding))
                                  .toStdString());
        return out;
    }

    QPalette saved;
    QStringList substituted;
    TestProject project;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    ScriptedBoxes boxes;
    FakePresenter notices;
};

} // namespace

TEST_F(DialogLayoutAudit, EveryDialogIsWholeAndReadable) {
    menutest::MenuWorkspace menus;
    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
    QSettings settings;
    spaces.load(settings);
    menus.workspace->setWorkspaces(&spaces);

    const struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"About", []() -> std::unique_ptr<QWidget> { return std::make_unique<QAboutDialog>(nullptr); }},
        {"Manage Workspaces",
         [&]() -> std::unique_ptr<QWidget> {
             return std::make_unique<QWorkspaceManagerDialog>(nullptr, &spaces, menus.workspace, &notices);
         }},
        {"Preferences",
         [&]() -> std::unique_ptr<QWidget> {
             static QApplicationPreferences preferences;
             return std::make_unique<QPreferencesDialog>(nullptr, &preferences, nullptr, &notices);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> dialog = c.make();
        EXPECT_EQ(findings(*dialog), std::vector<std::string>());
        if (auto* tabs = dialog->findChild<QTabWidget*>())
            for (int i = 1; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                tabs->setCurrentIndex(i);
                EXPECT_EQ(findings(*dialog), std::vector<std::string>());
            }
    }
}

TEST_F(DialogLayoutAudit, EveryExportTabFitsTheDialog) {
    QExportDialog dialog(nullptr, &project.project(), files, &boxes);
    dialog.setStyleSheet(QString());
    EXPECT_EQ(findings(dialog), std::vector<std::string>());
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        tabs->setCurrentIndex(i);
        EXPECT_EQ(findings(dialog), std::vector<std::string>());
        // A page wider than the dialog is cut at its edge.
        EXPECT_LE(tabs->widget(i)->minimumSizeHint().width(), tabs->width());
    }
}

TEST_F(DialogLayoutAudit, EveryWizardPageIsWholeAndReadable) {
    QWelcomeWizardDialog welcome(nullptr);
    QQuickStartWizardVarnelDialog hints(nullptr, "UI/quickStartHintsViewed-audit");
    for (QDialog* wizard : std::initializer_list<QDialog*>{&welcome, &hints}) {
        auto* pages = wizard->findChild<QStackedWidget*>("stackedWidget");
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            SCOPED_TRACE(wizard->objectName().toStdString() + " page " + std::to_string(page + 1));
            pages->setCurrentIndex(page);
            EXPECT_EQ(findings(*wizard), std::vector<std::string>());
        }
        wizard->hide();
    }
}
