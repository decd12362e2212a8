// The Help buttons of the asset reference manager and the panel naming
// dialog: the documentation page under the address from the settings, and,
// with no address set, a box naming the setting instead of a broken link.
#include "UrlRecorder.h"
#include "../Workspaces/MenuTestSupport.h"
#include "ModalWatch.h"
#include "ServiceNetwork.h"
#include "UI/Dialogs/QAssetReferenceManagerDialog.h"
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "UI/WebLinks.h"
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

using menutest::MenuWorkspace;

// Clicks the Help button of two dialogs and checks what URL is requested. The fixture routes http,
// https and file links from QDesktopServices into a recorder, so no browser starts. Each case
// builds its dialog through a factory and clicks it twice, first with an address in the settings
// and then without one, so the address has to be looked up at the click. The handlers and the
// setting outlive a test, so TearDown takes both back.
struct DialogHelpLinksTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(w.newProject("Help"));
        // Qt invokes the recorder's slot by the name "open", so renaming that slot breaks the
        // routing without a compile error.
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
    }
    void TearDown() override {
        // The handlers are process-wide and point at this fixture's recorder, which is destroyed
        // after the test.
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
        QSettings().remove(ServiceNetwork::documentationUrlKey);
    }
    MenuWorkspace w;
    UrlRecorder urls;
};

TEST_F(DialogHelpLinksTest, HelpOpensThePageOrNamesTheMissingSetting) {
    struct Case {
        const char* page;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const std::vector<Case> cases = {
        {"Asset_Reference_Manager",
         [this] {
             return std::make_unique<QAssetReferenceManagerDialog>(nullptr, std::map<std::string, bool>{},
                                                                   std::set<std::string>{}, w.workspace);
         }},
        {"Project_Panel_Naming",
         [this] { return std::make_unique<QDocumentSettingsDialog>(nullptr, w.app.project()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::unique_ptr<QDialog> dialog = c.make();
        QPushButton* help = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
        ASSERT_NE(help, nullptr);

        QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
        urls.urls.clear();
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_EQ(urls.urls, QStringList{QString("https://docs.example.org/v9/") + c.page});

        // No address: nothing opens, a box says which setting to fill.
        QSettings().remove(ServiceNetwork::documentationUrlKey);
        urls.urls.clear();
        QString title, text;
        // Registered before the click, because the box is modal and mouseClick can return only
        // once accept() has closed it. The texts are copied out for the checks that follow.
        quilltest::whenModal<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            box.accept();
        });
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_TRUE(urls.urls.isEmpty()) << urls.urls.join(' ').toStdString();
        EXPECT_EQ(title, "Web Link:");
        EXPECT_EQ(text, WebLinks::missingText(WebLinks::Site::Documentation));
    }
}

} // namespace
