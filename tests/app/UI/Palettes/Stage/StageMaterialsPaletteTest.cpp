// The "Stage Materials" list and the "Stage Material Attributes" editor on
// the fixture stage: the list in label order, the default material never
// renamed or deleted, every list action one undoable command that gives the
// stage record back on undo; the editor's value edits as one undo step per
// field, its map libraries, label, colour, sections and texture chooser.
#include "AssetsDirectory.h"
#include "Project.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StagePaletteFixture.h"
#include "UI/Palettes/Stage/QStageMaterialAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/QStageMaterialsPaletteWidget.h"
#include "UI/Palettes/Stage/SetStageMaterialValueCommand.h"
#include "UI/QAssetSelectMenu.h"
#include "UI/QAssetUtils.h"
#include "AssetEntry.h"
#include <filesystem>
#include <fstream>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>

using namespace commandtest;

namespace {

// Exercises the material list and the material editor on the fixture stage, through real mouse and
// key events as well as direct calls to their handlers. A test gives models or decals a material,
// shows one of the widgets and picks a material with selectMaterial, which writes to the stage and
// then refreshes whichever widget exists. The widgets and the tests share that one stage, so
// results are read back from it, from the undo history and from the record taken before an action.
// A widget must be shown before a test uses its pointer.
class MaterialsTest : public StagePaletteTest {
protected:
    // The widgets are made without a parent, so they are deleted here. This body runs before the
    // base fixture is torn down, so they go while its context still exists; deleting a widget that
    // was not shown is a null delete and does nothing.
    ~MaterialsTest() override {
        delete list;
        delete editor;
    }
    void showList() {
        list = new QStageMaterialsPaletteWidget(nullptr, context);
        show(list);
    }
    void showEditor() {
        editor = new QStageMaterialAttributesPaletteWidget(nullptr, context);
        show(editor, QSize(260, 560));
    }
    // Reads the rows from top to bottom and adds a star to a selected one, so one comparison
    // covers both order and selection, as in "Untitled Material 1*".
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (int i = 0; i < list->tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->tree()->topLevelItem(i);
            out.push_back(item->text(0).toStdString() + (item->isSelected() ? "*" : ""));
        }
        return out;
    }
    // Gives an empty string when the selected id belongs to no material.
    std::string selectedLabel() {
        const auto m = stage().stageMaterial(stage().stageMaterialSelected());
        return m ? m->label() : "";
    }
    // Sets the selection on the stage without going through the select command. The refresh must
    // follow, as the widgets are not told of a direct write.
    void selectMaterial(const std::string& uuid) {
        stage().setStageMaterialSelected(uuid);
        if (list) list->updateUI();
        if (editor) editor->updateUI();
    }

    QStageMaterialsPaletteWidget* list = nullptr;
    QStageMaterialAttributesPaletteWidget* editor = nullptr;
};

} // namespace

// The tree's own rules as the form gives them; its frame is the tree's default with no line.
TEST_F(MaterialsTest, TheTreeKeepsItsStyleRulesAndDefaultFrame) {
    showList();
    const QString sheet = list->tree()->styleSheet();
    for (const char* rule :
         {"QHeaderView::section { color: rgb(200, 200, 200); size: 6px; height: 8px; padding: 3px; padding-left: 8px; "
          "}",
          "QTreeWidget::item { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: "
          "2px; padding-bottom: 2px; }",
          "QTreeWidget::branch { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: "
          "2px; padding-bottom: 2px; }"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(rule))) << rule;
    EXPECT_EQ(list->tree()->lineWidth(), 0);
    // Compared with a freshly built tree, so the check holds whatever frame the current style
    // gives by default.
    EXPECT_EQ(list->tree()->frameShape(), QTreeWidget().frameShape());
}

