// The grids, light box, onion skin and auto-renaming option menus: every
// entry writes the preference it names, the views are refreshed or the
// panel reloaded as each kind of change needs, and each opening shows the
// stored values again.
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "PreferencesTestSupport.h"
#include "Panel.h"
#include "ProjectDefaults.h"
#include "StagePreferences.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QAutoPanelRenamingOptionsMenu.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QLightBoxOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "WorkspaceWidget.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A workspace that records which panel it was asked to show again.
class ReloadWorkspace : public FakeWorkspace, public WorkspaceWidget {
public:
    void setPanel(std::shared_ptr<Panel> p, bool a, bool b, bool c, bool d) override {
        shown.push_back(p);
        // Grows in step with shown, so the same index in both vectors describes one setPanel call.
        // Tests that clear one must clear the other.
        flags.push_back({a, b, c, d});
    }
    bool renamePanels(const std::vector<std::string>&, const std::vector<std::string>&, bool) override { return false; }
    void updateProject() override {}
    SplitCanvasView* splitCanvasView() override { return nullptr; }

    std::vector<std::shared_ptr<Panel>> shown;
    std::vector<std::array<bool, 4>> flags;
};

// The entry reached through the submenus of `path`, by their labels.
QAction* entry(QMenu* menu, const std::vector<QString>& path) {
    // Stays null for an empty path. If two entries of one menu share a label, the last one wins.
    QAction* found = nullptr;
    for (const QString& label : path) {
        if (!menu) return nullptr;
        // Cleared at each level so that a missing label gives null and not the submenu found one
        // step earlier.
        found = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == label) found = a;
        if (!found) return nullptr;
        // For {"Opacity Level", "25%"} the first round moves into the opacity submenu and the
        // second finds the leaf, whose menu() is null. A path that goes on past a leaf therefore
        // ends at the null check of the next round.
        menu = found->menu();
    }
    return found;
}

// The last label of the path, used to name the failing case in traces.
std::string joined(const std::vector<QString>& path) { return path.empty() ? "" : path.back().toStdString(); }

// What an opening shows: the checked and enabled entries.
void open(QMenu& menu) { emit menu.aboutToShow(); }

// Joins a fake application to a recording workspace that holds one panel. Tests change the
// preferences directly or through a menu, then read the stored values, the refresh counts and the
// panels shown.
class OptionMenusTest : public ::testing::Test {
protected:
    OptionMenusTest() {
        app.setWorkspace(&workspace);
        workspace.panel() = std::make_shared<Panel>("Panel 1", 64, 48, std::make_shared<ProjectDefaults>());
    }
    // Members are destroyed in reverse order, so the workspace goes before app. Detaching it here
    // keeps app from holding a pointer to a destroyed object.
    ~OptionMenusTest() override { app.setWorkspace(nullptr); }

    ApplicationPreferences& prefs() { return *app.preferences(); }
    CanvasPreferences& canvas() { return *prefs().canvas(); }

    // The workspace's notices since the last call.
    std::pair<int, int> refreshes() {
        // The workspace's counts only grow, so the last totals are subtracted: 3 viewport updates
        // now against 2 remembered gives 1. Tests also call this and drop the result, just to
        // start counting afresh before the step they measure.
        std::pair<int, int> r{workspace.count("updateViewport") - viewports, workspace.count("updateUI") - uis};
        viewports = workspace.count("updateViewport");
        uis = workspace.count("updateUI");
        return r;
    }

    FakeApplication app;
    ReloadWorkspace workspace;
    int viewports = 0;
    int uis = 0;
};

// ---- Grids

