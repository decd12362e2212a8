// The layers palette's own controls with real widgets under X, on the
// 30-layer tree with Hero current and Villain also selected: every control
// runs its command and undoes exactly, the refresh follows the current
// layer and the workspace's view, drops on the add and delete buttons, and
// the layer menu's items.
#include "CommandHarness.h"
#include "LayerListFixture.h"
#include "LayerPropertyCommands.h"
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListView>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <functional>

namespace {

using Item = QLayerContextMenu::Item;

QByteArray payload(const std::vector<std::pair<std::string, bool>>& layers, const std::string& panelUuid) {
    std::vector<LayersDragPayload::Entry> entries;
    for (const auto& [uuid, meant] : layers) entries.push_back({panelUuid, uuid, meant});
    const std::string bytes = LayersDragPayload::write(entries);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

class LayersPaletteTest : public LayerListTest {
protected:
    const QLayersPaletteWidget::Form& form() const { return palette->form(); }
    std::string record() { return commandtest::canvasRecord(*canvas()); }
    // What the program's application does after every command.
    void notified() { palette->updateUI(); }
    std::vector<std::string> blendTypes(std::initializer_list<const char*> labels) {
        std::vector<std::string> types;
        for (const char* label : labels) types.push_back(std::to_string(int(layer(label)->blendType())));
        return types;
    }
};

TEST_F(LayersPaletteTest, EveryControlRunsItsCommandAndUndoes) {
    struct Case {
        const char* control;
        std::function<void()> use;
        const char* history;
        std::function<bool()> changed;
    };
    QLayerContextMenu* menu = palette->layerMenu();
    const Case cases[] = {
        {"opacity slider",
         [&] {
             form().opacityHorizontalSlider->setFocus();
             QTest::keyClick(form().opacityHorizontalSlider, Qt::Key_PageDown);
         },
         "Change Layers Opacity",
         [&] { return layer("Hero")->opacity() == 0.9f && layer("Villain")->opacity() == 0.9f; }},
        {"opacity spin box",
         [&] {
             form().opacityDoubleSpinBox->setFocus();
             form().opacityDoubleSpinBox->selectAll();
             QTest::keyClicks(form().opacityDoubleSpinBox, "40");
             QTest::keyClick(form().opacityDoubleSpinBox, Qt::Key_Return);
         },
         "Change Layers Opacity",
         [&] { return layer("Hero")->opacity() == 0.4f && layer("Villain")->opacity() == 0.4f; }},
        {"blend mode",
         [&] {
             form().typeComboBox->setFocus();
             QTest::keyClick(form().typeComboBox, Qt::Key_Down);
         },
         "Change Layer Blend Type",
         [&] {
             return blendTypes({"Hero", "Villain"}) == std::vector<std::string>{"1", "1"};
         }},
        {"add", [&] { QTest::mouseClick(form().addToolButton, Qt::LeftButton); }, "New Layer",
         [&] { return canvas()->layerCount() == 31; }},
        {"delete", [&] { QTest::mouseClick(form().deleteToolButton, Qt::LeftButton); }, "Delete Layers",
         [&] { return !layer("Hero") && !layer("Villain"); }},
        {"duplicate", [&] { QTest::mouseClick(form().duplicateToolButton, Qt::LeftButton); }, "Duplicate Layers",
         [&] { return canvas()->layerCount() == 32; }},
        {"group", [&] { QTest::mouseClick(form().addToGroupToolButton, Qt::LeftButton); }, "New Group Layer",
         [&] {
             std::shared_ptr<Layer> group = layer("Hero")->parent().lock();
             return group && group == layer("Villain")->parent().lock() && group != layer("Characters");
         }},
        {"merge", [&] { QTest::mouseClick(form().mergeDownToolButton, Qt::LeftButton); }, "Merge Layers",
         [&] { return !layer("Villain"); }},
        {"visibility (menu)", [&] { menu->action(Item::Hide)->trigger(); }, "Change Layers Visibility",
         [&] { return !layer("Hero")->visible() && !layer("Villain")->visible(); }},
        {"lock (menu)", [&] { menu->action(Item::Lock)->trigger(); }, "Change Layer Locked",
         [&] { return !layer("Hero")->editable() && !layer("Villain")->editable(); }},
    };
    ASSERT_TRUE(palette->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const std::string before = record();
        c.use();
        notified();
        ASSERT_EQ(workspace.undoQueue().size(), 1u);
        EXPECT_EQ(workspace.newestUndoName(), c.history);
        EXPECT_TRUE(c.changed());
        workspace.undoCommand();
        notified();
        EXPECT_TRUE(commandtest::sameRecord(before, record()));
        workspace.undoQueue().clear();
        workspace.redoQueue().clear();
    }
}

TEST_F(LayersPaletteTest, ASliderDragIsOneHistoryEntryUntilTheSelectionChanges) {
    QSlider* slider = form().opacityHorizontalSlider;
    slider->setFocus();
    for (int i = 0; i < 7; ++i) QTest::keyClick(slider, Qt::Key_PageDown);
    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_FLOAT_EQ(layer("Hero")->opacity(), 0.3f);
    EXPECT_FLOAT_EQ(layer("Villain")->opacity(), 0.3f);
    EXPECT_EQ(workspace.count("completeTools(true)"), 7) << "pending tool edits finish first";

    canvas()->setCurrentLayer(uuid("Rough"), false);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(workspace.undoQueue().size(), 2u) << "a third layer starts a new entry";
    EXPECT_FLOAT_EQ(layer("Rough")->opacity(), 0.4f);
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_FLOAT_EQ(layer("Hero")->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(layer("Rough")->opacity(), 1.0f);
}

TEST_F(LayersPaletteTest, MovingThroughTheOpenBlendListPreviewsEachModeAsOneEntry) {
    QComboBox* combo = form().typeComboBox;
    ASSERT_EQ(combo->count(), 18);
    EXPECT_EQ(combo->itemText(17), "Substract");
    combo->showPopup();
    settle();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(combo->view(), Qt::Key_Down);
        EXPECT_EQ(blendTypes({"Hero", "Villain"}), std::vector<std::string>(2, std::to_string(i + 1)));
    }
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(blendTypes({"Hero", "Villain"}), (std::vector<std::string>{"3", "3"})) << "the last highlighted stays";
    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_EQ(workspace.newestUndoName(), "Change Layer Blend Type");
    workspace.undoCommand();
    EXPECT_EQ(blendTypes({"Hero", "Villain"}), (std::vector<std::string>{"0", "0"}));
}

TEST_F(LayersPaletteTest, TheControlsFollowTheCurrentLayer) {
    layer("Hero")->setOpacity(0.25f);
    layer("Hero")->setBlendType(LayerBlendType::Screen);
    notified();
    EXPECT_EQ(form().opacityHorizontalSlider->value(), 25);
    EXPECT_DOUBLE_EQ(form().opacityDoubleSpinBox->value(), 25.0);
    EXPECT_EQ(form().typeComboBox->currentIndex(), int(LayerBlendType::Screen));
    EXPECT_TRUE(form().deleteToolButton->isEnabled());
    EXPECT_TRUE(workspace.undoQueue().empty()) << "refreshing runs no command";

    layer("Characters")->setBlendType(LayerBlendType::Multiply);
    canvas()->setCurrentLayer(uuid("Characters"), true);
    notified();
    EXPECT_TRUE(form().typePassThroughComboBox->isVisible()) << "a group shows Pass Through";
    EXPECT_FALSE(form().typeComboBox->isVisible());
    EXPECT_EQ(form().typeComboBox->currentIndex(), int(LayerBlendType::Multiply));

    canvas()->setCurrentLayer(canvas()->getStageLayer(), true);
    notified();
    EXPECT_FALSE(form().deleteToolButton->isEnabled()) << "the stage layer cannot be deleted";
    EXPECT_TRUE(form().typeComboBox->isVisible());
}

// A newly current layer's whole 40-pixel row comes into view, scrolling no
// further than that; a position scrolled by hand stays while the current
// layer does.
TEST_F(LayersPaletteTest, ANewCurrentLayerScrollsJustIntoViewAndAHandScrollStays) {
    QScrollBar* bar = list->scrollBar();
    const int height = list->height();
    auto top = [&](const char* label) {
        return list->renderer().layerYOffset(canvas(), uuid(label), CanvasLayersDrawStyle::List, true);
    };
    ASSERT_GT(top("Stage") + 40, height) << "the fixture's last row lies below the list";

    canvas()->setCurrentLayer(uuid("Stage"), true);
    notified();
    EXPECT_EQ(bar->value(), top("Stage") + 40 - height) << "the row's bottom at the list's bottom";

    bar->setValue(bar->value() - 30);
    const int byHand = bar->value();
    notified();
    EXPECT_EQ(bar->value(), byHand) << "the same current layer keeps the hand's position";

    canvas()->setCurrentLayer(uuid("Villain"), true);
    notified();
    EXPECT_EQ(bar->value(), std::min(byHand, top("Villain"))) << "a row above comes in at the top";
    EXPECT_EQ(bar->pageStep(), height);
}

TEST_F(LayersPaletteTest, ThePaletteIsLiveOnlyWhileTheCanvasIsShownForEditing) {
    struct View {
        int viewport, canvasMode;
        bool live;
    } views[] = {{1, 0, true}, {2, 0, false}, {0, 0, false}, {1, 3, false}, {1, -1, false}, {1, 1, true}};
    layer("Hero")->setOpacity(0.5f);
    for (const View& v : views) {
        workspace.viewport = v.viewport;
        workspace.canvasMode = v.canvasMode;
        notified();
        EXPECT_EQ(palette->isEnabled(), v.live) << v.viewport << " " << v.canvasMode;
        EXPECT_EQ(list->isVisible(), v.live);
        EXPECT_EQ(form().opacityDoubleSpinBox->value(), v.live ? 50.0 : 100.0);
    }
    palette->hide();
    palette->updateUI();
    palette->show();
    EXPECT_TRUE(palette->isEnabled()) << "showing refreshes";
    app.setProjectPanelManager(nullptr, false);
    notified();
    EXPECT_FALSE(palette->isEnabled()) << "without a project";
    app.setProjectPanelManager(manager.get(), false);
}

TEST_F(LayersPaletteTest, TheMergeButtonMergesASelectedGroupAndNeverAHiddenLayer) {
    canvas()->setCurrentLayer(uuid("Crowd"), true);
    QTest::mouseClick(form().mergeDownToolButton, Qt::LeftButton);
    ASSERT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_FALSE(layer("Crowd 3")) << "the group's members merged, not the group with Villain";
    EXPECT_TRUE(layer("Villain"));
    workspace.undoCommand();
    workspace.undoQueue().clear();
    workspace.redoQueue().clear();

    const std::string before = record();
    for (const char* hidden : {"Notes", "Tree 2"}) {
        if (std::string(hidden) == "Tree 2") layer("Trees")->setVisible(false);
        canvas()->setCurrentLayer(uuid(hidden), true);
        QTest::mouseClick(form().mergeDownToolButton, Qt::LeftButton);
        palette->layerMenu()->action(Item::MergeDown)->trigger();
        palette->layerMenu()->action(Item::MergeVisible)->trigger();
        palette->layerMenu()->action(Item::Flatten)->trigger();
        EXPECT_TRUE(workspace.undoQueue().empty()) << hidden;
    }
}

// The stage layer shows the panel's stage: Merge Down from the layer just
// above it is refused with a message, from the button and the menu alike,
// and leaves the stage layer shown.
TEST_F(LayersPaletteTest, MergeDownOntoTheStageLayerIsRefusedWithAMessage) {
    ASSERT_EQ(canvas()->getStageLayer(), layer("Stage"));
    canvas()->setCurrentLayer(uuid("Layer 1"), true);
    const std::string before = record();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [&] { QTest::mouseClick(form().mergeDownToolButton, Qt::LeftButton); }},
        {"layer menu", [&] { palette->layerMenu()->action(Item::MergeDown)->trigger(); }},
    };
    for (const auto& [way, use] : ways) {
        SCOPED_TRACE(way);
        const size_t shown = workspace.messages().size();
        use();
        EXPECT_TRUE(workspace.undoQueue().empty());
        EXPECT_TRUE(layer("Stage")->visible());
        EXPECT_EQ(record(), before);
        ASSERT_EQ(workspace.messages().size(), shown + 1);
        EXPECT_EQ(workspace.messages().back().title, "Merge Down:");
        EXPECT_NE(workspace.messages().back().text.find("Stage Layer"), std::string::npos);
    }
}

