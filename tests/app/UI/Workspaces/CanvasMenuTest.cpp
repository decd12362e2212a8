// The Canvas menu with its Selection entries and Effects sub-menu, driven
// on the program's workspace: each enabled entry triggered does its work
// (a command that undoes back to the state before), and the entries follow
// the current layer and the viewport.
#include "CanvasMenusFixture.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "PixelTestSupport.h"
#include "ProjectPanelManager.h"
#include "UI/Workspaces/QWorkspaceCanvasEffectsMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasSelectionMenu.h"
#include <QAction>
#include <QMenu>
#include <functional>

using pixeltest::RGBA;

namespace {

const RGBA red{255, 0, 0, 255};
const RGBA blue{0, 0, 255, 255};

// Declared ahead because the callbacks of ItemCase take a Fixture, which is defined further down.
struct Fixture;
// One row of the table test. A null setup means the fixture's starting state will do; effect is
// called without a check and must be set.
struct ItemCase {
    // Serves both as the text to look the action up by and as the source of the test's name, so it
    // has to match the menu text exactly, ampersand and dots included.
    const char* item;
    std::function<void(Fixture&)> setup;
    std::function<void(Fixture&)> effect;
    // The entry runs one undoable command.
    bool command = true;
    // Compared in full with the last event after the trigger, so a row that leaves it empty
    // expects an empty last event.
    const char* event = "";
    // Null leaves the command's name in the history unchecked.
    const char* history = nullptr;
};

// Replaces the menus' dialog hooks with lambdas that answer at once and record what they were
// asked. The hooks are shared state outside the menu object, so they stay in place until the
// destructor resets them.
struct Fixture : CanvasMenusTest {
    Fixture() {
        QWorkspaceCanvasMenu::dialogs().askLayerName = [this](const QString& label) -> std::optional<QString> {
            askedLabel = label;
            return QString("Sketch");
        };
        QWorkspaceCanvasMenu::dialogs().askFill = []() -> std::optional<CanvasFillRequest> {
            return CanvasFillRequest{G3D::Color3(1, 0, 0), false, false};
        };
        // Reads the member at the moment of the call, so a test can change mode, gap or target
        // right up to the trigger.
        QWorkspaceCanvasMenu::dialogs().askSmartFill = [this]() -> std::optional<CanvasSmartFillRequest> {
            return smartFill;
        };
        // Nothing is regenerated here: the panel count and the confirm flag are noted for the rows
        // that check them.
        QWorkspaceCanvasMenu::dialogs().generateStageLayers =
            [this](QWorkspaceWidget*, const std::vector<std::shared_ptr<Panel>>& panels, bool confirm) {
                regenerated.emplace_back(panels.size(), confirm);
            };
        QWorkspaceCanvasEffectsMenu::openEffectDialog() = [this](QWorkspaceWidget*, CanvasEffectKind kind) {
            dialogs.push_back(kind);
        };
        menu = new QWorkspaceCanvasMenu(&window, workspace);
        smartFill.color = G3D::Color3(0, 0, 1);
    }
    // Runs before the base destructor, so the menu goes while its workspace still exists. The
    // hooks are reset because their lambdas capture this object and would dangle in the next test.
    ~Fixture() override {
        delete menu;
        QWorkspaceCanvasMenu::dialogs() = CanvasMenuDialogs();
        QWorkspaceCanvasEffectsMenu::openEffectDialog() = nullptr;
    }
    // Dereferences without a check, so it needs a canvas with a current layer.
    Layer& current() { return *canvas()->getCurrentLayer(); }
    // Each comparison adds 0 or 1, so the sum is the number of group layers.
    int groups() const {
        int n = 0;
        for (const auto& l : canvas()->getLayers()) n += l->type() == LayerType::Group;
        return n;
    }
    // Gives a default rectangle when the canvas has no quick mask layer, so callers can ask
    // isEmpty() without handling null.
    G3D::Rect2D mask() const {
        std::shared_ptr<Layer> m = canvas()->getQuickMaskLayer();
        return m ? m->boundingBox() : G3D::Rect2D();
    }