TEST_F(OptionMenusTest, GridsEntriesToggleTheirModesRecordAndKeepOneKindActive) {
    // One trigger on one menu. The before and after pairs hold the subdivision state first and the
    // measured state second.
    struct Case {
        int mode;
        const char* label;
        bool before[2];
        bool after[2];
    };
    // Switching off the only active kind switches the other on, as in the first two rows.
    // Switching a kind on leaves the other alone, so both may be active, as in the third row. With
    // both active, one can go off without a replacement, as in the fourth.
    const Case cases[] = {
        {0, "Subdivision Grid Active", {true, false}, {false, true}},
        {0, "Measured Grid Active", {false, true}, {true, false}},
        {0, "Measured Grid Active", {true, false}, {true, true}},
        {1, "Subdivision Grid Active", {true, true}, {false, true}},
        {1, "Measured Grid Active", {false, true}, {true, false}},
        // Any mode but 1 is the canvas.
        {5, "Subdivision Grid Active", {false, false}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.label);
        prefs().reset();
        // A reference, so later reads see what the menu wrote to the preferences of this mode.
        ViewGridsPreferences& edited = c.mode == 1 ? prefs().stage()->grids() : canvas().grids();
        // A copy, not a reference: it is compared after the trigger to show that the grids of the
        // other view were left untouched.
        const ViewGridsPreferences other = c.mode == 1 ? canvas().grids() : prefs().stage()->grids();
        edited.enableSubdivisions = c.before[0];
        edited.enableMeasured = c.before[1];
        QGridsOptionsMenu menu(c.mode, nullptr);
        open(menu);
        EXPECT_EQ(menu.subdivisionGridActiveAction()->isChecked(), c.before[0]);
        EXPECT_EQ(menu.measuredGridActiveAction()->isChecked(), c.before[1]);
        refreshes();
        entry(&menu, {c.label})->trigger();
        EXPECT_EQ(edited.enableSubdivisions, c.after[0]);
        EXPECT_EQ(edited.enableMeasured, c.after[1]);
        EXPECT_EQ(c.mode == 1 ? canvas().grids() : prefs().stage()->grids(), other);
        // Grids redraw the views; the toolbars stay.
        EXPECT_EQ(refreshes(), std::make_pair(1, 0));
        // Opening again reloads the check marks from the preferences, which also covers the kind
        // that was switched on as a side effect.
        open(menu);
        EXPECT_EQ(menu.subdivisionGridActiveAction()->isChecked(), c.after[0]);
        EXPECT_EQ(menu.measuredGridActiveAction()->isChecked(), c.after[1]);
    }
}

TEST_F(OptionMenusTest, GridsDialogWritesOnlyWhenAcceptedAndKnowsStageFromCanvas) {
    for (int mode : {0, 1}) {
        for (bool accept : {true, false}) {
            SCOPED_TRACE(std::to_string(mode) + (accept ? " accepted" : " rejected"));
            prefs().reset();
            QGridsOptionsMenu menu(mode, "Grids Settings", nullptr);
            EXPECT_EQ(menu.title(), "Grids Settings");
            std::vector<bool> stageFlags;
            // Stands in for the dialog. It records the stage flag on each run and edits the grids
            // only when the answer is to be accepted.
            menu.dialogs().editGrids = [&](ViewGridsPreferences& g, bool stage) {
                stageFlags.push_back(stage);
                if (!accept) return false;
                g.subdivisions = 9;
                return true;
            };
            refreshes();
            menu.gridsSettingsAction()->trigger();
            // Comparing the whole vector also proves that the dialog ran exactly once per trigger.
            EXPECT_EQ(stageFlags, std::vector<bool>{mode == 1});
            const ViewGridsPreferences& g = mode == 1 ? prefs().stage()->grids() : canvas().grids();
            // After a rejection the value must still equal that of a default-constructed object,
            // because the preferences were reset at the start of the round.
            EXPECT_EQ(g.subdivisions, accept ? 9 : ViewGridsPreferences().subdivisions);
            EXPECT_EQ(refreshes(), std::make_pair(accept ? 1 : 0, 0));
        }
    }
}

TEST_F(OptionMenusTest, DialogsWiredAfterTheMenusWereMadeAreUsed) {
    QGridsOptionsMenu grids(0, nullptr);
    QOnionSkinOptionsMenu onion(nullptr);
    // Without a dialog the entries do nothing.
    grids.gridsSettingsAction()->trigger();
    onion.onionskinSettingsAction()->trigger();
    EXPECT_EQ(refreshes(), std::make_pair(0, 0));
    OptionMenuDialogs& shared = OptionMenuDialogs::shared();
    // The shared dialogs outlive this test, while the functions set below capture the local ran by
    // reference. The copy is put back before ran goes out of scope, so that later menus cannot
    // call them.
    const OptionMenuDialogs saved = shared;
    std::vector<std::string> ran;
    shared.editGrids = [&](ViewGridsPreferences&, bool) {
        ran.push_back("grids");
        return true;
    };
    shared.editOnionSkin = [&](CanvasPreferences&) {
        ran.push_back("onion");
        return true;
    };
    grids.gridsSettingsAction()->trigger();
    onion.onionskinSettingsAction()->trigger();
    // A menu's own dialog answers before the shared one.
    grids.dialogs().editGrids = [&](ViewGridsPreferences&, bool) {
        ran.push_back("own");
        return false;
    };
    grids.gridsSettingsAction()->trigger();
    shared = saved;
    EXPECT_EQ(ran, (std::vector<std::string>{"grids", "onion", "own"}));
    // The two accepted shared dialogs give one viewport refresh each. The menu's own dialog
    // returned false and adds none.
    EXPECT_EQ(refreshes(), std::make_pair(2, 0));
}