TEST_F(MaterialsTest, TheDefaultMaterialIsListedButNeverRenamedOrDeleted) {
    showList();
    selectMaterial("default");
    // The default material is the single one here, so row 0 is certain to be it.
    ASSERT_EQ(list->tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* item = list->tree()->topLevelItem(0);
    EXPECT_TRUE(item->flags() & Qt::ItemIsSelectable);
    // This flag stops in-place editing by the user but not a setText from code, which is tried
    // further down.
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list->deleteToolButton->isEnabled());
    list->tree()->contextMenu()->menuShow();
    EXPECT_FALSE(list->tree()->contextMenu()->deleteAction->isEnabled());

    const std::string before = record();
    const size_t undoBefore = undoCount();
    // Neither the button's handler, the menu's nor an edit reaching the item.
    list->setDeleteToolButton();
    // Called directly because a disabled button or action would swallow a click, and the handlers
    // have to refuse by themselves.
    list->tree()->contextMenu()->setDeleteAction();
    item->setText(0, "Renamed");
    EXPECT_EQ(undoCount(), undoBefore);
    // The record also has to match, since a change made without an undo step would not show in the
    // count.
    EXPECT_TRUE(sameRecord(before, record()));

    // Duplicating it is allowed and gives a unique label.
    QTest::mouseClick(list->duplicateToolButton, Qt::LeftButton);
    EXPECT_EQ(newestUndoName(), "Duplicate Stage Material");
    const std::string defaultLabel = stage().stageMaterial("default")->label();
    // The copy gets the label with " 1" added and becomes the selected material, which is why the
    // delete button comes on again.
    EXPECT_EQ(selectedLabel(), defaultLabel + " 1");
    EXPECT_TRUE(list->deleteToolButton->isEnabled());
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));
}

TEST_F(MaterialsTest, NewDuplicateDeleteAssignAndRenameRoundTrip) {
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    const std::string brick = giveMaterial(f, "Poster", "Brick");
    giveMaterial(f, "Stool", "Stone");
    showList();
    selectMaterial(wood);
    // Read from the stage, so the expectations do not depend on how the default material is named.
    const std::string defaultLabel = stage().stageMaterial("default")->label();

    // New twice: unique labels, each selected, listed in label order.
    const std::string start = record();
    QTest::mouseClick(list->addToolButton, Qt::LeftButton);
    QTest::mouseClick(list->addToolButton, Qt::LeftButton);
    EXPECT_EQ(newestUndoName(), "New Stage Material");
    // Written with the star on the second new material, because the later click moves the
    // selection to it.
    std::vector<std::string> expected{"Brick", "Stone",     "Untitled Material", "Untitled Material 1*",
                                      "Wood",  defaultLabel};
    // The default label's place depends on its text, so the expected list is sorted here. Taking
    // the strings by value lets the star be cut from copies without changing the list.
    std::sort(expected.begin(), expected.end(), [](std::string a, std::string b) {
        auto plain = [](std::string& s) {
            if (!s.empty() && s.back() == '*') s.pop_back();
            return s;
        };
        return plain(a) < plain(b);
    });
    EXPECT_EQ(labels(), expected);
    // Two clicks made two steps; both have to be undone to get back to the starting record.
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(start, record()));

    // Deleting the first in label order selects the default material;
    // deleting another selects the one before it. Models fall back to
    // the default material.
    struct Case {
        // The id of the material to delete, and the label that should be selected afterwards.
        std::string selected, after;
    } cases[] = {{brick, defaultLabel}, {wood, "Stone"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        selectMaterial(c.selected);
        const std::string before = record();
        QTest::mouseClick(list->deleteToolButton, Qt::LeftButton);
        EXPECT_EQ(newestUndoName(), "Delete Stage Material");
        // The lookup by id has to come back null; the label alone would not prove that this very
        // material went.
        EXPECT_FALSE(stage().stageMaterial(c.selected));
        EXPECT_EQ(selectedLabel(), c.after);
        workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, record()));
    }
    // The undone deletion has to give the model its material back as well, not just return the
    // material to the list.
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->material(), wood);

    // Renaming to another material's label gives a unique one, sorted in.
    const std::string before = record();
    // Changing the item's text raises the tree's change signal, as an in-place edit does, so the
    // list's own rename handling runs.
    list->materialItem(wood)->setText(0, "Brick");
    EXPECT_EQ(newestUndoName(), "Set Stage Material Label");
    EXPECT_EQ(stage().stageMaterial(wood)->label(), "Brick 1");
    // The label "Brick" is taken, so the result is "Brick 1", which sorts directly after "Brick"
    // at row 1.
    EXPECT_EQ(list->tree()->topLevelItem(1)->text(0).toStdString(), "Brick 1");
    const size_t afterRename = undoCount();
    // The item is looked up again by id, since a rebuild of the list can replace its items.
    // Setting the label it already has must add no step.
    list->materialItem(wood)->setText(0, "Brick 1");
    EXPECT_EQ(undoCount(), afterRename);
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));

    // Assign to the selected models and decals; Get from the first selected.
    selectMaterial(brick);
    // The light stands between the two models to show that an entry without a material is passed
    // over and does not end the assignment.
    f.select({"Stool", "Key Light", "Chair"});
    const std::string assigned = record();
    QTest::mouseClick(list->assignToolButton, Qt::LeftButton);
    EXPECT_EQ(newestUndoName(), "Assign Stage Material");
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Stool"))->material(), brick);
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->material(), brick);
    // Both models were changed by one command, so one undo has to restore both.
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(assigned, record()));
    // Poster comes first and uses Brick, while Chair uses Wood. With Wood selected beforehand,
    // ending on Brick shows that the first entry decides.
    f.select({"Poster", "Chair"});
    selectMaterial(wood);
    QTest::mouseClick(list->getToolButton, Qt::LeftButton);
    EXPECT_EQ(newestUndoName(), "Select Stage Material");
    EXPECT_EQ(stage().stageMaterialSelected(), brick);
    // Get from a light does nothing; Assign without models still records.
    f.select({"Key Light"});
    const size_t beforeGet = undoCount();
    list->setGetToolButton();
    EXPECT_EQ(undoCount(), beforeGet);
    list->setAssignToolButton();
    EXPECT_EQ(undoCount(), beforeGet + 1);
    EXPECT_EQ(newestUndoName(), "Assign Stage Material");
}