TEST_F(LayersPaletteTest, LayersDroppedOnTheButtonsAreDeletedOrDuplicated) {
    struct Drop {
        const char* button;
        std::vector<std::pair<std::string, bool>> layers;
        std::string operation; // empty: nothing happens
    } drops[] = {
        {"delete",
         {{uuid("Rough"), true}, {uuid("Ink"), false}, {uuid("Sky"), true}},
         "deleteLayers " + uuid("Rough") + " " + uuid("Sky")},
        {"add", {{uuid("Rough"), true}}, "duplicateLayers " + uuid("Rough")},
        {"delete", {{uuid("Rough"), false}, {uuid("Ink"), false}}, ""},
        {"add", {}, ""},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.button);
        workspace.operations.clear();
        QToolButton* button = std::string(d.button) == "delete" ? form().deleteToolButton : form().addToolButton;
        QMimeData data;
        data.setData(LayersDragPayload::mimeType, payload(d.layers, panel->uuid()));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(button->isChecked()) << "the button shows the drop";
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(button, &drop);
        EXPECT_FALSE(button->isChecked());
        if (d.operation.empty()) {
            EXPECT_TRUE(workspace.operations.empty());
            EXPECT_FALSE(drop.isAccepted());
        } else {
            EXPECT_EQ(workspace.operations, std::vector<std::string>{d.operation});
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
        }
    }
    EXPECT_NE(log().find(" DragEnter\n  accept\n Drop\n  accept"), std::string::npos);

    // Other data is refused and changes nothing.
    QMimeData text;
    text.setText("Rough");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(form().deleteToolButton, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(form().deleteToolButton->isChecked());
}