// ---- Light box

TEST_F(OptionMenusTest, LightBoxOpeningChecksTheExactLevelOrCustomAlone) {
    // Stored levels and the label of the single entry that should be checked in each submenu.
    struct Case {
        float opacity, desaturate;
        const char* opacityChecked;
        const char* desaturateChecked;
    };
    // NaN compares unequal to everything, itself included, so it matches no preset and has to end
    // at the custom entry.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Presets match by exact float comparison. 0.7500001f is a different float from 0.75f, so it
    // counts as custom although it would round to 75 percent.
    const Case cases[] = {
        {0.6f, 0.25f, "Custom...", "25%"},
        {0.25f, 0.0f, "25%", "0%"},
        {1.0f, nan, "100%", "Custom..."},
        {0.7500001f, 0.75f, "Custom...", "75%"},
    };
    QLightBoxOptionsMenu menu(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opacityChecked) + " / " + c.desaturateChecked);
        canvas().lightBox().opacity = c.opacity;
        canvas().lightBox().desaturate = c.desaturate;
        open(menu);
        for (auto [sub, expected] :
             {std::pair{menu.opacityMenu(), c.opacityChecked}, std::pair{menu.desaturateMenu(), c.desaturateChecked}}) {
            // Collects every checked label, so the comparison fails both when the expected entry
            // is unchecked and when a second one is checked as well.
            std::vector<std::string> checked;
            for (QAction* a : sub->actions())
                if (a->isChecked()) checked.push_back(a->text().toStdString());
            EXPECT_EQ(checked, std::vector<std::string>{expected});
        }
    }
}

TEST_F(OptionMenusTest, LightBoxEntriesWriteTheirFieldAndRefreshViewsAndToolbars) {
    // The path of the entry to trigger and a test of the light box preferences afterwards.
    struct Case {
        std::vector<QString> path;
        std::function<bool(const CanvasLightBoxPreferences&)> holds;
    };
    // The rows share one menu and one set of preferences, so their order matters: the first
    // trigger of the stage layer entry sets excludeStage and the second clears it again.
    const Case cases[] = {
        {{"Omit Layers", "Selected Layers"}, [](auto& b) { return b.type == 11; }},
        {{"Omit Layers", "All Layers"}, [](auto& b) { return b.type == 12; }},
        {{"Omit Layers", "Current Layer"}, [](auto& b) { return b.type == 10; }},
        {{"Omit Layers", "Exclude Stage Layer"}, [](auto& b) { return b.excludeStage; }},
        {{"Omit Layers", "Exclude Stage Layer"}, [](auto& b) { return !b.excludeStage; }},
        {{"Opacity Level", "100%"}, [](auto& b) { return b.opacity == 1.0f; }},
        {{"Opacity Level", "25%"}, [](auto& b) { return b.opacity == 0.25f; }},
        {{"Opacity Level", "0%"}, [](auto& b) { return b.opacity == 0.0f; }},
        {{"Desaturate Level", "75%"}, [](auto& b) { return b.desaturate == 0.75f; }},
        {{"Desaturate Level", "50%"}, [](auto& b) { return b.desaturate == 0.5f; }},
    };
    QLightBoxOptionsMenu menu(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.front().toStdString() + " / " + joined(c.path));
        open(menu);
        refreshes();
        QAction* a = entry(&menu, c.path);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_TRUE(c.holds(canvas().lightBox()));
        EXPECT_EQ(refreshes(), std::make_pair(1, 1));
        // Light box changes are drawn over the panel already open, so setPanel must not be called
        // for any of them.
        EXPECT_TRUE(workspace.shown.empty());
    }
}

TEST_F(OptionMenusTest, ChoosingTheCheckedOmitEntryKeepsItCheckedNextTime) {
    QLightBoxOptionsMenu menu(nullptr);
    canvas().lightBox().type = 10;
    open(menu);
    QAction* current = entry(&menu, {"Omit Layers", "Current Layer"});
    ASSERT_TRUE(current->isChecked());
    current->trigger(); // the action unchecks itself
    // The trigger left the entry unchecked while the stored type is still 10. Only the reload on
    // opening brings the mark back.
    open(menu);
    EXPECT_TRUE(current->isChecked());
    // Choosing the current type again is not a toggle: the stored type stays as it was.
    EXPECT_EQ(canvas().lightBox().type, 10);
}