TEST_F(MaterialsTest, EachSelectionChangeIsOneSelectCommand) {
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    showList();
    const size_t before = undoCount();
    QTreeWidgetItem* item = list->materialItem(wood);
    // The log's length before the click, so that rebuilds from showing the list are not counted.
    const size_t logged = log().size();
    // The click goes to the viewport because that is the widget that receives mouse events inside
    // a tree; the item's rectangle is in the viewport's coordinates.
    QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, {}, list->tree()->visualItemRect(item).center());
    EXPECT_EQ(stage().stageMaterialSelected(), wood);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(newestUndoName(), "Select Stage Material");
    // The command's notice and the list's own after it each rebuild the list.
    const std::string since = log().substr(logged);
    size_t rebuilds = 0;
    // Counts the matches by searching on from one character past the last hit until nothing is
    // found.
    for (size_t at = since.find("QStageMaterialsPaletteWidget: Update Material List."); at != std::string::npos;
         at = since.find("QStageMaterialsPaletteWidget: Update Material List.", at + 1))
        ++rebuilds;
    EXPECT_EQ(rebuilds, 2u);
    // Asked for anew, because the item pointer from before the click may not outlive the two
    // rebuilds.
    ASSERT_NE(list->materialItem(wood), nullptr);
    EXPECT_TRUE(list->materialItem(wood)->isSelected());
    // Rebuilding the list records nothing.
    list->updateUI();
    EXPECT_EQ(undoCount(), before + 1);
    // Clearing the selection selects no material, also a history entry.
    list->tree()->clearSelection();
    EXPECT_EQ(stage().stageMaterialSelected(), "");
    EXPECT_EQ(undoCount(), before + 2);
    // Outside the stage view the list is disabled.
    workspace.viewport = 1;
    list->updateUI();
    EXPECT_FALSE(list->isEnabled());
}

