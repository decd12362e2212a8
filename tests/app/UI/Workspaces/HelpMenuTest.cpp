// The Help and Connect menus on a real workspace: every entry triggered,
// its usage event, its effect (a dialog, a notice asked for with forcing, a
// web page, a box); web pages reach the desktop only once their address is
// set, and nothing touches the network while the addresses are empty.
#include "UrlRecorder.h"
#include "MenuTestSupport.h"
#include "ServiceNetwork.h"
#include "TempDir.h"
#include "UI/Dialogs/QAboutDialog.h"
#include "UI/Dialogs/QSystemInfoDialog.h"
#include "UI/Workspaces/QWorkspaceConnectMenu.h"
#include "UI/Workspaces/QWorkspaceHelpMenu.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// Sockets this process holds, from its file descriptors.
int openSockets() {
    int count = 0;
    // Linux lists each open descriptor here as a symbolic link, and that of a socket reads
    // "socket:" followed by its inode.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor can be closed between the listing and this read. The error code form skips
        // such an entry where the other form would throw.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0) ++count;
    }
    return count;
}

// Puts recorders in place of everything a menu entry can reach outside the program: dialogs,
// notices, the desktop's URL opening and message boxes. A test clicks an entry and then compares
// the lists, which keep growing until they are read or cleared.
struct HelpMenuTest : ::testing::Test {
    explicit HelpMenuTest(ApplicationProduct product = ApplicationProduct::Quillmere) : w(product) {
        QWorkspaceHelpMenu::Services services;
        // The dialog is noted but never run, so a click returns at once. Its report has to be
        // copied here, as the reference is good only during the call.
        services.runDialog = [this](QDialog& dialog) {
            dialogs << QString(dialog.metaObject()->className()) + ": " + dialog.windowTitle();
            if (auto* info = qobject_cast<QSystemInfoDialog*>(&dialog)) reportText = info->textBrowser()->toPlainText();
        };
        // Makes one recorder per notice; the suffix " forced" shows that the menu asked for the
        // notice with force set.
        const auto notice = [this](const char* name) {
            return [this, name](bool force) {
                notices << QString(name) + (force ? " forced" : "");
                return true;
            };
        };
        services.showWelcomeWizard = notice("welcome wizard");
        services.showQuickStartHints = notice("quick start hints");
        services.showVersionHistory = notice("version history");
        services.showKnownIssues = notice("known issues");
        QWorkspaceHelpMenu::setServices(services);
        // Sends these schemes to the recorder's `open` slot, so no browser or file manager starts.
        // "file" is among them because the tools folder is opened through a URL too.
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
        clearAddresses();
    }
    ~HelpMenuTest() override {
        // The services hold lambdas that point at this fixture, and the URL handlers point at
        // `urls`. Both are global and must go before the members are destroyed, which happens
        // after this body.
        QWorkspaceHelpMenu::setServices({});
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
        clearAddresses();
        qunsetenv("QUILL_TOOLS");
    }
    static void clearAddresses() {
        // The settings store outlasts a single test, so the addresses are removed both before and
        // after each one.
        QSettings settings;
        for (const char* key :
             {ServiceNetwork::documentationUrlKey, ServiceNetwork::forumUrlKey, ServiceNetwork::bugTrackerUrlKey})
            settings.remove(key);
    }
    static void setAddresses() {
        QSettings settings;
        // Ends in a slash because the menu's page names follow it directly, as the table of
        // effects shows.
        settings.setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
        settings.setValue(ServiceNetwork::forumUrlKey, "https://forum.example.org");
        settings.setValue(ServiceNetwork::bugTrackerUrlKey, "https://bugs.example.org/");
    }
    QWorkspaceHelpMenu& help() { return w.menu<QWorkspaceHelpMenu>(MenuId::Help); }
    QStringList entries() {
        QStringList texts;
        for (QAction* action : help().actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    }
    // The menu's own usage events.
    std::vector<std::string> helpEvents() {
        std::vector<std::string> events;
        // takeEvents() hands over everything recorded so far, so events of other kinds are dropped
        // here and a second call returns only what came since.
        for (std::string& event : w.takeEvents())
            if (event.rfind("MenuHelp:", 0) == 0) events.push_back(event);
        return events;
    }
    QStringList boxTitles() {
        QStringList titles;
        for (const WorkspaceMessage& m : w.boxes->shown) titles << m.title + " " + m.text;
        // Emptied on reading, so each call covers the boxes since the last one.
        w.boxes->shown.clear();
        return titles;
    }

    MenuWorkspace w;
    UrlRecorder urls;
    QStringList dialogs;
    QStringList notices;
    QString reportText;
};

struct DaubmereHelpMenuTest : HelpMenuTest {
    DaubmereHelpMenuTest() : HelpMenuTest(ApplicationProduct::Daubmere) {}
};

// What one click must cause. An empty string means that nothing of that kind may happen; null is
// not allowed, since the tests look at the first character.
struct Effect {
    const char* entry;
    const char* event;
    const char* dialog;    // class and title, or ""
    const char* notice;    // or ""
    const char* url;       // with the addresses set, or ""
    const char* missingIn; // the setting a box names while addresses are empty, or ""
};

const Effect quillmereEffects[] = {
    {"About Quillmere", "MenuHelp:Info=About", "QAboutDialog: About Quillmere", "", "", ""},
    {"Quillmere Documentation...", "MenuHelp:WebLink=Documentation", "", "", "https://docs.example.org/v9/",
     "Documentation"},
    {"Quillmere Tutorials...", "MenuHelp:WebLink=Tutorials", "", "",
     "https://docs.example.org/v9/Getting_Started_Tutorial", "Documentation"},
    {"Quillmere Example Project...", "MenuHelp:WebLink=Example", "", "",
     "https://docs.example.org/v9/Example_Projects_Downloads", "Documentation"},
    {"Quillmere Forum...", "MenuHelp:WebLink=Forum", "", "", "https://forum.example.org", "Forum"},
    {"Quillmere Bug Submission...", "MenuHelp:WebLink=Bugs", "", "", "https://bugs.example.org/", "Bug Tracker"},
    {"Introduction Window...", "MenuHelp:Info=Introduction", "", "welcome wizard forced", "", ""},
    {"Quick Start Hints Window...", "MenuHelp:Info=QuickStart", "", "quick start hints forced", "", ""},
    {"Version History...", "MenuHelp:Info=History", "", "version history forced", "", ""},
    {"Known Issues...", "MenuHelp:Info=KnownIssues", "", "known issues forced", "", ""},
    {"System Information...", "MenuHelp:Info=SystemInfo", "QSystemInfoDialog: Quillmere: System Information", "", "",
     ""},
};

} // namespace

