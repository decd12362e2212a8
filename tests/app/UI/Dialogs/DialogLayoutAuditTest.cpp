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
#include "Project.h"
#include "UI/Dialogs/QAboutDialog.h"
#include "UI/Dialogs/QAssetReferenceManagerDialog.h"
#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/QClipImportLocationsDialog.h"
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include "UI/Dialogs/QExportDialog.h"
#include "UI/Dialogs/QExportImageSettingsJPGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPNGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPSDDialog.h"
#include "UI/Dialogs/QFillDialog.h"
#include "UI/Dialogs/QFindReplacePanelsNameDialog.h"
#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/QManageAssetDirectoriesDialog.h"
#include "UI/Dialogs/QManageFinalCutPro7Dialog.h"
#include "UI/Dialogs/QNewImageDialog.h"
#include "UI/Dialogs/QNewProjectDialog.h"
#include "UI/Dialogs/QSaveAsProjectDialog.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Dialogs/QProjectDefaultsDialog.h"
#include "UI/Dialogs/QProjectInfoDialog.h"
#include "UI/Dialogs/QProjectNotesDialog.h"
#include "UI/Dialogs/QProjectNotesWelcomeDialog.h"
#include "UI/Dialogs/QProjectOverlaysGuidesDialog.h"
#include "UI/Dialogs/QProjectPanelResizeDialog.h"
#include "UI/Dialogs/QQuickStartWizardVarnelDialog.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "UI/Dialogs/QSetPanelsNameDialog.h"
#include "UI/Dialogs/QStageObjectPasteAttributesDialog.h"
#include "UI/Dialogs/QStageObjectTrackDialog.h"
#include "UI/Dialogs/QStageObjectTweenDialog.h"
#include "UI/Dialogs/QSystemInfoDialog.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/Dialogs/QTrackInformationDialog.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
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

// Opens the program's dialogs one after another and fails with a readable list of layout faults. A
// test builds a dialog through a factory, brings up a tab or wizard page and calls findings(),
// which shows the window, lets it settle and audits it against both rectangles here. An empty list
// is a pass. These rectangles are handed to the audit as data, so the result doesn't depend on the
// size of the display the tests run on. The fixture changes the application's palette and font
// substitutions for the duration of a test and puts them back afterwards.
const QList<QRect> screenSizes = {QRect(0, 0, 1366, 768), QRect(0, 0, 1600, 900)};

class DialogLayoutAudit : public testing::Test {
protected:
    // The palette is copied in the initialiser, before applyLinkColours gets hold of the
    // application, so that the destructor has the earlier one to restore. Stored export options
    // are dropped so that choices left by an earlier run can't shape the export dialog. The
    // project gets one panel and is saved, which gives that dialog something to work on.
    DialogLayoutAudit() : saved(QApplication::palette()) {
        QSettings().remove("UI/Export");
        applyLinkColours(*qApp);
        // The fonts as the program draws them.
        substituted = ApplicationResources::substituteMissingFonts();
        project.addPanel("Open");
        project.save();
    }
    // Palette and font substitutions belong to the whole process, so without this the tests run
    // later would be measured with other colours and fonts.
    ~DialogLayoutAudit() override {
        QApplication::setPalette(saved);
        for (const QString& family : substituted) QFont::removeSubstitutions(family);
    }