    QWorkspaceCanvasMenu* menu = nullptr;
    // Holds on to the layer that Via Cut takes from: the entry adds a layer, so an index need not
    // lead back to the same one afterwards.
    std::shared_ptr<Layer> source;
    QString askedLabel;
    CanvasSmartFillRequest smartFill;
    std::vector<std::pair<size_t, bool>> regenerated;
    std::vector<CanvasEffectKind> dialogs;
};

// Looks in the menu itself first, then in the Selection and Effects menus, and the first match
// wins. Both of those can be null, as in the image product. Returns null when the text is nowhere,
// which one test relies on.
QAction* findItem(QWorkspaceCanvasMenu& menu, const char* text) {
    if (QAction* a = menu.item(text)) return a;
    if (QAction* a = menu.selectionMenu() ? menu.selectionMenu()->item(text) : nullptr) return a;
    return menu.effectsMenu() ? menu.effectsMenu()->item(text) : nullptr;
}

// Selects the canvas through the menu entry, as a user would, and then empties the undo queue so
// that this step does not count as history. The entry must exist, since the lookup is not checked.
void selectCanvas(Fixture& f) {
    findItem(*f.menu, "Select Canvas Area")->trigger();
    f.workspace->undoQueue().clear();
}

// The counts start from the fixture's three bitmap layers on a 64 by 48 canvas. Via Copy of two
// layers gives 3 + 2 = 5, and deleting two leaves 1. Positions follow from the canvas size: paint
// at 0,0 is at 63,47 after a half turn, at 63,0 after a horizontal flip and at 0,47 after a
// vertical one.
const ItemCase cases[] = {
    {"Blank", nullptr, [](Fixture& f) { EXPECT_EQ(f.layers(), 4); }, true, "MenuCanvas:CanvasLayers=New"},
    {"Text", nullptr, [](Fixture& f) { EXPECT_EQ(f.current().type(), LayerType::Text); }, true,
     "MenuCanvas:CanvasLayers=NewText"},
    {"Group", nullptr, [](Fixture& f) { EXPECT_EQ(f.groups(), 1); }, true, "MenuCanvas:CanvasLayers=NewGroup"},
    {"Via Copy",
     [](Fixture& f) {
         f.select({0, 1});
     },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 5); }, true, "MenuCanvas:CanvasLayers=NewViaCopy"},
    {"Via Cut",
     [](Fixture& f) {
         // Gives the cut something to remove; the effect then expects no counted pixel left in
         // this 8 by 8 block.
         pixeltest::paint(*f.layer(1), 0, 0, 8, 8, red);
         f.select({1});
         f.source = f.layer(1);
         // Via Cut is disabled without a selection, so one has to be made before the menu is
         // refreshed.
         selectCanvas(f);
     },
     [](Fixture& f) {
         EXPECT_EQ(f.layers(), 4);
         EXPECT_EQ(pixeltest::countAlpha(*f.source, 0, 0, 8, 8, true), 0);
     },
     true, "MenuCanvas:CanvasLayers=NewViaCut"},
    {"Duplicate Layers", [](Fixture& f) { f.select({2}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 4); }, true,
     "MenuCanvas:CanvasLayers=Copy"},
    {"Selected Layers",
     [](Fixture& f) {
         f.select({0, 1});
     },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 1); }, true, "MenuCanvas:CanvasLayers=Delete"},
    {"Hidden Layers", [](Fixture& f) { f.layer(1)->setVisible(false); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 2); },
     true, "MenuCanvas:CanvasLayers=DeleteHidden"},
    {"Rename Layer...", [](Fixture& f) { f.select({1}); },
     [](Fixture& f) {
         EXPECT_EQ(f.current().label(), "Sketch");
         // A label that was filled in proves that the name came by way of the dialog hook.
         EXPECT_FALSE(f.askedLabel.isEmpty());
     },
     true, "MenuCanvas:CanvasLayers=Rename"},
    // Every selected layer takes the opposite of the current layer's state.
    {"Hide Layers",
     [](Fixture& f) {
         // Mixed states on purpose: layer 0 is current and visible, layer 2 already hidden.
         // Toggling each layer by itself would show layer 2 again, and the effect would fail.
         f.layer(2)->setVisible(false);
         f.select({0, 1, 2});
     },
     [](Fixture& f) {
         for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.layer(i)->visible()) << i;
     },
     true, "MenuCanvas:CanvasLayers=Hide"},
    {"Lock Layers",
     [](Fixture& f) {
         f.select({0, 1});
     },
     [](Fixture& f) {
         EXPECT_FALSE(f.layer(0)->editable());
         EXPECT_FALSE(f.layer(1)->editable());
         // The layer outside the selection has to stay editable.
         EXPECT_TRUE(f.layer(2)->editable());
     },
     true, "MenuCanvas:CanvasLayers=Lock"},
    {"Rasterise Layers",
     [](Fixture& f) {
         // The entry needs a text layer as the current one, and the fixture has bitmaps only.
         // Adding it is a command too, hence the cleared queue.
         f.workspace->newLayer(LayerType::Text);
         f.workspace->undoQueue().clear();
     },
     [](Fixture& f) { EXPECT_EQ(f.current().type(), LayerType::Bitmap); }, true, "MenuCanvas:CanvasLayers=Rasterise"},
    {"&Merge Selected Layers",
     [](Fixture& f) {
         f.select({0, 1});
     },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true, "MenuCanvas:CanvasLayers=MergeSelected"},
    {"Merge Layer Down", [](Fixture& f) { f.select({1}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true,
     "MenuCanvas:CanvasLayers=MergeWithBelow"},
    {"Merge Visible Layers",
     [](Fixture& f) {
         // The hidden layer must survive: the two visible ones become one, and 1 + 1 gives the two
         // layers expected.
         f.layer(0)->setVisible(false);
         f.select({1});
     },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true, "MenuCanvas:CanvasLayers=MergeVisible"},
    {"&Flatten Image", nullptr, [](Fixture& f) { EXPECT_EQ(f.layers(), 1); }, true, "MenuCanvas:CanvasLayers=Flatten"},
    {"Group Layers",
     [](Fixture& f) {
         f.select({0, 1});
     },
     [](Fixture& f) {
         EXPECT_EQ(f.groups(), 1);
         // The group counts as a layer and its members stay in the list: 3 + 1 = 4.
         EXPECT_EQ(f.layers(), 4);
     },
     true, "MenuCanvas:CanvasLayers=GroupLayers"},
    {"Ungroup Layers",
     [](Fixture& f) {
         f.select({0, 1});
         // The group is made directly on the workspace, so this row does not depend on the Group
         // Layers entry.
         f.workspace->newLayerGroup({f.layer(0)->uuid(), f.layer(1)->uuid()});
         f.workspace->undoQueue().clear();
         ASSERT_EQ(f.current().type(), LayerType::Group);
     },
     [](Fixture& f) { EXPECT_EQ(f.groups(), 0); }, true, "MenuCanvas:CanvasLayers=UngroupLayers"},
    {"180°", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 63, 47), red); }, true, "MenuCanvas:Rotate=Rotate180"},
    {"Flip Horizontal", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 63, 0), red); }, true,
     "MenuCanvas:Rotate=FlipHorizontal"},
    {"Flip Vertical", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 0, 47), red); }, true, "MenuCanvas:Rotate=FlipVertical"},
    {"Fill...", [](Fixture& f) { f.select({1}); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::count(*f.layer(1), 0, 0, 64, 48, red), 64 * 48); }, true,
     "MenuCanvas:Canvas=FillLayer"},
    {"Opactiy Fill",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 4, 4, 3, 3, red);
         f.select({0});
         // This entry opens no dialog. It takes the colour from the application's tool settings,
         // so the blue is set there, and the nine red pixels of the 3 by 3 block should all turn
         // blue.
         Application::current()->canvasToolsSettings()->setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
     },
     [](Fixture& f) { EXPECT_EQ(pixeltest::count(*f.layer(0), 4, 4, 3, 3, blue), 9); }, true,
     "MenuCanvas:Canvas=OpacityFillLayer", "Opacity Fill Layers"},
    {"Quick Matte Fill...",
     [](Fixture& f) {
         // A closed square outline to fill inside.
         pixeltest::paint(*f.layer(0), 10, 10, 20, 1, red);
         // The strokes run from 10 to 29 on both axes and enclose the pixels 11 to 28, which is
         // the 18 by 18 block counted in the effect.
         pixeltest::paint(*f.layer(0), 10, 29, 20, 1, red);
         pixeltest::paint(*f.layer(0), 10, 10, 1, 20, red);
         pixeltest::paint(*f.layer(0), 29, 10, 1, 20, red);
         f.select({0});
     },
     [](Fixture& f) { EXPECT_GT(pixeltest::countAlpha(*f.layer(0), 11, 11, 18, 18, true), 0); }, true,
     "MenuCanvas:Canvas=SmartFillLayer"},
    {"Current Panel", nullptr,
     [](Fixture& f) {
         // The project has one panel, so this entry and All Panels both report a count of 1; the
         // confirm flag is what tells them apart.
         EXPECT_EQ(f.regenerated, (std::vector<std::pair<size_t, bool>>{{1, false}}));
     },
     false, "MenuCanvas:CanvasLayers=ForceStageLayerRegenerationCurrent"},
    {"All Panels...", nullptr,
     [](Fixture& f) {
         EXPECT_EQ(f.regenerated, (std::vector<std::pair<size_t, bool>>{{1, true}}));
     },
     false, "MenuCanvas:CanvasLayers=ForceStageLayerRegenerationAll"},
    // The Selection entries at the top of the menu.
    {"Select Canvas Area", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.mask(), G3D::Rect2D::xyxy(0.0f, 0.0f, 64.0f, 48.0f)); }, true,
     "MenuCanvas:CanvasSelect=CanvasArea", "Rectangle Selection"},
    {"Select Layers Area",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 4, 4, 4, 4, red);
         pixeltest::paint(*f.layer(2), 20, 10, 4, 4, red);
         // The current layer's area counts although it is not selected.
         f.canvas()->setCurrentLayer(f.layer(0), true);
         f.canvas()->currentSelectedtLayerUuids().clear();
         // Leaves layer 2 as the one selected layer while layer 0 stays current, so a mask
         // starting at 4,4 can come only from the current layer.
         f.canvas()->currentSelectedtLayerUuids()[f.layer(2)->uuid()] = true;
     },
     [](Fixture& f) {
         EXPECT_EQ(f.mask().x0(), 4.0f);
         EXPECT_EQ(f.mask().y0(), 4.0f);
         // The second block ends at 20 + 4 = 24 across and 10 + 4 = 14 down. The bounds leave one
         // pixel of room for how the far edge is measured.
         EXPECT_GE(f.mask().x1(), 23.0f);
         EXPECT_GE(f.mask().y1(), 13.0f);
     },
     true, "MenuCanvas:CanvasSelect=LayersArea"},
    {"Select Layers Opacity",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 4, 4, 4, 4, red);
         f.select({0});
     },
     [](Fixture& f) { EXPECT_FALSE(f.mask().isEmpty()); }, true, "MenuCanvas:CanvasSelect=LayersOpacity"},
    {"Selection Inverse Canvas Area", nullptr, [](Fixture& f) { EXPECT_FALSE(f.mask().isEmpty()); }, true,
     "MenuCanvas:CanvasSelect=InverseCanvasArea"},
    {"Selection Inverse Layer Area",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 4, 4, 4, 4, red);
         f.select({0});
     },
     [](Fixture& f) {
         EXPECT_FALSE(f.mask().isEmpty());
         // The painted block ends at 8, so a mask bounded by 9 shows that the inverse was taken
         // within the layer's area and not over the 64 pixel wide canvas.
         EXPECT_LE(f.mask().x1(), 9.0f);
     },
     true, "MenuCanvas:CanvasSelect=InverseLayerArea"},
    {"Deselect All", [](Fixture& f) { selectCanvas(f); }, [](Fixture& f) { EXPECT_TRUE(f.mask().isEmpty()); }, true,
     "MenuCanvas:CanvasSelect=None"},
    // The Effects sub-menu.
    {"Invert",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 0, 0, 4, 4, red);
         f.select({0});
     },
     [](Fixture& f) {
         // Red inverts to cyan while the alpha stays at 255.
         EXPECT_EQ(pixeltest::pixel(*f.layer(0), 1, 1), (RGBA{0, 255, 255, 255}));
     },
     true, "MenuCanvasEffects:Color=Invert"},
    {"Gaussian Blur...", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.dialogs, std::vector<CanvasEffectKind>{CanvasEffectKind::GaussianBlur}); }, false,
     "MenuCanvasEffects:Blurs=GaussianBlur"},
    {"Radial Blur...", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.dialogs, std::vector<CanvasEffectKind>{CanvasEffectKind::RadialBlur}); }, false,
     "MenuCanvasEffects:Blurs=ZoomBlur"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ItemCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.item; }

