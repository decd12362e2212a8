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

// Runs a table of menu entries through one parameterised test. A row names an entry and gives an
// optional preparation, a check of the result and the event and history it must leave. The test
// prepares the canvas, refreshes the menus, takes a snapshot, triggers the entry, checks the
// outcome and, for commands, undoes and compares with the snapshot. Dialogs are replaced by hooks
// that answer at once or record the call, so nothing waits for a person. Those hooks live outside
// the fixture and are reset when it is destroyed.
const RGBA red{255, 0, 0, 255};
const RGBA blue{0, 0, 255, 255};

// Declared ahead because the rows hold functions that take the fixture, which is defined after
// them.
struct Fixture;
struct ItemCase {
    // The entry's full text with its ampersands and dots, as findItem passes it on unchanged.
    const char* item;
    // Runs before the menus are refreshed and the snapshot is taken, so what it changes counts as
    // the starting state. Null means the fresh canvas will do.
    std::function<void(Fixture&)> setup;
    // Runs after the trigger and before the undo, so it sees the entry's result.
    std::function<void(Fixture&)> effect;
    // The entry runs one undoable command.
    bool command = true;
    // Must equal the last event recorded after the trigger, so an entry that records nothing fails
    // against a named event.
    const char* event = "";
    // The expected name of the new history step. Null leaves the name unchecked.
    const char* history = nullptr;
};