TEST_F(HelpMenuTest, EveryEntryRecordsItsEventAndHasItsEffect) {
    EXPECT_EQ(entries(),
              QStringList({"About Quillmere", "Quillmere Documentation...", "Quillmere Tutorials...",
                           "Quillmere Example Project...", "Quillmere Forum...", "Quillmere Bug Submission...",
                           "Introduction Window...", "Quick Start Hints Window...", "Version History...",
                           "Known Issues...", "System Information...", "Show Maya Tools in Explorer..."}));
    // The role lets Qt move the entry to the application menu on macOS.
    EXPECT_EQ(menutest::entry(&help(), {"About Quillmere"})->menuRole(), QAction::AboutRole);
    setAddresses();
    // Throws away the events of the setup, so the first row sees its own alone.
    w.takeEvents();
    // Each list is compared as a whole, so an entry that does something besides its own effect
    // fails as well. The tools entry is left out of the table and has its own test.
    for (const Effect& row : quillmereEffects) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(MenuWorkspace::click(&help(), {row.entry}));
        EXPECT_EQ(helpEvents(), std::vector<std::string>{row.event});
        // The first character decides: text expects a list of exactly that one string, and an
        // empty string expects an empty list.
        EXPECT_EQ(dialogs, *row.dialog ? QStringList{row.dialog} : QStringList{});
        EXPECT_EQ(notices, *row.notice ? QStringList{row.notice} : QStringList{});
        EXPECT_EQ(urls.urls, *row.url ? QStringList{row.url} : QStringList{});
        EXPECT_TRUE(boxTitles().isEmpty());
        // These three lists are not emptied by reading, unlike the events and boxes, so they would
        // carry over into the next row.
        dialogs.clear();
        notices.clear();
        urls.urls.clear();
    }
}