// Takes WithParamInterface and not TestWithParam, because Fixture already brings in the test base
// class and a second one would make it ambiguous.
class CanvasMenuEntries : public Fixture, public ::testing::WithParamInterface<ItemCase> {};

// Parameter names in GoogleTest may hold only letters, digits and underscores and must be unique.
// "&Merge Selected Layers" becomes MergeSelectedLayers, and "180°" shrinks to 180, which is
// replaced with a readable name. Entries that differ only in punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<ItemCase>& info) {
    std::string name;
    for (const char* c = info.param.item; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name.empty() ? "Rotate180" : name == "180" ? "Rotate180" : name;
}

} // namespace

// Runs one row through a fixed sequence: prepare, refresh the menus, take a snapshot, trigger,
// check the effect, undo and compare. The snapshot comes after the setup, so undo has to restore
// the prepared state and not the fixture's first one.
TEST_P(CanvasMenuEntries, AnEnabledEntryDoesItsWorkAndUndoes) {
    const ItemCase& c = GetParam();
    if (c.setup) c.setup(*this);
    // A failed ASSERT inside a setup lambda returns from the lambda alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    // Enable states are worked out when a menu is about to show, and the setup has just changed
    // layers and selection. The Effects sub-menu has a refresh of its own.
    menu->updateMenuShow();
    if (menu->effectsMenu()) menu->effectsMenu()->updateMenuShow();
    QAction* action = findItem(*menu, c.item);
    ASSERT_NE(action, nullptr);
    // A disabled QAction ignores trigger(), so without this check the failure would show up later
    // as a missing effect.
    ASSERT_TRUE(action->isEnabled());
    const std::string before = canvasState();
    const size_t entries = historySize();
    // Drops events raised by the setup, so the last one belongs to the trigger.
    app.events.clear();
    action->trigger();
    EXPECT_EQ(lastEvent(), c.event);
    c.effect(*this);
    if (!c.command) {
        // Entries that only open a dialog or hand work on must leave the history as it was, and
        // there is nothing to undo.
        EXPECT_EQ(historySize(), entries);
        return;
    }
    // Exactly one new command is required before undoing: with none, undo would have nothing of
    // this entry to take back, and with two it would restore half.
    ASSERT_EQ(historySize(), entries + 1);
    if (c.history) {
        EXPECT_EQ(newestHistory(), c.history);
    }
    undo();
    EXPECT_EQ(canvasState(), before);
}

