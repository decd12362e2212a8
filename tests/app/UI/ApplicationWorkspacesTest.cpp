/*
 * Checks how the list of named window layouts, their titles and the current, primary and previous
 * names survive from one run of the program to the next. Most tests share a fixture in which start
 * loads a new object from an INI file and quit saves one to it, so a quit followed by a start
 * shows what was really stored. Where the stored form itself matters, tests write or read the
 * numbered keys under UI/Workspaces directly, closing their settings object before the next start.
 * The last test needs no fixture and loads a file whose numbers have been changed, one load for
 * each variant.
 */
#include "InflatedFields.h"
#include "PreferencesTestSupport.h"
#include "UI/ApplicationWorkspaces.h"
#include <QFile>
#include <tuple>

namespace {

using Deque = std::deque<std::string>;
using Event = std::tuple<std::string, std::string, std::string>;

// Holds what outlasts a single run: the folder with the settings file, and the usage events
// reported by all objects that start has made. Those objects call back into the fixture, so they
// must not outlive it.
class WorkspacesTest : public ::testing::Test {
protected:
    // One run of the program: names loaded at start.
    ApplicationWorkspaces start() {
        // The callback captures the fixture and no local variable, so it stays valid when the
        // object is returned by value.
        ApplicationWorkspaces w([this](const std::string& k, const std::string& g, const std::string& v) {
            m_events.emplace_back(k, g, v);
        });
        QSettings settings(m_folder.file("ui"), QSettings::IniFormat);
        w.load(settings);
        return w;
    }
    void quit(const ApplicationWorkspaces& w) {
        // QSettings writes pending changes when it is destroyed, so the file is up to date once
        // quit returns.
        QSettings settings(m_folder.file("ui"), QSettings::IniFormat);
        w.save(settings);
    }

    SettingsFolder m_folder;
    std::vector<Event> m_events;
};

} // namespace

TEST_F(WorkspacesTest, FirstStartHasTheFourBuiltInLayouts) {
    // Nothing has been stored yet, so everything here comes from the defaults. Identifiers and
    // titles are separate: the names refer to "Canvas", while "Canvas Drawing" is just its title.
    const ApplicationWorkspaces w = start();
    EXPECT_EQ(w.workspaces(), (Deque{"Thumbnailing", "Canvas", "Stage", "Edit"}));
    EXPECT_EQ(w.currentWorkspace(), "Canvas");
    EXPECT_EQ(w.primaryWorkspace(), "Canvas");
    EXPECT_EQ(w.previousWorkspace(), "Thumbnailing");
    EXPECT_EQ(w.workspaceTitles().at("Thumbnailing"), "Canvas Thumbnailing");
    EXPECT_EQ(w.workspaceTitles().at("Canvas"), "Canvas Drawing");
    EXPECT_EQ(w.workspaceTitles().at("Stage"), "Stage 3D Layout");
    EXPECT_EQ(w.workspaceTitles().at("Edit"), "Editing Timeline");
}