TEST_F(OptionMenusTest, LightBoxCustomDialogStartsAtTheStoredPercentAndStoresTheAnswer) {
    // The arguments of one askInt call, kept so that the title, label, start value and range can
    // be checked afterwards.
    struct Asked {
        QString title, label;
        int value, min, max;
    };
    std::vector<Asked> asked;
    std::optional<int> answer;
    QLightBoxOptionsMenu menu(nullptr);
    // Captures answer by reference, so changing it between triggers changes the reply without
    // wiring the dialog again.
    menu.dialogs().askInt = [&](const QString& t, const QString& l, int v, int lo, int hi) {
        asked.push_back({t, l, v, lo, hi});
        return answer;
    };

    canvas().lightBox().desaturate = 0.4f;
    answer = 33;
    refreshes();
    entry(&menu, {"Desaturate Level", "Custom..."})->trigger();
    // An assertion and not an expectation, because the lines after it index the first element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Custom Canvas 'Light Box' Desaturate Percent");
    EXPECT_EQ(asked[0].label, "Desaturate Percent:");
    EXPECT_EQ(asked[0].value, 40);
    EXPECT_EQ(std::make_pair(asked[0].min, asked[0].max), std::make_pair(0, 100));
    // The percent is stored as a fraction: 33 becomes 0.33f, and the entry refreshes just as the
    // presets do.
    EXPECT_EQ(canvas().lightBox().desaturate, 0.33f);
    EXPECT_EQ(refreshes(), std::make_pair(1, 1));

    // 53 comes back as 52 the next time: 0.53 x 100 falls short in floats.
    answer = 53;
    entry(&menu, {"Opacity Level", "Custom..."})->trigger();
    EXPECT_EQ(asked.back().title, "Custom Canvas 'Light Box' Opacity Percent");
    EXPECT_EQ(asked.back().label, "Opacity Percent:");
    EXPECT_EQ(canvas().lightBox().opacity, 0.53f);
    // From here on the dialog counts as cancelled, though it is still asked and still receives the
    // stored percent as its start value.
    answer.reset();
    entry(&menu, {"Opacity Level", "Custom..."})->trigger();
    EXPECT_EQ(asked.back().value, 52);
    // Cancel changes nothing and refreshes nothing.
    EXPECT_EQ(canvas().lightBox().opacity, 0.53f);
    // Covers both opacity triggers, as the counts were last read before them. The accepted one
    // accounts for the single pair, and the cancelled one adds nothing.
    EXPECT_EQ(refreshes(), std::make_pair(1, 1));
    open(menu);
    EXPECT_TRUE(entry(&menu, {"Opacity Level", "Custom..."})->isChecked());
}

// ---- Onion skin

TEST_F(OptionMenusTest, OnionLevelsNeedRoomInTheOpenPanelsOnBothSides) {
    QOnionSkinOptionsMenu menu(nullptr);
    // The expected states fit a need of 2n + 1 open panels, n on each side plus the current one.
    // With a limit of 6, n = 2 needs 5 and is enabled, while n = 3 needs 7 and is not.
    prefs().setMaximumOpenPanels(6);
    canvas().onionskinPrev().level = 2;
    canvas().onionskinNext().level = 1;
    open(menu);
    for (QMenu* levels : {menu.prevLevelsMenu(), menu.nextLevelsMenu()}) {
        SCOPED_TRACE(levels->title().toStdString());
        const bool enabled[] = {true, true, false, false};
        for (int n = 1; n <= 4; ++n) {
            // The first entry has a singular label, so it cannot come from the same pattern as the
            // others.
            QAction* a = entry(levels, {n == 1 ? QString("1 Panel") : QString("%1 Panels").arg(n)});
            EXPECT_EQ(a->isEnabled(), enabled[n - 1]) << n;
            // The previous side was stored as 2 and the next side as 1, so this also catches a
            // menu that reads the level of the wrong side.
            EXPECT_EQ(a->isChecked(), n == (levels == menu.prevLevelsMenu() ? 2 : 1)) << n;
        }
    }
    // Four panels on each side need 9, which just fits. The menu was already built, so the entry
    // becomes enabled only because opening works out the states again.
    prefs().setMaximumOpenPanels(9);
    open(menu);
    EXPECT_TRUE(entry(&menu, {"Next Levels", "4 Panels"})->isEnabled());
}