TEST_F(MaterialsTest, TheEditorShowsTheSelectedMaterialAndItsSectionHeights) {
    showEditor();
    // No material is selected yet, so the editor shows its placeholder and is disabled.
    EXPECT_TRUE(editor->emptyWidget->isVisible());
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->minimumPaletteSize(), QSize(220, 80));

    const std::string wood = giveMaterial(f, "Chair", "Wood");
    auto m = stage().stageMaterial(wood);
    // Amounts such as 2.5 and 0.125 are exact in binary, so they pass from float to the spin box's
    // double without a rounding difference.
    m->setDiffuseAmount(2.5f);
    m->setDiffuseColor(G3D::Color3(1.0f, 0.5f, 0.0f));
    m->setSpecularRoughness(0.125f);
    selectMaterial(wood);
    EXPECT_TRUE(editor->materialWidget->isVisible());
    EXPECT_EQ(editor->labelLineEdit->text(), "Wood");
    EXPECT_TRUE(editor->labelLineEdit->isEnabled());
    EXPECT_DOUBLE_EQ(editor->diffuseAmountDoubleSpinBox->value(), 2.5);
    EXPECT_DOUBLE_EQ(editor->specularRoughnessDoubleSpinBox->value(), 0.125);
    // The channels are cut off, not rounded: 0.5 times 255 is 127.5, which becomes 127, or 7f;
    // rounding up would give 80.
    EXPECT_NE(editor->diffuseColorToolButton->styleSheet().indexOf("#ff7f00"), -1);
    EXPECT_EQ(editor->diffuseAmountDoubleSpinBox->maximum(), 10000);
    EXPECT_EQ(editor->specularAmountDoubleSpinBox->maximum(), 1);

    // Section heights: 140 folded, 485 all open.
    EXPECT_EQ(editor->minimumPaletteSize().height(), 140 + 105);
    QTest::mouseClick(editor->diffuseVisibilityToolButton, Qt::LeftButton);
    EXPECT_FALSE(editor->diffuseFrame->isVisible());
    EXPECT_EQ(editor->minimumPaletteSize().height(), 140);
    // The four sections are folded at this point, so one click on each opens them.
    for (QToolButton* b : {editor->diffuseVisibilityToolButton, editor->specularVisibilityToolButton,
                           editor->effectsVisibilityToolButton, editor->normalsVisibilityToolButton})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(editor->minimumPaletteSize().height(), 485);
    EXPECT_EQ(editor->maximumPaletteSize(), QSize(500, 485));
    // The four flags are kept per workspace layout.
    QTest::mouseClick(editor->effectsVisibilityToolButton, Qt::LeftButton);
    editor->saveUISettings("Stage");
    editor->resetUISettings("Stage");
    // Shows that the reset really folded an open section, so the flags checked below come from the
    // load and not from leftovers.
    EXPECT_FALSE(editor->showSpecularSettings);
    editor->loadUISettings("Stage");
    EXPECT_TRUE(editor->showDiffuseSettings);
    EXPECT_TRUE(editor->showSpecularSettings);
    EXPECT_FALSE(editor->showEffectsSettings);
    EXPECT_TRUE(editor->showNormalsSettings);

    selectMaterial("default");
    EXPECT_FALSE(editor->labelLineEdit->isEnabled());
    const std::string label = stage().stageMaterial("default")->label();
    // Setting the text and raising the signal from code gets past the disabled field, so the
    // handler itself has to refuse to rename the default material.
    editor->labelLineEdit->setText("Other");
    emit editor->labelLineEdit->editingFinished();
    EXPECT_EQ(stage().stageMaterial("default")->label(), label);
}