INSTANTIATE_TEST_SUITE_P(Items, CanvasMenuEntries, ::testing::ValuesIn(cases), caseName);

namespace {

struct CanvasMenuRulesOnWorkspace : Fixture {
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A missing entry
    // fails the test and then reads as disabled, which avoids a null dereference.
    bool enabled(const char* text) {
        QAction* action = findItem(*menu, text);
        EXPECT_NE(action, nullptr) << text;
        return action && action->isEnabled();
    }
    // Asks the sub-menu itself whether it is enabled. The explicit failure matters because callers
    // expect false, and a misspelt title would otherwise pass for a disabled menu.
    bool subMenuEnabled(const char* title) {
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == title) return action->menu()->isEnabled();
        ADD_FAILURE() << title;
        return false;
    }
};

// The same arrangement for the image product. It derives from the base fixture directly, since the
// storyboard hooks in Fixture are of no use here.
struct ImageCanvasMenu : CanvasMenusTest {
    ImageCanvasMenu() : CanvasMenusTest(ApplicationProduct::Daubmere) {
        // The hook is handed the canvas size to start from, so it checks for 64 by 48 before
        // answering with the new one.
        QWorkspaceCanvasMenu::dialogs().askCanvasSize = [](int w, int h) -> std::optional<CanvasSizeRequest> {
            EXPECT_EQ(w, 64);
            EXPECT_EQ(h, 48);
            return CanvasSizeRequest{80, 50, 8};
        };
        QWorkspaceCanvasMenu::dialogs().askImageSize = [](int, int) -> std::optional<ImageSizeRequest> {
            return ImageSizeRequest{32, 24, 2};
        };
        menu = new QWorkspaceCanvasMenu(&window, workspace);
    }
    ~ImageCanvasMenu() override {
        delete menu;
        QWorkspaceCanvasMenu::dialogs() = CanvasMenuDialogs();
    }
    QWorkspaceCanvasMenu* menu = nullptr;
};

} // namespace