TEST_F(OptionMenusTest, OnionLevelsAndFiltersReloadThePanelLayersOnlyRedraw) {
    // One trigger in sequence. The reload field tells whether the panel must be shown again, and
    // checkedAfter is the mark expected at the next opening.
    struct Case {
        std::vector<QString> path;
        std::function<bool(const CanvasPreferences&)> holds;
        bool reload;
        bool checkedAfter = true;
    };
    // Each row starts from what the rows before it left behind. The previous filter goes from 2
    // for scene to 1 for shot, then to 0 when shot is chosen again. Rows for the next side also
    // check that the previous side kept its value.
    const Case cases[] = {
        {{"Previous Levels", "3 Panels"}, [](auto& c) { return c.onionskinPrev().level == 3; }, true},
        {{"Next Levels", "4 Panels"}, [](auto& c) { return c.onionskinNext().level == 4; }, true},
        {{"Previous Levels", "Current Scene Only"}, [](auto& c) { return c.onionskinPrev().filter == 2; }, true},
        // Shot while scene is checked switches to shot; again clears it.
        {{"Previous Levels", "Current Shot Only"}, [](auto& c) { return c.onionskinPrev().filter == 1; }, true},
        {{"Previous Levels", "Current Shot Only"}, [](auto& c) { return c.onionskinPrev().filter == 0; }, true, false},
        {{"Next Levels", "Current Shot Only"},
         [](auto& c) { return c.onionskinNext().filter == 1 && c.onionskinPrev().filter == 0; },
         true},
        {{"Previous Layers", "Current Layer"}, [](auto& c) { return c.onionskinPrev().type == 10; }, false},
        {{"Next Layers", "Selected Layers"},
         [](auto& c) { return c.onionskinNext().type == 11 && c.onionskinPrev().type == 10; },
         false},
        {{"Next Layers", "All Layers"}, [](auto& c) { return c.onionskinNext().type == 12; }, false},
        {{"Next Layers", "Exclude Stage Layer"},
         [](auto& c) { return !c.onionskinNext().excludeStage && c.onionskinPrev().excludeStage; },
         false,
         false},
    };
    QOnionSkinOptionsMenu menu(nullptr);
    const std::shared_ptr<Panel> current = workspace.panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.front().toStdString() + " / " + joined(c.path));
        // Loads the marks from the preferences first, so that the trigger toggles from the stored
        // state and not from the one left by the last row.
        open(menu);
        refreshes();
        workspace.shown.clear();
        workspace.flags.clear();
        QAction* a = entry(&menu, c.path);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_TRUE(c.holds(canvas()));
        // Holds for both kinds of row: a reload comes in addition to the refresh of views and
        // toolbars, not in place of it.
        EXPECT_EQ(refreshes(), std::make_pair(1, 1));
        if (c.reload) {
            ASSERT_EQ(workspace.shown.size(), 1u);
            EXPECT_EQ(workspace.shown[0], current);
            // The reload passes true for the first argument of setPanel only. The values are in
            // parameter order.
            EXPECT_EQ(workspace.flags[0], (std::array<bool, 4>{true, false, false, false}));
        } else {
            EXPECT_TRUE(workspace.shown.empty());
        }
        open(menu);
        EXPECT_EQ(a->isChecked(), c.checkedAfter);
    }
}

TEST_F(OptionMenusTest, OnionSkinDialogRefreshesOnlyWhenAccepted) {
    QOnionSkinOptionsMenu menu("Onion Skin Settings", nullptr);
    EXPECT_FALSE(menu.onionskinSettingsAction()->isCheckable());
    bool accept = false;
    // Reads accept at the time of the call, so one menu can be tried with a refusal first and an
    // acceptance after it.
    menu.dialogs().editOnionSkin = [&](CanvasPreferences& c) {
        if (accept) c.onionskinPrev().opacityStarting = 0.9f;
        return accept;
    };
    refreshes();
    menu.onionskinSettingsAction()->trigger();
    EXPECT_EQ(canvas().onionskinPrev().opacityStarting, 0.5f);
    EXPECT_EQ(refreshes(), std::make_pair(0, 0));
    accept = true;
    menu.onionskinSettingsAction()->trigger();
    EXPECT_EQ(canvas().onionskinPrev().opacityStarting, 0.9f);
    // The dialog refreshes the views only, unlike the level, filter and layer entries, which
    // refresh the toolbars as well.
    EXPECT_EQ(refreshes(), std::make_pair(1, 0));
}

// ---- Both light box and onion skin in the paint product