// With the addresses empty (as installed) no link reaches the desktop and no
// socket opens; each says which setting to fill.
TEST_F(HelpMenuTest, LinksWithoutTheirAddressOpenNothingAndNameTheSetting) {
    // The process may hold sockets already, such as the one to the X server, so the test compares
    // counts and does not expect zero.
    const int sockets = openSockets();
    for (const Effect& row : quillmereEffects) {
        // Leaves the five link entries. Documentation, tutorials and example project all depend on
        // the same setting and so name the same one.
        if (!*row.missingIn) continue;
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(MenuWorkspace::click(&help(), {row.entry}));
        const QStringList boxes = boxTitles();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QString("\"%1\" on the Services page").arg(row.missingIn)))
            << boxes[0].toStdString();
    }
    EXPECT_TRUE(urls.urls.isEmpty()) << urls.urls.join(' ').toStdString();
    // Lets queued work run first, so a connection started by a posted event would show up in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(openSockets(), sockets);
}

TEST_F(HelpMenuTest, TheSystemReportDialogShowsThisMachinesReport) {
    // The click builds the dialog and passes it to the fixture's runDialog, which copies the
    // report into `reportText`.
    ASSERT_TRUE(MenuWorkspace::click(&help(), {"System Information..."}));
    EXPECT_TRUE(reportText.contains("  Current GPU Info (via OpenGL):\n")) << reportText.toStdString();
    EXPECT_TRUE(reportText.contains("  Monitors:\n    #0: "));
}

// The tools folder is handed to the file manager whether or not it is
// there: a missing one leaves no box.
TEST_F(HelpMenuTest, MayaToolsOpenTheirFolderAndAMissingOneLeavesNoTrace) {
    quilltest::TempDir tools("quill-tools");
    qputenv("QUILL_TOOLS", QByteArray::fromStdString(tools.path()));
    // Built through QUrl so that any escaping of the path agrees with the URL the recorder gets.
    const QString folder = QUrl::fromLocalFile(QString::fromStdString(tools.path()) + "/MayaTools").toString();
    ASSERT_TRUE(MenuWorkspace::click(&help(), {"Show Maya Tools in Explorer..."}));
    EXPECT_TRUE(boxTitles().isEmpty()) << boxTitles().join(' ').toStdString();
    EXPECT_EQ(urls.urls, QStringList{folder});

    urls.urls.clear();
    // The first click found no folder; now it exists, and the second click must have the same
    // result.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tools.path()) + "/MayaTools"));
    ASSERT_TRUE(MenuWorkspace::click(&help(), {"Show Maya Tools in Explorer..."}));
    EXPECT_EQ(urls.urls, QStringList{folder});
    // Read once for both clicks: one event each, whether or not the folder was there.
    EXPECT_EQ(helpEvents(), (std::vector<std::string>{"MenuHelp:FileLink=MayaSDK", "MenuHelp:FileLink=MayaSDK"}));
}

TEST_F(HelpMenuTest, ForceCrashOnlyWithDevelopmentFeaturesAtConstruction) {
    // The fixture's menu was built with the flag off. The menu reads it in its constructor, so a
    // second menu is made after the change and the first is not asked again.
    EXPECT_FALSE(entries().contains("Force Crash (debug)"));
    w.app.preferences()->setShowDevelopmentFeatures(true);
    QWorkspaceHelpMenu withCrash(nullptr, w.workspace);
    QStringList texts;
    for (QAction* action : withCrash.actions()) texts << action->text();
    EXPECT_EQ(texts.last(), "Force Crash (debug)");
    w.app.preferences()->setShowDevelopmentFeatures(false);
}