TEST(LayerMenuRules, ItemsFollowTheirConditions) {
    using C = QLayerContextMenu::Conditions;
    const std::vector<Item> always = {Item::NewLayer, Item::NewTextLayer, Item::NewGroup, Item::DeleteHidden};
    struct Row {
        const char* state;
        C conditions;
        std::vector<Item> enabled; // beyond the four always enabled
    } rows[] = {
        {"stage workspace", C{false, true, true, false, true, true, true}, {}},
        {"no current layer", C{true, false, false, false, false, false, false}, {Item::Flatten}},
        {"plain layer",
         C{true, true, false, false, false, true, false},
         {Item::NewLayerViaCopy, Item::Duplicate, Item::AddToGroup, Item::Delete, Item::Rename, Item::Hide, Item::Lock,
          Item::MergeDown, Item::MergeVisible, Item::Flatten}},
        {"stage layer current",
         C{true, true, false, true, false, true, false},
         {Item::NewLayerViaCopy, Item::Duplicate, Item::AddToGroup, Item::MergeDown, Item::MergeVisible,
          Item::Flatten}},
        {"text layer in a hidden group, with a selection and several layers",
         C{true, true, true, false, true, false, true},
         {Item::NewLayerViaCopy, Item::NewLayerViaCut, Item::Duplicate, Item::AddToGroup, Item::Delete, Item::Rename,
          Item::Hide, Item::Lock, Item::Rasterise, Item::MergeSelected, Item::Flatten}},
    };
    for (const Row& r : rows) {
        std::vector<Item> expected = always;
        expected.insert(expected.end(), r.enabled.begin(), r.enabled.end());
        for (int i = 0; i < QLayerContextMenu::itemCount; ++i) {
            const bool on = std::find(expected.begin(), expected.end(), Item(i)) != expected.end();
            EXPECT_EQ(QLayerContextMenu::enabledWhen(Item(i), r.conditions), on) << r.state << ": item " << i;
        }
    }
}