TEST(OptionMenusPaintProduct, StageLayerEntriesAreNotBuilt) {
    // Made before the menus, because the product decides which entries their constructors build.
    // The fixture is not used here, as it creates its application with the default product.
    FakeApplication paint{ApplicationProduct::Daubmere};
    QLightBoxOptionsMenu box(nullptr);
    QOnionSkinOptionsMenu onion(nullptr);
    auto labels = [](QMenu* m) {
        std::vector<std::string> out;
        // Separators are listed as dashes, so one left behind without the entries it set apart
        // would fail the comparison.
        for (QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return out;
    };
    // The light box loses its entry for all layers here too, while both onion skin menus keep
    // theirs.
    EXPECT_EQ(labels(box.omitLayersMenu()), (std::vector<std::string>{"Current Layer", "Selected Layers"}));
    for (QMenu* m : {onion.prevLayersMenu(), onion.nextLayersMenu()})
        EXPECT_EQ(labels(m), (std::vector<std::string>{"Current Layer", "Selected Layers", "All Layers"}));
    // Opening updates the check marks, and this has to work although some of the entries do not
    // exist.
    emit box.aboutToShow();
    emit onion.aboutToShow();
}

// ---- Without preferences

TEST_F(OptionMenusTest, WithoutPreferencesOpeningsKeepTheirStatesAndNothingIsWritten) {
    QGridsOptionsMenu grids(0, nullptr);
    QLightBoxOptionsMenu box(nullptr);
    QOnionSkinOptionsMenu onion(nullptr);
    // Set by hand so that an opening which cleared or reloaded the marks without preferences would
    // show.
    grids.subdivisionGridActiveAction()->setChecked(true);
    ApplicationPreferences* saved = app.preferences();
    // Done after the menus are built, so it is their handlers that meet the null pointer. Until
    // the saved pointer is restored, prefs() and canvas() must not be called, since they
    // dereference it.
    app.setPreferences(nullptr);
    int dialogs = 0;
    // Counts its calls and would return a valid answer, so a count of 0 shows that the entry
    // stopped before asking.
    box.dialogs().askInt = [&](auto&&...) -> std::optional<int> {
        ++dialogs;
        return 1;
    };
    // The list type is spelled out because the three pointers have different classes and the loop
    // could not deduce a common one.
    for (QMenu* m : std::initializer_list<QMenu*>{&grids, &box, &onion}) open(*m);
    EXPECT_TRUE(grids.subdivisionGridActiveAction()->isChecked());
    refreshes();
    entry(&grids, {"Measured Grid Active"})->trigger();
    EXPECT_EQ(refreshes(), std::make_pair(0, 0));
    // Light box and onion skin entries still refresh; shot and scene do
    // nothing; the custom dialog is not shown.
    entry(&box, {"Opacity Level", "50%"})->trigger();
    EXPECT_EQ(refreshes(), std::make_pair(1, 1));
    entry(&box, {"Opacity Level", "Custom..."})->trigger();
    EXPECT_EQ(dialogs, 0);
    entry(&onion, {"Previous Levels", "Current Shot Only"})->trigger();
    EXPECT_EQ(refreshes(), std::make_pair(0, 0));
    EXPECT_TRUE(workspace.shown.empty());
    entry(&onion, {"Next Layers", "All Layers"})->trigger();
    EXPECT_EQ(refreshes(), std::make_pair(1, 1));
    // Put back so that the fixture is taken down with the same preferences it was set up with.
    app.setPreferences(saved);
}

TEST(OptionMenusWithoutWorkspace, EntriesStillWriteTheirPreferences) {
    // No workspace is set on this application, so the handlers have to skip the refresh, and for
    // the onion skin level the panel reload too, yet still store the value.
    FakeApplication app;
    QLightBoxOptionsMenu box(nullptr);
    QOnionSkinOptionsMenu onion(nullptr);
    entry(&box, {"Opacity Level", "75%"})->trigger();
    entry(&onion, {"Previous Levels", "2 Panels"})->trigger();
    EXPECT_EQ(app.preferences()->canvas()->lightBox().opacity, 0.75f);
    EXPECT_EQ(app.preferences()->canvas()->onionskinPrev().level, 2);
}

// ---- Auto panel renaming

TEST_F(OptionMenusTest, RenamingTogglesFlipTheirPreferenceAndTwiceRestoreIt) {
    // Pairs an entry with the getter of its preference as a member pointer, so that one loop
    // serves all the toggles.
    struct Case {
        std::vector<QString> path;
        bool (ApplicationPreferences::*get)() const;
    };
    using P = ApplicationPreferences;
    // Qt reads a single ampersand in a label as a shortcut mark, so a visible one is doubled. The
    // lookup compares the raw text and needs the doubled form as well.
    const Case cases[] = {
        {{"Activate Auto Renaming"}, &P::autoRenamingActive},
        {{"Auto Renaming Targets", "Panel Number Auto Renaming"}, &P::autoRenamingPanels},
        {{"Auto Renaming Actions", "New Panel"}, &P::autoRenamingActionsNew},
        {{"Auto Renaming Actions", "Duplicate Panels"}, &P::autoRenamingActionsDuplication},
        {{"Auto Renaming Actions", "Add && Import Panels"}, &P::autoRenamingActionsAdd},
        {{"Auto Renaming Actions", "Reorder Panels"}, &P::autoRenamingActionsReorder},
        {{"Auto Renaming Actions", "Rename Panels"}, &P::autoRenamingActionsRename},
        {{"Auto Renaming Actions", "Delete Panels"}, &P::autoRenamingActionsDelete},
        {{"Auto Renaming Settings", "Retain Custom Panel Prefix && Suffix Name Text"},
         &P::autoRenamingSettingsPrefixSuffix},
    };
    QAutoPanelRenamingOptionsMenu menu("Auto Panel Renaming", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.path));
        QAction* a = entry(&menu, c.path);
        ASSERT_TRUE(a);
        // Read and not assumed, so the check works whichever way each preference starts out.
        const bool before = (prefs().*c.get)();
        open(menu);
        EXPECT_EQ(a->isChecked(), before);
        a->trigger();
        EXPECT_EQ((prefs().*c.get)(), !before);
        open(menu);
        EXPECT_EQ(a->isChecked(), !before);
        // The second trigger returns the preference to its first value, which leaves the rows
        // independent of one another.
        a->trigger();
        EXPECT_EQ((prefs().*c.get)(), before);
    }
    // The menu redraws nothing.
    EXPECT_EQ(refreshes(), std::make_pair(0, 0));
}