// Supplies the menu under test, the canned dialog answers and the records of what the hooks were
// asked.
struct Fixture : CanvasMenusTest {
    Fixture() {
        // The hooks capture this object, so they must not outlive it; the destructor takes them
        // out again.
        QWorkspaceCanvasMenu::dialogs().askLayerName = [this](const QString& label) -> std::optional<QString> {
            askedLabel = label;
            return QString("Sketch");
        };
        QWorkspaceCanvasMenu::dialogs().askFill = []() -> std::optional<CanvasFillRequest> {
            return CanvasFillRequest{G3D::Color3(1, 0, 0), false, false};
        };
        // Reads smartFill when the dialog is asked for, so the colour set at the end of the
        // constructor, or a later change by a test, still counts.
        QWorkspaceCanvasMenu::dialogs().askSmartFill = [this]() -> std::optional<CanvasSmartFillRequest> {
            return smartFill;
        };
        // Records the number of panels and the confirm flag and generates nothing. The project has
        // one panel, so the two regeneration entries differ here in the flag alone: false for the
        // current panel, true for all panels.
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
    ~Fixture() override {
        // Deleted here because the window and workspace it was built on belong to the base class
        // and are destroyed after this body has run.
        delete menu;
        // Assigning a default object drops the lambdas, which would otherwise point at a destroyed
        // fixture when the next test asks for a dialog.
        QWorkspaceCanvasMenu::dialogs() = CanvasMenuDialogs();
        QWorkspaceCanvasEffectsMenu::openEffectDialog() = nullptr;
    }
    Layer& current() { return *canvas()->getCurrentLayer(); }
    // Adds the comparison itself, which counts as 1 for a group and 0 for other layers.
    int groups() const {
        int n = 0;
        for (const auto& l : canvas()->getLayers()) n += l->type() == LayerType::Group;
        return n;
    }
    // Gives a default rectangle when there is no mask layer, so the checks need no null test of
    // their own.
    G3D::Rect2D mask() const {
        std::shared_ptr<Layer> m = canvas()->getQuickMaskLayer();
        return m ? m->boundingBox() : G3D::Rect2D();
    }

    QWorkspaceCanvasMenu* menu = nullptr;
    // Keeps a layer in reach by pointer, as its index may change once the entry has added another
    // one.
    std::shared_ptr<Layer> source;
    QString askedLabel;
    CanvasSmartFillRequest smartFill;
    std::vector<std::pair<size_t, bool>> regenerated;
    std::vector<CanvasEffectKind> dialogs;
};

// Looks in the main menu first, then in the selection and effects menus, and returns the first
// match. A missing sub-menu counts as no match, and null means that none of them has the entry.
QAction* findItem(QWorkspaceCanvasMenu& menu, const char* text) {
    if (QAction* a = menu.item(text)) return a;
    if (QAction* a = menu.selectionMenu() ? menu.selectionMenu()->item(text) : nullptr) return a;
    return menu.effectsMenu() ? menu.effectsMenu()->item(text) : nullptr;
}

// Selects through the real menu entry and then empties the history, so the preparation leaves no
// step behind.
void selectCanvas(Fixture& f) {
    findItem(*f.menu, "Select Canvas Area")->trigger();
    f.workspace->undoQueue().clear();
}

// The counts start from three layers on a 64 x 48 canvas: a new layer makes 4, copying two makes
// 5, and deleting two leaves 1. A group counts as a layer of its own.
const ItemCase cases[] = {
    {"Blank", nullptr, [](Fixture& f) { EXPECT_EQ(f.layers(), 4); }, true, "MenuCanvas:CanvasLayers=New"},
    {"Text", nullptr, [](Fixture& f) { EXPECT_EQ(f.current().type(), LayerType::Text); }, true,
     "MenuCanvas:CanvasLayers=NewText"},
    {"Group", nullptr, [](Fixture& f) { EXPECT_EQ(f.groups(), 1); }, true, "MenuCanvas:CanvasLayers=NewGroup"},
    {"Via Copy", [](Fixture& f) { f.select({0, 1}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 5); }, true,
     "MenuCanvas:CanvasLayers=NewViaCopy"},
    {"Via Cut",
     [](Fixture& f) {
         // Gives the cut something to remove; the check then looks for this 8 x 8 block in the
         // source layer, where it must be gone.
         pixeltest::paint(*f.layer(1), 0, 0, 8, 8, red);
         f.select({1});
         f.source = f.layer(1);
         selectCanvas(f);
     },
     [](Fixture& f) {
         EXPECT_EQ(f.layers(), 4);
         EXPECT_EQ(pixeltest::countAlpha(*f.source, 0, 0, 8, 8, true), 0);
     },
     true, "MenuCanvas:CanvasLayers=NewViaCut"},
    {"Duplicate Layers", [](Fixture& f) { f.select({2}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 4); }, true,
     "MenuCanvas:CanvasLayers=Copy"},
    {"Selected Layers", [](Fixture& f) { f.select({0, 1}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 1); }, true,
     "MenuCanvas:CanvasLayers=Delete"},
    {"Hidden Layers", [](Fixture& f) { f.layer(1)->setVisible(false); },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true, "MenuCanvas:CanvasLayers=DeleteHidden"},
    {"Rename Layer...", [](Fixture& f) { f.select({1}); },
     [](Fixture& f) {
         EXPECT_EQ(f.current().label(), "Sketch");
         // Shows that the name came through the dialog hook and that the hook was given a label to
         // show.
         EXPECT_FALSE(f.askedLabel.isEmpty());
     },
     true, "MenuCanvas:CanvasLayers=Rename"},
    // Every selected layer takes the opposite of the current layer's state.
    {"Hide Layers",
     [](Fixture& f) {
         // One layer starts hidden, so flipping each layer on its own would bring this one back,
         // and the check for three hidden layers would fail.
         f.layer(2)->setVisible(false);
         f.select({0, 1, 2});
     },
     [](Fixture& f) {
         for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.layer(i)->visible()) << i;
     },
     true, "MenuCanvas:CanvasLayers=Hide"},
    {"Lock Layers", [](Fixture& f) { f.select({0, 1}); },
     [](Fixture& f) {
         EXPECT_FALSE(f.layer(0)->editable());
         EXPECT_FALSE(f.layer(1)->editable());
         EXPECT_TRUE(f.layer(2)->editable());
     },
     true, "MenuCanvas:CanvasLayers=Lock"},
    {"Rasterise Layers", [](Fixture& f) { f.workspace->newLayer(LayerType::Text); f.workspace->undoQueue().clear(); },
     [](Fixture& f) { EXPECT_EQ(f.current().type(), LayerType::Bitmap); }, true,
     "MenuCanvas:CanvasLayers=Rasterise"},
    {"&Merge Selected Layers", [](Fixture& f) { f.select({0, 1}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 2); },
     true, "MenuCanvas:CanvasLayers=MergeSelected"},
    {"Merge Layer Down", [](Fixture& f) { f.select({1}); }, [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true,
     "MenuCanvas:CanvasLayers=MergeWithBelow"},
    {"Merge Visible Layers", [](Fixture& f) { f.layer(0)->setVisible(false); f.select({1}); },
     [](Fixture& f) { EXPECT_EQ(f.layers(), 2); }, true, "MenuCanvas:CanvasLayers=MergeVisible"},
    {"&Flatten Image", nullptr, [](Fixture& f) { EXPECT_EQ(f.layers(), 1); }, true,
     "MenuCanvas:CanvasLayers=Flatten"},
    {"Group Layers", [](Fixture& f) { f.select({0, 1}); },
     [](Fixture& f) {
         EXPECT_EQ(f.groups(), 1);
         // Three layers plus the group: grouping moves layers and removes none.
         EXPECT_EQ(f.layers(), 4);
     },
     true, "MenuCanvas:CanvasLayers=GroupLayers"},
    {"Ungroup Layers",
     [](Fixture& f) {
         f.select({0, 1});
         f.workspace->newLayerGroup({f.layer(0)->uuid(), f.layer(1)->uuid()});
         // Drops the grouping step, so the history holds nothing from the preparation.
         f.workspace->undoQueue().clear();
         // A failed assertion leaves just this lambda, so the test asks for fatal failures itself
         // before it goes on.
         ASSERT_EQ(f.current().type(), LayerType::Group);
     },
     [](Fixture& f) { EXPECT_EQ(f.groups(), 0); }, true, "MenuCanvas:CanvasLayers=UngroupLayers"},
    {"180°", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 63, 47), red); }, true, "MenuCanvas:Rotate=Rotate180"},
    {"Flip Horizontal", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 63, 0), red); }, true,
     "MenuCanvas:Rotate=FlipHorizontal"},
    {"Flip Vertical", [](Fixture& f) { pixeltest::paint(*f.layer(0), 0, 0, 2, 2, red); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 0, 47), red); }, true,
     "MenuCanvas:Rotate=FlipVertical"},
    {"Fill...", [](Fixture& f) { f.select({1}); },
     [](Fixture& f) { EXPECT_EQ(pixeltest::count(*f.layer(1), 0, 0, 64, 48, red), 64 * 48); }, true,
     "MenuCanvas:Canvas=FillLayer"},
    {"Opactiy Fill",
     [](Fixture& f) {
         pixeltest::paint(*f.layer(0), 4, 4, 3, 3, red);
         f.select({0});
         // The entry opens no dialog and takes its colour from the tool settings. All 3 x 3 = 9
         // painted pixels must turn from red to blue.
         Application::current()->canvasToolsSettings()->setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
     },
     [](Fixture& f) { EXPECT_EQ(pixeltest::count(*f.layer(0), 4, 4, 3, 3, blue), 9); }, true,
     "MenuCanvas:Canvas=OpacityFillLayer", "Opacity Fill Layers"},
    {"Quick Matte Fill...",
     [](Fixture& f) {
         // A closed square outline to fill inside.
         pixeltest::paint(*f.layer(0), 10, 10, 20, 1, red);
         // The four strips cover 10 to 29 in both directions and share their corners, so the
         // outline has no gap. The inside runs from 11 to 28, the 18 x 18 area that the check
         // looks at.
         pixeltest::paint(*f.layer(0), 10, 29, 20, 1, red);
         pixeltest::paint(*f.layer(0), 10, 10, 1, 20, red);
         pixeltest::paint(*f.layer(0), 29, 10, 1, 20, red);
         f.select({0});
     },
     [](Fixture& f) { EXPECT_GT(pixeltest::countAlpha(*f.layer(0), 11, 11, 18, 18, true), 0); }, true,
     "MenuCanvas:Canvas=SmartFillLayer"},
    {"Current Panel", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.regenerated, (std::vector<std::pair<size_t, bool>>{{1, false}})); }, false,
     "MenuCanvas:CanvasLayers=ForceStageLayerRegenerationCurrent"},
    {"All Panels...", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.regenerated, (std::vector<std::pair<size_t, bool>>{{1, true}})); }, false,
     "MenuCanvas:CanvasLayers=ForceStageLayerRegenerationAll"},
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
         // Cleared after the current layer is set, so layer 0 stays current without being
         // selected, and layer 2 is the one selected.
         f.canvas()->currentSelectedtLayerUuids().clear();
         f.canvas()->currentSelectedtLayerUuids()[f.layer(2)->uuid()] = true;
     },
     [](Fixture& f) {
         // The left and top edges come from layer 0 and the far ones from layer 2, whose last
         // pixel is (23, 13). The looser far bounds hold whether the edge lies on that pixel or
         // just past it.
         EXPECT_EQ(f.mask().x0(), 4.0f);
         EXPECT_EQ(f.mask().y0(), 4.0f);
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
         // The painted block ends at x = 8, so the bound leaves one pixel of slack. An inverse
         // taken over the whole canvas would reach 64.
         EXPECT_LE(f.mask().x1(), 9.0f);
     },
     true, "MenuCanvas:CanvasSelect=InverseLayerArea"},
    {"Deselect All", [](Fixture& f) { selectCanvas(f); }, [](Fixture& f) { EXPECT_TRUE(f.mask().isEmpty()); }, true,
     "MenuCanvas:CanvasSelect=None"},
    // The Effects sub-menu.
    {"Invert",
     [](Fixture& f) {
         // Inverting takes the colour channels from 255, so red (255, 0, 0) becomes (0, 255, 255),
         // and the alpha stays 255.
         pixeltest::paint(*f.layer(0), 0, 0, 4, 4, red);
         f.select({0});
     },
     [](Fixture& f) { EXPECT_EQ(pixeltest::pixel(*f.layer(0), 1, 1), (RGBA{0, 255, 255, 255})); }, true,
     "MenuCanvasEffects:Color=Invert"},
    {"Gaussian Blur...", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.dialogs, std::vector<CanvasEffectKind>{CanvasEffectKind::GaussianBlur}); }, false,
     "MenuCanvasEffects:Blurs=GaussianBlur"},
    {"Radial Blur...", nullptr,
     [](Fixture& f) { EXPECT_EQ(f.dialogs, std::vector<CanvasEffectKind>{CanvasEffectKind::RadialBlur}); }, false,
     "MenuCanvasEffects:Blurs=ZoomBlur"},
};