// Seven entries instead of twelve: the tutorials, the example project, the forum, the introduction
// and the quick start hints are left out.
TEST_F(DaubmereHelpMenuTest, TheImageProductLeavesOutTheStoryboardEntriesAndNamesItsPages) {
    EXPECT_EQ(entries(), QStringList({"About Daubmere", "Daubmere Documentation...", "Daubmere Bug Submission...",
                                      "Version History...", "Known Issues...", "System Information...",
                                      "Show Maya Tools in Explorer..."}));
    setAddresses();
    ASSERT_TRUE(MenuWorkspace::click(&help(), {"Daubmere Documentation..."}));
    // This product's documentation entry adds a page name to the address, where the other product
    // opens the address as it stands.
    EXPECT_EQ(urls.urls, QStringList{"https://docs.example.org/v9/Daubmere"});
}

// The companion app's menu explains the app and says transmitting is not
// supported; its check mark does not stay, and it greys itself while no panel
// is shown.
TEST_F(HelpMenuTest, ConnectMenuExplainsAndRefusesToTransmit) {
    QWorkspaceConnectMenu connect(nullptr, w.workspace);
    const int sockets = openSockets();
    // The order matters, as the boxes are compared as one list: first the explanation, then the
    // refusal.
    connect.aboutAction()->trigger();
    connect.transmitAction()->trigger();
    const QStringList boxes = boxTitles();
    EXPECT_EQ(boxes, QStringList({"About 'Quillmere Connect': Use the 'Quillmere Connect' App for iPad or iPhone to "
                                  "add extra controls to Quillmere.",
                                  "Quillmere: Error UNSUPPORTED PLATFORM!"}));
    EXPECT_EQ(w.boxes->shown.size(), 0u);
    // Triggering a checkable action toggles it, so the mark is there right after the refusal.
    // updateMenuShow() is what takes it away.
    EXPECT_TRUE(connect.transmitAction()->isChecked());
    connect.updateMenuShow();
    EXPECT_FALSE(connect.transmitAction()->isChecked());
    EXPECT_FALSE(connect.isEnabled()) << "no panel is shown";
    // Opening a project brings up a panel, which is what the next update needs to enable the menu.
    ASSERT_TRUE(w.newProject());
    connect.updateMenuShow();
    EXPECT_TRUE(connect.isEnabled());
    // Being switched off this way outweighs a shown panel, and the following update must not turn
    // the menu on again.
    connect.setMenuEnabled(false);
    connect.updateMenuShow();
    EXPECT_FALSE(connect.isEnabled());
    EXPECT_EQ(openSockets(), sockets);
    EXPECT_TRUE(helpEvents().empty());
}

// An example project installed with the program changes nothing here: the
// entry opens the examples' page and no project.
TEST_F(HelpMenuTest, TheExampleEntryOpensTheExamplesPageWithAnExampleInstalled) {
    quilltest::TempDir scratch("quill-example");
    const std::string installed = scratch.path() + "/examples";
    // Builds the installed example from a real project: create it, close it, then move its folder
    // and rename its file to the expected name.
    ASSERT_TRUE(w.workspace->newProject(w.request("Example Project")));
    // Taken while the project is open, since the application has no current project once it is
    // closed.
    const std::string made = w.app.project()->currentFilePath();
    ASSERT_TRUE(w.workspace->closeProject(false, false));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installed)));
    std::filesystem::rename(std::filesystem::path(made).parent_path(), installed + "/Example Project");
    // The folder has moved by now, so the file is looked for at its new place under its old name.
    std::filesystem::rename(installed + "/Example Project/" + std::filesystem::path(made).filename().string(),
                            installed + "/Example Project/Example Project.qmz");
    ASSERT_TRUE(std::filesystem::exists(installed + "/Example Project/Example Project.qmz"));
    qputenv("QUILL_EXAMPLES", QByteArray::fromStdString(installed));
    setAddresses();

    ASSERT_TRUE(MenuWorkspace::click(&help(), {"Quillmere Example Project..."}));
    // The example is present and could be opened, so a null project shows that the entry went to
    // the web page alone.
    EXPECT_EQ(w.app.project(), nullptr);
    EXPECT_EQ(urls.urls, QStringList{"https://docs.example.org/v9/Example_Projects_Downloads"});
    EXPECT_TRUE(boxTitles().isEmpty());
    // The fixture's destructor does not reset this variable, so it is pointed at a folder that
    // does not exist before the next test runs.
    qputenv("QUILL_EXAMPLES", "/nonexistent/quill-examples");
}