TEST_F(OptionMenusTest, OnlyThePanelTargetIsChosenInTheMenuWhileTheOtherSlotsStillToggle) {
    QAutoPanelRenamingOptionsMenu menu(nullptr);
    open(menu);
    QAction* panels = entry(&menu, {"Auto Renaming Targets", "Panel Number Auto Renaming"});
    const bool panelsBefore = prefs().autoRenamingPanels();
    panels->trigger();
    EXPECT_NE(prefs().autoRenamingPanels(), panelsBefore);
    // Holds the slot beside the getter because these entries are disabled and the slot can only be
    // reached by calling it directly.
    struct Case {
        const char* label;
        bool (ApplicationPreferences::*get)() const;
        void (QAutoPanelRenamingOptionsMenu::*slot)();
    } cases[] = {
        {"Shot Number Auto Renaming", &ApplicationPreferences::autoRenamingShots,
         &QAutoPanelRenamingOptionsMenu::setAutoRenamingShotsAction},
        {"Scene Number Auto Renaming", &ApplicationPreferences::autoRenamingScenes,
         &QAutoPanelRenamingOptionsMenu::setAutoRenamingScenesAction},
        {"Episode Number Auto Renaming", &ApplicationPreferences::autoRenamingEpisodes,
         &QAutoPanelRenamingOptionsMenu::setAutoRenamingEpisodesAction},
    };
    for (const Case& c : cases) {
        QAction* target = entry(&menu, {"Auto Renaming Targets", c.label});
        const bool before = (prefs().*c.get)();
        // A disabled entry refuses a trigger; its slot still toggles.
        target->trigger();
        // QAction ignores trigger while it is disabled, so the stored value must not move here.
        EXPECT_EQ((prefs().*c.get)(), before) << c.label;
        (menu.*c.slot)();
        EXPECT_NE((prefs().*c.get)(), before) << c.label;
        open(menu);
        // The mark follows the stored value even though the entry remains disabled.
        EXPECT_EQ(target->isChecked(), !before) << c.label;
        EXPECT_FALSE(target->isEnabled()) << c.label;
    }
    EXPECT_TRUE(panels->isEnabled());
}

TEST_F(OptionMenusTest, ActivateAllTurnsOnEveryTargetThoughOnlyPanelsCanBeChosen) {
    QAutoPanelRenamingOptionsMenu menu(nullptr);
    // Cleared first so that both activate-all entries have something to change and cannot pass
    // merely because the values were already on.
    prefs().setAutoRenamingPanels(false);
    prefs().setAutoRenamingActionsReorder(false);
    prefs().setAutoRenamingActionsDelete(false);
    open(menu);
    const bool enabled[] = {true, false, false, false};
    // Advances with the labels, so the list of labels and the array of states must keep the same
    // order.
    int i = 0;
    for (const char* label : {"Panel Number Auto Renaming", "Shot Number Auto Renaming", "Scene Number Auto Renaming",
                              "Episode Number Auto Renaming"})
        EXPECT_EQ(entry(&menu, {"Auto Renaming Targets", label})->isEnabled(), enabled[i++]) << label;
    // Writes the preferences of the shot, scene and episode targets directly, past entries that
    // the user cannot choose.
    entry(&menu, {"Auto Renaming Targets", "Activate All"})->trigger();
    EXPECT_TRUE(prefs().autoRenamingPanels() && prefs().autoRenamingShots() && prefs().autoRenamingScenes() &&
                prefs().autoRenamingEpisodes());
    // Still off at this point, which shows that activating all targets does not reach into the
    // actions group.
    EXPECT_FALSE(prefs().autoRenamingActionsReorder());
    entry(&menu, {"Auto Renaming Actions", "Activate All"})->trigger();
    EXPECT_TRUE(prefs().autoRenamingActionsNew() && prefs().autoRenamingActionsDuplication() &&
                prefs().autoRenamingActionsAdd() && prefs().autoRenamingActionsReorder() &&
                prefs().autoRenamingActionsRename() && prefs().autoRenamingActionsDelete());
}