class LayerMenuTest : public LayersPaletteTest {
protected:
    // The items enabled when the "more" button's menu opens.
    std::vector<QString> enabledItems() {
        QLayerContextMenu* menu = palette->layerMenu();
        menu->popup(palette->mapToGlobal(QPoint(10, 10)));
        settle();
        std::vector<QString> items;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled()) items.push_back(action->text());
        menu->close();
        settle();
        return items;
    }
};

TEST_F(LayerMenuTest, OpeningTheMenuTakesTheCanvasAsItStands) {
    QLayerContextMenu* menu = palette->layerMenu();
    ASSERT_EQ(form().moreToolButton->menu(), menu);
    ASSERT_EQ(menu->actions().size(), 17 + 6) << "seventeen items and six separators";

    workspace.viewport = 2;
    EXPECT_EQ(enabledItems(),
              (std::vector<QString>{"&New Layer", "&New Text Layer", "New Group", "&Delete Hidden Layers"}));
    workspace.viewport = 1;
    canvas()->setCurrentLayer(canvas()->getStageLayer(), true);
    std::vector<QString> items = enabledItems();
    for (const char* off : {"&Delete Layers", "Rename Layer...", "Hide Layers", "Lock Layers", "New Layer Via Cut",
                            "Rasterise Layers", "&Merge Selected"})
        EXPECT_EQ(std::count(items.begin(), items.end(), off), 0) << off;
    EXPECT_EQ(std::count(items.begin(), items.end(), "&Duplicate Layers"), 1);

    canvas()->setCurrentLayer(uuid("Ink"), true);
    canvas()->setCurrentLayer(uuid("Caption"), false);
    items = enabledItems();
    for (const char* on : {"Rasterise Layers", "&Merge Selected", "Merge Down", "&Delete Layers"})
        EXPECT_EQ(std::count(items.begin(), items.end(), on), 1) << on;

    app.setWorkspace(nullptr);
    menu->popup(QPoint(10, 10));
    settle();
    EXPECT_FALSE(menu->isEnabled()) << "no workspace, no menu";
    menu->close();
    app.setWorkspace(&workspace);
}