TEST_F(CanvasMenuRulesOnWorkspace, EntriesFollowTheCurrentLayer) {
    select({1});
    menu->updateMenuShow();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(enabled("&Merge Selected Layers")) << "one selected layer";
    EXPECT_FALSE(enabled("Via Cut")) << "no selection";
    EXPECT_FALSE(enabled("Rasterise Layers")) << "not a text layer";
    EXPECT_FALSE(enabled("Ungroup Layers"));
    select({1, 2});
    menu->updateMenuShow();
    EXPECT_TRUE(enabled("&Merge Selected Layers"));

    // A hidden current layer: no merging down, no fills, no effects.
    layer(1)->setVisible(false);
    menu->updateMenuShow();
    menu->effectsMenu()->updateMenuShow();
    for (const char* text : {"Merge Layer Down", "Merge Visible Layers", "Fill...", "Opactiy Fill",
                             "Quick Matte Fill...", "Invert", "Levels...", "Radial Blur..."})
        EXPECT_FALSE(enabled(text)) << text;
    // Hiding follows a rule that ignores visibility, so the entry stays available and can show the
    // layer again.
    EXPECT_TRUE(enabled("Hide Layers"));
    // A locked one: no renaming, hiding or deleting either.
    layer(1)->setVisible(true);
    layer(1)->setEditable(false);
    menu->updateMenuShow();
    EXPECT_FALSE(enabled("Rename Layer..."));
    // The lock disables the sub-menu as a whole, while Duplicate Layers, which leaves the locked
    // layer unchanged, stays available.
    EXPECT_FALSE(subMenuEnabled("Delete Layers"));
    EXPECT_TRUE(enabled("Duplicate Layers"));
}