TEST_F(WorkspacesTest, StartAlwaysMakesThePrimaryLayoutCurrent) {
    // In the first row the run ends in Stage, the next one opens in Canvas, and Stage becomes the
    // previous layout. In the second the run already ends in Canvas, so copying the current name
    // would lose Edit; the stored previous name is kept instead.
    struct Row {
        const char* what;
        std::vector<std::string> switches;
        std::string previousAfterRestart;
    } rows[] = {
        {"quit in another layout: it becomes the previous one", {"Stage"}, "Stage"},
        {"quit in the primary layout: the stored previous one stays", {"Edit", "Canvas"}, "Edit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both rows use the same file, so what the row before stored is removed first. The
        // temporary settings object ends with this statement, before start reads the file.
        QSettings(m_folder.file("ui"), QSettings::IniFormat).remove("UI/Workspaces");
        ApplicationWorkspaces w = start();
        for (const std::string& id : row.switches) w.setCurrentWorkspace(id);
        quit(w);
        const ApplicationWorkspaces next = start();
        EXPECT_EQ(next.currentWorkspace(), "Canvas");
        EXPECT_EQ(next.primaryWorkspace(), "Canvas");
        EXPECT_EQ(next.previousWorkspace(), row.previousAfterRestart);
    }
}

TEST_F(WorkspacesTest, SettingNamesRecordsUsageEvents) {
    ApplicationWorkspaces w = start();
    w.setCurrentWorkspace("Stage");
    EXPECT_EQ(w.previousWorkspace(), "Canvas");
    // The same name again: previous equals current.
    w.setCurrentWorkspace("Stage");
    // Each switch copies the current name to the previous one without comparing them, so a
    // repeated switch loses Canvas as the previous layout. It is also reported as an event of its
    // own.
    EXPECT_EQ(w.previousWorkspace(), "Stage");
    w.setPrimaryWorkspace("Edit");
    EXPECT_EQ(w.primaryWorkspace(), "Edit");
    // The list holds the three calls and nothing else, which shows that loading in start reports
    // no events.
    EXPECT_EQ(m_events, (std::vector<Event>{{"Application", "SetCurrentWorkspace", "Stage"},
                                            {"Application", "SetCurrentWorkspace", "Stage"},
                                            {"Application", "SetPrimaryWorkspace", "Edit"}}));
}

TEST_F(WorkspacesTest, ListKeepsItsOrderAndRemovedLayoutsStayRemoved) {
    ApplicationWorkspaces w = start();
    Deque ids;
    std::map<std::string, std::string> titles;
    // Twelve layouts take the numbers into two digits. Sorted as text, 10 and 11 would come before
    // 2 and the order would break on reading.
    for (int i = 0; i < 12; ++i) {
        ids.push_back("Layout" + std::to_string(i));
        titles[ids.back()] = "Title " + std::to_string(i);
    }
    // An identifier without a title is not written and takes no number.
    ids.insert(ids.begin() + 3, "Untitled");
    w.setWorkspaces(ids);
    w.setWorkspaceTitles(titles);
    quit(w);
    // The expected list loses the untitled identifier again, since it was never written.
    ids.erase(ids.begin() + 3);
    EXPECT_EQ(start().workspaces(), ids);
    {
        QSettings raw(m_folder.file("ui"), QSettings::IniFormat);
        // Untitled stood at index 3, yet Layout3 has that number, so numbers count the entries
        // written and not the places in the list. Twelve entries end at 11, and 12 must be absent.
        EXPECT_EQ(raw.value("UI/Workspaces/3/id").toString(), "Layout3");
        EXPECT_EQ(raw.value("UI/Workspaces/11/label").toString(), "Title 11");
        EXPECT_FALSE(raw.contains("UI/Workspaces/12/id"));
    }

    // Fewer layouts than before: the old numbers go.
    ApplicationWorkspaces fewer = start();
    // The identifiers alone are replaced; the titles loaded by start stay in memory and supply the
    // labels. Layout5 comes first because the list decides the order, not the names.
    fewer.setWorkspaces({"Layout5", "Layout1"});
    quit(fewer);
    EXPECT_EQ(start().workspaces(), (Deque{"Layout5", "Layout1"}));
    EXPECT_EQ(start().workspaceTitles().at("Layout1"), "Title 1");
}

// Every numbered entry is read as stored, in the order of its number, even
// one without an identifier or one repeating another; only a group with
// nothing in it gives the built-in layouts.
TEST_F(WorkspacesTest, NumberedEntriesAreReadAsStoredAndOnlyAnEmptyGroupGivesTheDefaults) {
    {
        QSettings raw(m_folder.file("ui"), QSettings::IniFormat);
        raw.setValue("UI/Workspaces/currentWorkspace", "Mine");
        raw.setValue("UI/Workspaces/primaryWorkspace", "Mine");
        raw.setValue("UI/Workspaces/0/id", "Mine");
        raw.setValue("UI/Workspaces/0/label", "My Layout");
        raw.setValue("UI/Workspaces/1/label", "no id");
        raw.setValue("UI/Workspaces/2/id", "Mine");
        raw.setValue("UI/Workspaces/2/label", "Again");
        raw.setValue("UI/Workspaces/x7/id", "NotNumbered");
        raw.setValue("UI/Workspaces/-4/id", "Negative");
        raw.setValue("UI/Workspaces/4/id", "Other");
    }
    const ApplicationWorkspaces w = start();
    // Entries 0, 1, 2 and 4 are read. The gap at 3 adds nothing, x7 and -4 don't count as numbers,
    // and entry 1 gives an empty identifier because it has just a label.
    EXPECT_EQ(w.workspaces(), (Deque{"Mine", "", "Mine", "Other"}));
    // Titles are kept by identifier, so entry 2 replaces the title that entry 0 gave to "Mine".
    EXPECT_EQ(w.workspaceTitles().at("Mine"), "Again");
    EXPECT_EQ(w.workspaceTitles().at(""), "no id");
    EXPECT_EQ(w.currentWorkspace(), "Mine");

    // A group with entries but none numbered: no layouts, the names as stored.
    {
        QSettings raw(m_folder.file("ui"), QSettings::IniFormat);
        raw.remove("UI/Workspaces");
        raw.setValue("UI/Workspaces/x7/id", "NotNumbered");
        raw.setValue("UI/Workspaces/primaryWorkspace", "Gone");
    }
    const ApplicationWorkspaces unnumbered = start();
    EXPECT_TRUE(unnumbered.workspaces().empty());
    // The current name is taken from the primary one, which is the only name stored here, even
    // though no layout in the list carries it.
    EXPECT_EQ(unnumbered.currentWorkspace(), "Gone");

    {
        QSettings raw(m_folder.file("ui"), QSettings::IniFormat);
        raw.remove("UI/Workspaces");
        // A name without any entry below the group still counts as an empty group, unlike x7
        // above. The built-in list comes back, and the stored name gives way to Canvas.
        raw.setValue("UI/Workspaces/currentWorkspace", "Gone");
    }
    const ApplicationWorkspaces fallback = start();
    EXPECT_EQ(fallback.workspaces(), ApplicationWorkspaces::builtInWorkspaces());
    EXPECT_EQ(fallback.currentWorkspace(), "Canvas");
}

TEST_F(WorkspacesTest, RestoringThePrimaryLayoutLeavesTheListAlone) {
    ApplicationWorkspaces w = start();
    w.setCurrentWorkspace("Edit");
    quit(w);
    // The list in memory now differs from the four layouts just saved. Loading everything again
    // would bring those back; restoring takes over the names and leaves the list as it is.
    w.setWorkspaces({"Canvas"});
    QSettings settings(m_folder.file("ui"), QSettings::IniFormat);
    w.restorePrimaryWorkspace(settings);
    EXPECT_EQ(w.currentWorkspace(), "Canvas");
    EXPECT_EQ(w.previousWorkspace(), "Edit");
    EXPECT_EQ(w.workspaces(), Deque{"Canvas"});
}

// The workspace names with every number (the entries' own, the titles')
// in turn made huge or negative: the names load from the entries present,
// in memory in proportion to the file.
TEST(ApplicationWorkspacesFile, HugeNumbersCostWhatTheFileHolds) {
    SettingsFolder folder;
    // Three entries are stored, under 0, 1 and 17, so the valid text already has a gap. Digits
    // also occur in the names and titles, which gives the sweep more numbers to change.
    const std::string valid = "[UI]\nWorkspaces\\currentWorkspace=Layout 2\nWorkspaces\\primaryWorkspace=Layout 2\n"
                              "Workspaces\\0\\id=Canvas\nWorkspaces\\0\\label=Drawing 1\n"
                              "Workspaces\\1\\id=Layout 2\nWorkspaces\\1\\label=Board 2\n"
                              "Workspaces\\17\\id=Stage\nWorkspaces\\17\\label=Set 3\n";
    int n = 0;
    EXPECT_GT(inflateEveryNumber(
                  "workspace names", valid,
                  [&](const std::string& b) {
                      // QSettings keeps what it read of a path: a fresh one each time.
                      const QString path = folder.file(QString("names%1").arg(n++));
                      {
                          // The inner block closes the file, so all its bytes are written before
                          // QSettings opens it. A failed ASSERT leaves this lambda, not the whole
                          // test.
                          QFile f(path);
                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                          f.write(b.data(), qint64(b.size()));
                      }
                      ApplicationWorkspaces w([](const std::string&, const std::string&, const std::string&) {});
                      {
                          QSettings in(path, QSettings::IniFormat);
                          w.load(in);
                      }
                      EXPECT_FALSE(w.workspaces().empty());
                      // The bound follows the number of entries in the file. A list sized by the
                      // highest number would have 18 places for 17 alone, and far more for an
                      // inflated one.
                      EXPECT_LE(w.workspaces().size(), 4u);
                      QFile::remove(path);
                  },
                  true),
              0);
}