// GoogleTest finds this by argument type, so it must share the namespace of ItemCase. Without it a
// failure would print the row as raw bytes.
void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.item; }

// Adds just the parameter interface, since Fixture already brings the test base class.
class CanvasMenuEntries : public Fixture, public ::testing::WithParamInterface<ItemCase> {};

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// so "Merge Layer Down" becomes MergeLayerDown.
std::string caseName(const ::testing::TestParamInfo<ItemCase>& info) {
    std::string name;
    // The degree sign is made of bytes outside ASCII, which can be negative as plain char; isalnum
    // needs them as unsigned values.
    for (const char* c = info.param.item; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    // "180°" keeps just its digits, so it gets a readable name instead.
    return name.empty() ? "Rotate180" : name == "180" ? "Rotate180" : name;
}

} // namespace

TEST_P(CanvasMenuEntries, AnEnabledEntryDoesItsWorkAndUndoes) {
    const ItemCase& c = GetParam();
    if (c.setup) c.setup(*this);
    if (HasFatalFailure()) return;
    // Refreshed after the preparation, because whether an entry is enabled depends on the current
    // layer and selection.
    menu->updateMenuShow();
    if (menu->effectsMenu()) menu->effectsMenu()->updateMenuShow();
    QAction* action = findItem(*menu, c.item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    // Taken after the preparation, which undo is not expected to take back.
    const std::string before = canvasState();
    const size_t entries = historySize();
    // Leaves the trigger as the one source of the event checked below.
    app.events.clear();
    action->trigger();
    EXPECT_EQ(lastEvent(), c.event);
    c.effect(*this);
    // Entries that open a dialog or regenerate layers must leave the history alone, so there is
    // nothing to undo.
    if (!c.command) {
        EXPECT_EQ(historySize(), entries);
        return;
    }
    // Stops here on any other count, because one undo would then not lead back to the snapshot.
    ASSERT_EQ(historySize(), entries + 1);
    if (c.history) {
        EXPECT_EQ(newestHistory(), c.history);
    }
    undo();
    EXPECT_EQ(canvasState(), before);
}

INSTANTIATE_TEST_SUITE_P(Items, CanvasMenuEntries, ::testing::ValuesIn(cases), caseName);