TEST_F(CanvasMenuRulesOnWorkspace, TheStageViewportSwitchesTheEntriesOffOnClose) {
    select({0});
    menu->updateMenuShow();
    ASSERT_TRUE(enabled("Via Copy"));
    // Mode 2 is the stage viewport; the fixture starts in mode 1. The switch happens after the
    // last opening, so the entries still carry their canvas mode states.
    workspace->setViewportMode(2, false);
    // Closing refreshes only some of the entries, and the two lists below record which. A change
    // to what updateMenuHide covers has to move texts from one list to the other.
    menu->updateMenuHide();
    for (const char* text : {"Text", "Duplicate Layers", "Hide Layers", "&Flatten Image", "Group Layers", "180°",
                             "Fill...", "Current Panel"})
        EXPECT_FALSE(enabled(text)) << text;
    // These keep the state of the last opening.
    for (const char* text : {"Blank", "Via Copy", "Selected Layers", "Hidden Layers"})
        EXPECT_TRUE(enabled(text)) << text;
    // The storyboard product never refreshes the embedded Selection entries.
    EXPECT_TRUE(enabled("Deselect All"));

    // The next opening brings Via Copy up to date, which the close had left enabled.
    menu->updateMenuShow();
    EXPECT_FALSE(enabled("Via Copy"));
    // Without a panel the menu as a whole is disabled, not just its entries.
    workspace->setPanel(nullptr, false, false, false, false);
    menu->updateMenuShow();
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(CanvasMenuRulesOnWorkspace, TheStoryboardMenuStartsWithTheSelectionEntries) {
    const QList<QAction*> actions = menu->actions();
    const QList<QAction*> selection = menu->selectionMenu()->actions();
    // Also guards the access to actions[selection.size()] after the loop, which needs at least one
    // action more.
    ASSERT_GT(actions.size(), selection.size());
    // Compares pointers: the menu shows the very same QAction objects as the Selection menu, so a
    // state set on one appears in both.
    for (int i = 0; i < selection.size(); ++i) EXPECT_EQ(actions[i], selection[i]) << i;
    EXPECT_TRUE(actions[selection.size()]->isSeparator());
    EXPECT_EQ(menu->effectsMenu()->title(), "&Effects");
    EXPECT_EQ(findItem(*menu, "Image Size..."), nullptr);
}

TEST_F(CanvasMenuRulesOnWorkspace, UnwiredDialogsAndStageLayersStayDisabled) {
    // The hooks are cleared after the menu was built, so this also shows that the refresh reads
    // them anew.
    QWorkspaceCanvasMenu::dialogs() = CanvasMenuDialogs();
    QWorkspaceCanvasEffectsMenu::openEffectDialog() = nullptr;
    menu->updateMenuShow();
    menu->effectsMenu()->updateMenuShow();
    for (const char* text : {"Rename Layer...", "Fill...", "Quick Matte Fill...", "Levels...", "Motion Blur..."})
        EXPECT_FALSE(enabled(text)) << text;
    EXPECT_FALSE(subMenuEnabled("Force Stage Layer Regeneration"));
    // Invert and Opacity Fill ask nothing before they run, so they do not depend on a hook.
    EXPECT_TRUE(enabled("Invert"));
    EXPECT_TRUE(enabled("Opactiy Fill"));
}

TEST_F(CanvasMenuRulesOnWorkspace, QuickMatteFillChecksTheGapAndTheCanvasEdges) {
    select({0});
    // Classic mode closes gaps up to 20 (a spin box of 41).
    smartFill.mode = 1;
    // One above the limit for mode 1, so the entry must show the message and leave the history
    // empty.
    smartFill.gapLimit = 21;
    findItem(*menu, "Quick Matte Fill...")->trigger();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Matte Fill 'Classic' mode only supports below '40' pixel gap closing.");
    EXPECT_EQ(historySize(), 0u);

    // The selected panels' layers named like the current one; a layer past
    // every canvas edge is reported and filled all the same.
    boxes->shown.clear();
    smartFill.mode = 0;
    smartFill.gapLimit = 5;
    smartFill.target = 1;
    smartFill.useCanvasBoundary = true;
    pixeltest::paint(*layer(0), 0, 0, 64, 48, red);
    // One pixel past the 64 by 48 canvas on each side, so the layer overlaps the four edges at
    // once.
    layer(0)->setBoundingBox(G3D::Rect2D::xyxy(-1.0f, -1.0f, 65.0f, 49.0f));
    // Marks the open panel as selected; it is the '1' in the expected message.
    app.project()->currentSelectedPanelsUuids()[workspace->panel()->uuid()] = true;
    findItem(*menu, "Quick Matte Fill...")->trigger();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text,
              "Unable to fill using 'Use Canvas Boundary' Option with '1' panels.\nLayer overlaps all Canvas "
              "Boundaries Edges in Panel.");
    // The refused attempt added nothing, so this single command is the fill that ran despite the
    // message.
    EXPECT_EQ(historySize(), 1u);
}