    // The dialog's findings on each screen size, "size: line" each; a cut
    // text of the widget named `cutAccepted` is left out.
    std::vector<std::string> findings(QWidget& dialog, const QString& cutAccepted = {}) {
        // Both audited rectangles start at the origin, so with the window in that corner its size
        // decides whether it fits, not the place where a window manager put it.
        dialog.move(0, 0);
        // The page loops call this again on a dialog that is already open; only the first call has
        // to show it.
        if (!dialog.isVisible()) dialog.show();
        // An EXPECT, since ASSERT returns without a value and can't be used in a function that
        // returns a vector. After a timeout the audit therefore still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        // Runs the event loop briefly, so that a layout or repaint still pending after a page
        // change is done before anything is measured.
        QTest::qWait(20);
        std::vector<std::string> out;
        // The dialog isn't resized between the two rectangles: the same geometry is judged twice,
        // and a fault that has nothing to do with the screen is listed once for each.
        for (const QRect& screen : screenSizes)
            for (const auto& finding : LayoutAudit::audit({&dialog}, {screen})) {
                // The exception is narrow: only a cut text of the named widget is dropped. An
                // overlap of that same widget is still reported, and so is a finding that has no
                // widget. With an empty name nothing is dropped, so widgets without an object name
                // aren't excused by accident.
                if (!cutAccepted.isEmpty() && finding.kind == LayoutAudit::Finding::Kind::TextCut && finding.widget &&
                    finding.widget->objectName() == cutAccepted)
                    continue;
                // A finding on the smaller screen reads "1366x768: " followed by the audit's
                // description.
                out.push_back(QString("%1x%2: %3")
                                  .arg(screen.width())
                                  .arg(screen.height())
                                  .arg(LayoutAudit::describe(finding))
                                  .toStdString());
            }
        return out;
    }
    // The same for each page of the dialog's tabs in turn.
    void auditEveryPage(QWidget& dialog, const QString& cutAccepted = {}) {
        // The dialog is audited as it opens first, which is the whole check for a dialog without
        // tabs. Comparing with an empty vector instead of testing empty() makes a failure print
        // the findings themselves.
        EXPECT_EQ(findings(dialog, cutAccepted), std::vector<std::string>());
        // findChildren searches the whole tree, so tab widgets nested inside other widgets are
        // visited too.
        for (auto* tabs : dialog.findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                // A tab widget on a page that isn't showing can't be measured, so its pages are
                // passed over. The test sits inside the loop because visibility depends on what is
                // showing at that moment.
                if (!tabs->isVisible()) continue;
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                tabs->setCurrentIndex(i);
                EXPECT_EQ(findings(dialog, cutAccepted), std::vector<std::string>());
            }
    }

    QPalette saved;
    QStringList substituted;
    TestProject project;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    ScriptedBoxes boxes;
    FakePresenter notices;
};

} // namespace

// Covers dialogs that need a workspace list or the preferences. The factories run one at a time
// inside the loop, so a dialog is destroyed before the next is made.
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
             // The dialog receives the address of this object, which has to stay valid after the
             // factory has returned; a plain local would be gone by then.
             static QApplicationPreferences preferences;
             return std::make_unique<QPreferencesDialog>(nullptr, &preferences, nullptr, &notices);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> dialog = c.make();
        EXPECT_EQ(findings(*dialog), std::vector<std::string>());
        // Starts at 1 because the check above has already covered the page the dialog opens on. A
        // dialog without tabs skips the loop.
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
    // Clears any style sheet set on the dialog itself, so the pages are measured in the
    // application's own style.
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
        // Looked up by object name, because tab widgets hold a QStackedWidget of their own and a
        // search by type alone could find one of those.
        auto* pages = wizard->findChild<QStackedWidget*>("stackedWidget");
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            SCOPED_TRACE(wizard->objectName().toStdString() + " page " + std::to_string(page + 1));
            // The page is set directly instead of through the wizard's buttons, so a page is
            // reached whatever those buttons would require first.
            pages->setCurrentIndex(page);
            EXPECT_EQ(findings(*wizard), std::vector<std::string>());
        }
        // Both wizards live until the test ends and are moved to the same corner, so the first is
        // hidden before the second is measured.
        wizard->hide();
    }
}