TEST_F(MaterialsTest, ValueEditsOfOneFieldAreOneUndoStep) {
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    showEditor();
    selectMaterial(wood);
    const std::string before = record();
    const size_t undoBefore = undoCount();
    editor->diffuseAmountDoubleSpinBox->setFocus();
    // Selecting the old text first makes the typed digits replace it.
    editor->diffuseAmountDoubleSpinBox->selectAll();
    // The text passes through "3", "3." and "3.7" on its way to "3.75", and these edits of one
    // field must end up as one step.
    QTest::keyClicks(editor->diffuseAmountDoubleSpinBox, "3.75");
    EXPECT_EQ(stage().stageMaterial(wood)->diffuseAmount(), 3.75f);
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Material Value");
    // The refresh that follows an edit must not rewrite the text while it is being typed, for
    // instance by filling up "3" with decimals.
    EXPECT_EQ(editor->diffuseAmountDoubleSpinBox->text(), "3.75");
    // Another field is another step.
    editor->reflectAmountDoubleSpinBox->setValue(0.5);
    EXPECT_EQ(undoCount(), undoBefore + 2);
    const std::string after = record();
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));
    // The editor is not refreshed by hand here, so undo has to bring the spin box back by itself.
    EXPECT_DOUBLE_EQ(editor->diffuseAmountDoubleSpinBox->value(), 1.0);
    workspace.redoCommand();
    workspace.redoCommand();
    EXPECT_TRUE(sameRecord(after, record()));

    // The colour dialog: cancelled records nothing, accepted one step.
    const size_t beforeColour = undoCount();
    // Replaces the dialog, which would otherwise wait for a user; an empty optional stands for
    // cancelling.
    editor->runColorDialog = [](QWidget*, const QColor&) { return std::optional<QColor>(); };
    QTest::mouseClick(editor->diffuseColorToolButton, Qt::LeftButton);
    EXPECT_EQ(undoCount(), beforeColour);
    editor->runColorDialog = [](QWidget*, const QColor&) { return std::optional<QColor>(QColor(0, 0, 255)); };
    QTest::mouseClick(editor->diffuseColorToolButton, Qt::LeftButton);
    EXPECT_EQ(undoCount(), beforeColour + 1);
    // The dialog's 0 to 255 channels become 0 to 1, so a blue of 255 is stored as 1.
    EXPECT_EQ(stage().stageMaterial(wood)->diffuseColor(), G3D::Color3(0, 0, 1));
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(after, record()));

    // The label is taken as typed, a label another material has included;
    // Enter asks for the "setLabel" step, which a run of them shares.
    giveMaterial(f, "Stool", "Oak");
    const size_t beforeLabel = undoCount();
    emit editor->labelLineEdit->editingFinished();
    // The label field adds a step even though its text is unchanged, unlike the path fields, which
    // record nothing in that case.
    EXPECT_EQ(undoCount(), beforeLabel + 1);
    EXPECT_EQ(stage().stageMaterial(wood)->label(), "Wood");
    editor->labelLineEdit->setText("Oak");
    emit editor->labelLineEdit->editingFinished();
    // The second Enter shares the step of the first, so the count stays at one more than before.
    EXPECT_EQ(undoCount(), beforeLabel + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Material Value");
    // The label stays a plain "Oak" although Stool's material has it too; a rename in the list
    // would have added a number.
    EXPECT_EQ(stage().stageMaterial(wood)->label(), "Oak");
    EXPECT_EQ(editor->labelLineEdit->text(), "Oak");
    workspace.undoCommand();
    EXPECT_EQ(stage().stageMaterial(wood)->label(), "Wood");
}

// Undo and redo of a material value load the stage's references whether or
// not a texture changed.
TEST_F(MaterialsTest, AValueUndoAndRedoLoadTheStagesReferences) {
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    // The undo point is given no material, so the one to edit has to be selected before the point
    // is added.
    stage().setStageMaterialSelected(wood);
    addSetStageMaterialValueUndoPoint(context, "setDiffuseAmount");
    stage().stageMaterial(wood)->setDiffuseAmount(0.25f);
    // Counted after the edit, so the difference below comes from undo and redo alone, one load for
    // each.
    const int loads = workspace.textureLoads;
    workspace.undoCommand();
    EXPECT_EQ(workspace.textureLoads, loads + 1);
    EXPECT_NE(stage().stageMaterial(wood)->diffuseAmount(), 0.25f);
    workspace.redoCommand();
    EXPECT_EQ(workspace.textureLoads, loads + 2);
    EXPECT_EQ(stage().stageMaterial(wood)->diffuseAmount(), 0.25f);
}