TEST_F(CanvasMenuRulesOnWorkspace, OpacityFillOfManyLayersShowsProgress) {
    while (layers() < 6) workspace->newLayer(LayerType::Bitmap);
    std::vector<int> all;
    for (int i = 0; i < layers(); ++i) {
        // Each layer gets a small block at its own offset, so the fill has opaque pixels to work
        // on in each.
        pixeltest::paint(*layer(i), i, i, 2, 2, red);
        all.push_back(i);
    }
    // Five layers stay under the progress threshold; the six in the second run are the first count
    // above it.
    select({0, 1, 2, 3, 4});
    findItem(*menu, "Opactiy Fill")->trigger();
    EXPECT_FALSE(workspace->undoQueue().back()->showProgress());
    select(all);
    findItem(*menu, "Opactiy Fill")->trigger();
    EXPECT_TRUE(workspace->undoQueue().back()->showProgress());
    EXPECT_EQ(newestHistory(), "Opacity Fill Layers");
}

// Opacity Fill loads a canvas that is not in memory, as Fill does.
TEST_F(CanvasMenuRulesOnWorkspace, OpacityFillLoadsTheCanvas) {
    pixeltest::paint(*layer(0), 4, 4, 3, 3, red);
    select({0});
    Application::current()->canvasToolsSettings()->setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
    std::shared_ptr<Panel> panel = workspace->panel();
    std::string error;
    // The canvas has to be on disk before it is closed, or there would be no painted pixels to
    // load again.
    ASSERT_TRUE(panel->save(error, false, false)) << error;
    panel->closeCanvas();
    ASSERT_FALSE(panel->canvasLoaded());
    const size_t history = historySize();
    findItem(*menu, "Opactiy Fill")->trigger();
    ASSERT_TRUE(panel->canvasLoaded());
    EXPECT_EQ(historySize(), history + 1);
    EXPECT_EQ(newestHistory(), "Opacity Fill Layers");
    // layer(0) looks the layer up afresh through the panel, so this reads the reloaded canvas and
    // shows that both the saved pixels and the fill are there.
    EXPECT_EQ(pixeltest::count(*layer(0), 4, 4, 3, 3, blue), 9);
}