TEST_F(LayerMenuTest, HideAndLockSetTheOppositeOfTheCurrentLayer) {
    canvas()->setCurrentLayer(uuid("Notes"), true);
    canvas()->setCurrentLayer(uuid("Rough"), false);
    canvas()->setCurrentLayer(uuid("Ink"), false);
    canvas()->setCurrentLayer(uuid("Notes"), false);
    ASSERT_FALSE(layer("Notes")->visible());
    palette->layerMenu()->action(Item::Hide)->trigger();
    for (const char* label : {"Notes", "Rough", "Ink"}) EXPECT_TRUE(layer(label)->visible()) << label;
    palette->layerMenu()->action(Item::Hide)->trigger();
    for (const char* label : {"Notes", "Rough", "Ink"}) EXPECT_FALSE(layer(label)->visible()) << label;

    canvas()->setCurrentLayer(uuid("Guide"), true);
    canvas()->setCurrentLayer(uuid("Rough"), false);
    canvas()->setCurrentLayer(uuid("Guide"), false);
    palette->layerMenu()->action(Item::Lock)->trigger();
    EXPECT_TRUE(layer("Guide")->editable()) << "a locked current layer unlocks the selection";
    EXPECT_TRUE(layer("Rough")->editable());
    EXPECT_EQ(workspace.newestUndoName(), "Change Layer Locked");
}

TEST_F(LayerMenuTest, ItemsHandTheirWorkToTheWorkspace) {
    QLayerContextMenu* menu = palette->layerMenu();
    struct Use {
        Item item;
        std::string operation;
    } uses[] = {
        {Item::NewLayerViaCopy, "newLayerViaCopy " + uuid("Hero")},
        {Item::NewLayerViaCut, "newLayerViaCut " + uuid("Hero")},
        {Item::NewTextLayer, "newTextLayer 2"},
        {Item::NewGroup, "newLayerGroup"},
        {Item::DeleteHidden, "deleteHiddenLayers"},
    };
    for (const Use& u : uses) {
        workspace.operations.clear();
        menu->action(u.item)->trigger();
        EXPECT_EQ(workspace.operations, std::vector<std::string>{u.operation});
        workspace.undoCommand();
    }
    workspace.operations.clear();
    menu->action(Item::Duplicate)->trigger();
    EXPECT_EQ(workspace.operations,
              std::vector<std::string>{"duplicateLayers " + uuid("Hero") + " " + uuid("Villain")});
    workspace.undoCommand();

    std::vector<QString> asked;
    QString answer = "Hero Renamed";
    bool confirm = true;
    menu->setTextAsker([&](const QString& title, const QString& label, QString& text) {
        asked = {title, label, text};
        text = answer;
        return confirm;
    });
    menu->action(Item::Rename)->trigger();
    EXPECT_EQ(asked, (std::vector<QString>{"Set Layer Name", "Layer Name:", "Hero"}));
    EXPECT_EQ(workspace.renames, std::vector<std::string>{"Hero->Hero Renamed"});
    confirm = false;
    answer = "Cancelled";
    menu->action(Item::Rename)->trigger();
    EXPECT_EQ(workspace.renames.size(), 1u) << "a cancelled dialog renames nothing";
}