TEST_F(OptionMenusTest, WarningEntriesStoreTheirThresholdAndOneIsCheckedAtMost) {
    // Each label with the threshold it stores. Off has no flag of its own: it is stored as 1000, a
    // number like the others.
    const std::pair<const char*, int> entries[] = {{"Off", 1000},       {"2+ Panels", 2},   {"5+ Panels", 5},
                                                   {"10+ Panels", 10},  {"20+ Panels", 20}, {"50+ Panels", 50},
                                                   {"100+ Panels", 100}};
    QAutoPanelRenamingOptionsMenu menu(nullptr);
    auto checked = [&] {
        std::vector<std::string> out;
        for (QAction* a : menu.warningMenu()->actions())
            if (a->isChecked()) out.push_back(a->text().toStdString());
        return out;
    };
    for (const auto& [label, threshold] : entries) {
        SCOPED_TRACE(label);
        entry(&menu, {"Adjustment Warning", label})->trigger();
        EXPECT_EQ(prefs().autoRenamingWarningThreshold(), threshold);
        open(menu);
        EXPECT_EQ(checked(), std::vector<std::string>{label});
    }
    // No entry stands for 3, and the menu does not pick the nearest one, so nothing is checked.
    prefs().setAutoRenamingWarningThreshold(3);
    open(menu);
    EXPECT_TRUE(checked().empty());
}

// ---- Saved

TEST(OptionMenusSaved, ChoicesReachTheSettingsStoreUnderTheirKeysAtTheNextSave) {
    SettingsFolder folder;
    // Redirects the user's settings to the test's own folder. It has to come before the first
    // QSettings object, because a changed path does not affect objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    FakeApplication app;
    // Declared after app and so destroyed before it, which is why app is detached from it at the
    // end of the test.
    QApplicationPreferences prefs;
    app.setPreferences(&prefs);
    QLightBoxOptionsMenu box(nullptr);
    QOnionSkinOptionsMenu onion(nullptr);
    QGridsOptionsMenu stageGrids(1, nullptr);
    QAutoPanelRenamingOptionsMenu renaming(nullptr);
    // Answers 53 without showing anything, which the custom entry stores as 0.53f.
    box.dialogs().askInt = [](auto&&...) { return std::optional<int>(53); };
    entry(&box, {"Opacity Level", "Custom..."})->trigger();
    entry(&box, {"Omit Layers", "Selected Layers"})->trigger();
    entry(&onion, {"Next Levels", "2 Panels"})->trigger();
    entry(&onion, {"Previous Levels", "Current Scene Only"})->trigger();
    entry(&stageGrids, {"Measured Grid Active"})->trigger();
    entry(&renaming, {"Adjustment Warning", "Off"})->trigger();
    // Nothing is written before the save.
    EXPECT_FALSE(QSettings().contains("Preferences/Canvas/lightbox/opacity"));
    prefs.save();
    // A separate object, so the values are read back from the store by key and not from the
    // preferences in memory.
    QSettings s;
    // The stored float widened to double is about 0.52999997, so an exact comparison with 0.53
    // would fail.
    EXPECT_NEAR(s.value("Preferences/Canvas/lightbox/opacity").toDouble(), 0.53, 1e-6);
    EXPECT_EQ(s.value("Preferences/Canvas/lightbox/type").toInt(), 11);
    EXPECT_EQ(s.value("Preferences/Canvas/onionskin/next/level").toInt(), 2);
    EXPECT_EQ(s.value("Preferences/Canvas/onionskin/prev/filter").toInt(), 2);
    EXPECT_TRUE(s.value("Preferences/Stage/grids/enableMeasured").toBool());
    // The grids menu was made for mode 1, the stage, so the canvas value under the matching key
    // must remain off.
    EXPECT_FALSE(s.value("Preferences/Canvas/grids/enableMeasured").toBool());
    EXPECT_EQ(s.value("Preferences/Panels/autoRenamingWarningThreshold").toInt(), 1000);
    app.setPreferences(nullptr);
    // The path is set for the whole process. It goes back to the usual Unix location,
    // XDG_CONFIG_HOME or else .config in the home folder, so that later tests do not use this
    // test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config"));
}

} // namespace