TEST_F(ImageCanvasMenu, CanvasAndImageSizeAndQuarterTurns) {
    // With no Selection entries in front, the image product's menu begins with the separator
    // itself. This and the two null menus are why the lookups elsewhere check for null.
    EXPECT_TRUE(menu->actions().front()->isSeparator());
    EXPECT_EQ(menu->effectsMenu(), nullptr);
    EXPECT_EQ(menu->selectionMenu(), nullptr);
    menu->updateMenuShow();
    menu->item("Canvas Size...")->trigger();
    EXPECT_EQ(canvas()->width(), 80);
    EXPECT_EQ(canvas()->height(), 50);
    menu->item("Image Size...")->trigger();
    EXPECT_EQ(canvas()->width(), 32);
    EXPECT_EQ(canvas()->height(), 24);
    // The image is 32 by 24 by now, so a quarter turn swaps the sides and the width becomes 24.
    // The turn back restores 32.
    menu->item("90° Clockwise")->trigger();
    EXPECT_EQ(canvas()->width(), 24);
    menu->item("90° Counter Clockwise")->trigger();
    EXPECT_EQ(canvas()->width(), 32);
    EXPECT_EQ(historySize(), 4u);
    // Undoes the two turns, the image size and the canvas size, newest first, back to the 64 by 48
    // start.
    for (int i = 0; i < 4; ++i) undo();
    EXPECT_EQ(canvas()->width(), 64);
    EXPECT_EQ(canvas()->height(), 48);
}