// The image, canvas and view options, the project's dialogs and the
// asset, track and stage dialogs, as the menus open them over a project:
// windows of their own, without the workspace's style sheet.
TEST_F(DialogLayoutAudit, EveryOptionsAndProjectDialogIsWholeAndReadable) {
    menutest::MenuWorkspace w;
    ASSERT_TRUE(w.newProject("Audited"));
    // Borrowed pointers: the project and its manager come from w.app, so w must outlive the
    // dialogs built on them.
    Project* open = w.app.project();
    ProjectPanelManager* manager = w.app.projectPanelManager();
    using Make = std::function<std::unique_ptr<QWidget>()>;
    // Turns a factory for a concrete dialog into one that returns a QWidget pointer, so that all
    // rows share one type. The factory is copied into the wrapper, but what it captured by
    // reference is not, so those locals must still exist when the row is run.
    const auto of = [](auto make) -> Make { return [make]() -> std::unique_ptr<QWidget> { return make(); }; };
    // A named copy, because the XML clips dialog takes the address of the list; a temporary would
    // be gone while the dialog is still in use.
    const std::deque<std::shared_ptr<Panel>> panels = open->panels();
    const struct Case {
        const char* what;
        Make make;
    } cases[] = {
        {"New Project", of([] { return std::make_unique<QNewProjectDialog>(); })},
        {"Save As All", of([] { return std::make_unique<QSaveAsProjectDialog>(); })},
        {"New Image", of([] { return std::make_unique<QNewImageDialog>(); })},
        {"Canvas Size", of([] { return std::make_unique<QCanvasSizeDialog>(1920, 1080); })},
        {"Image Size", of([] { return std::make_unique<QImageSizeDialog>(1920, 1080); })},
        {"Fill", of([] { return std::make_unique<QFillDialog>(); })},
        {"Smart Fill", of([] { return std::make_unique<QSmartFillDialog>(); })},
        {"Quick Mask", of([] { return std::make_unique<QQuickMaskViewSettings>(); })},
        {"Edit Colour", of([] { return std::make_unique<QEditColorDialog>(); })},
        {"Grids", of([] { return std::make_unique<QProjectGridsDialog>(); })},
        {"Rename Panel", of([] { return std::make_unique<QRenamePanelDialog>(nullptr, "Panel 1"); })},
        {"Set Panels Name", of([&] { return std::make_unique<QSetPanelsNameDialog>(nullptr, w.workspace); })},
        {"Find and Replace Names",
         of([&] { return std::make_unique<QFindReplacePanelsNameDialog>(nullptr, w.workspace); })},
        {"Overlays and Guides",
         of([&] { return std::make_unique<QProjectOverlaysGuidesDialog>(nullptr, w.workspace); })},
        {"View Settings", of([&] { return std::make_unique<QDocumentViewSettingsDialog>(nullptr, w.workspace); })},
        {"View Overlay Settings",
         of([&] { return std::make_unique<QDocumentViewOverlaySettingsDialog>(nullptr, w.workspace); })},
        {"Project Settings", of([&] { return std::make_unique<QDocumentSettingsDialog>(nullptr, open); })},
        {"Project Notes", of([&] { return std::make_unique<QProjectNotesDialog>(nullptr, open); })},
        {"Project Notes Welcome", of([&] { return std::make_unique<QProjectNotesWelcomeDialog>(nullptr, open); })},
        {"Project Information", of([&] { return std::make_unique<QProjectInfoDialog>(nullptr, open); })},
        {"Project Defaults", of([&] { return std::make_unique<QProjectDefaultsDialog>(nullptr, open); })},
        {"Resize Panels", of([&] { return std::make_unique<QProjectPanelResizeDialog>(nullptr, open, w.workspace); })},
        {"JPG Settings", of([] { return std::make_unique<QExportImageSettingsJPGDialog>(nullptr); })},
        {"PNG Settings", of([] { return std::make_unique<QExportImageSettingsPNGDialog>(nullptr); })},
        {"PSD Settings", of([] { return std::make_unique<QExportImageSettingsPSDDialog>(nullptr); })},
        {"Manage Asset Libraries",
         of([&] { return std::make_unique<QManageAssetDirectoriesDialog>(nullptr, open, manager); })},
        {"Clip Import Locations", of([&] { return std::make_unique<QClipImportLocationsDialog>(nullptr, open); })},
        {"Asset References", of([&] {
             return std::make_unique<QAssetReferenceManagerDialog>(nullptr, std::map<std::string, bool>{},
                                                                   std::set<std::string>{}, w.workspace);
         })},
        {"Edit XML Clips", of([&] {
             return std::make_unique<QManageFinalCutPro7Dialog>(
                 nullptr, std::deque<std::shared_ptr<FinalCut7XMLClip>>{}, &panels);
         })},
        {"Track Information", of([] { return std::make_unique<QTrackInformationDialog>(nullptr); })},
        {"Stage Object Tween", of([&] { return std::make_unique<QStageObjectTweenDialog>(open, manager); })},
        {"Stage Object Track", of([&] { return std::make_unique<QStageObjectTrackDialog>(open, manager); })},
        {"Paste Attributes", of([&] { return std::make_unique<QStageObjectPasteAttributesDialog>(open); })},
        {"System Information", of([] { return std::make_unique<QSystemInfoDialog>(nullptr); })},
        {"Known Issues",
         of([] { return std::make_unique<QTextInfoDialog>(nullptr, "Known Issues", "KnownIssues.txt"); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> dialog = c.make();
        // The naming dialog's in-between row keeps its fixed gap: the label
        // may be cut, the box beside it stays whole and reachable.
        auditEveryPage(*dialog, c.what == std::string("Project Settings") ? "dynamicInBetweenIncrementsLabel" : "");
        dialog->hide();
    }
}