TEST_F(MaterialsTest, MapLibrariesPathsAndTheAssetMenus) {
    // Registers an external library with the project, made of an id that materials store and a
    // label that the combo boxes show.
    auto library = [&](const char* uuid, const char* label) {
        auto a = std::make_shared<AssetsDirectory>();
        a->uuid = uuid;
        a->label = label;
        f.project.project().externalAssetsFilePaths().push_back(a);
    };
    library("{lib-1}", "Props");
    library("{lib-2}", "Sets");
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    stage().stageMaterial(wood)->setDiffuseLibrary("");
    stage().stageMaterial(wood)->setNormalLibrary("");
    // The material stores the id, and the combo box is expected to turn it into the label "Sets".
    stage().stageMaterial(wood)->setSpecularLibrary("{lib-2}");
    showEditor();
    selectMaterial(wood);
    QComboBox* combo = editor->normalSourceComboBox;
    // Separators count as items with empty text: three fixed choices, two separators and the two
    // project libraries make 7.
    ASSERT_EQ(combo->count(), 7);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    // The geometry section's order: the second separator between "Primitive" and "Local".
    EXPECT_EQ(items, (std::vector<std::string>{"Absolute Path", "", "Primitive", "", "Local", "Props", "Sets"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(editor->specularSourceComboBox->currentText(), "Sets");

    // Choosing "Local": one step, the file name kept, the textures loaded.
    stage().stageMaterial(wood)->setNormalFilename("bumps.png");
    const std::string before = record();
    const int loads = workspace.textureLoads;
    // Index 4 is "Local" because both separators are counted: 0 is the absolute path, 2 is
    // "Primitive", and 1 and 3 are the separators.
    combo->setCurrentIndex(4);
    EXPECT_EQ(stage().stageMaterial(wood)->normalLibrary(), "local");
    EXPECT_EQ(stage().stageMaterial(wood)->normalFilename(), "bumps.png");
    EXPECT_EQ(newestUndoName(), "Set Stage Material Value");
    // Asks for at least one more load and leaves open how many the change causes.
    EXPECT_GT(workspace.textureLoads, loads);
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));

    // An unchanged path records nothing; without a library the menu holds
    // one disabled note and its button is off.
    selectMaterial(wood);
    const size_t undoBefore = undoCount();
    emit editor->diffusePathLineEdit->editingFinished();
    EXPECT_EQ(undoCount(), undoBefore);
    EXPECT_FALSE(editor->diffusePathToolButton->isEnabled());
    QAssetSelectMenu* menu = editor->diffuseAssetSelectMenu;
    // Raising the signal directly fills the menu without opening it, which would wait for input.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Absolute Paths Only");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());

    // With "local" the menu lists the library's pictures; a pick is the
    // path edit, one undo step.
    const std::string local = f.project.folder() + "/" + f.project.project().localAssetsFilePath();
    std::filesystem::create_directories(local + "/textures");
    // One byte is enough, as the menu is expected to list the file without its content being a
    // readable picture.
    std::ofstream(local + "/textures/wood.png") << "x";
    app.assets().clear();
    app.setAssetRoot(std::make_shared<AssetEntry>());
    // The scan has to come after the file is written and the old assets are cleared, or the menu
    // would not know the new picture.
    QAssetUtils::updateAllLibraryPaths(app);
    stage().stageMaterial(wood)->setDiffuseLibrary("local");
    // Selecting the same material again refreshes the editor, since the library was changed
    // directly on the stage.
    selectMaterial(wood);
    EXPECT_TRUE(editor->diffusePathToolButton->isEnabled());
    emit menu->aboutToShow();
    QAction* picture = nullptr;
    // Pictures sit one level down in a submenu for their folder, under the file name without its
    // extension.
    for (QAction* folder : menu->actions())
        if (folder->menu())
            for (QAction* a : folder->menu()->actions())
                if (a->text() == "wood") picture = a;
    ASSERT_NE(picture, nullptr);
    const size_t picked = undoCount();
    picture->trigger();
    // The stored path is relative to the library and keeps the extension, though the menu shows
    // just "wood".
    EXPECT_EQ(stage().stageMaterial(wood)->diffuseFilename(), "textures/wood.png");
    EXPECT_EQ(undoCount(), picked + 1);
}
