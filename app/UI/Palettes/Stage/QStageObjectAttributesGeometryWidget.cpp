/*
 * Builds the panel rows that show and edit a model entry's material, its geometry reference and
 * its export metadata. updateUI copies values from the entry into the fields; the slots carry
 * edits back to whichever model is selected at that moment, found through model(). Material,
 * library and reference path changes go through commands, while the two export texts take an undo
 * point and then write to the entry directly. Each slot first compares the field with the stored
 * value, so an unchanged field adds nothing to undo.
 */
#include "UI/Palettes/Stage/QStageObjectAttributesGeometryWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "StageModelReferenceCommands.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "UI/QAssetSelectMenu.h"
#include "UI/Palettes/LibrarySourceCombo.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

// Builds the rows from top to bottom and connects the signals last. The object names matter beyond
// styling, because initTooltips finds the labels and fields by these strings; a renamed widget
// silently loses its help text.
QStageObjectAttributesGeometryWidget::QStageObjectAttributesGeometryWidget(QWidget* parent,
                                                                           const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {
    setObjectName("StageObjectAttributesGeometryWidget");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->setContentsMargins(2, 4, 4, 2);
    // Starts a row with a label at least 90 pixels wide, so that the fields line up below each
    // other. The returned layout has no parent yet, so the caller must attach it with setLayout or
    // addLayout.
    auto row = [&](QWidget* owner, const char* labelName, const QString& text) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(text, owner);
        label->setObjectName(labelName);
        label->setMinimumWidth(90);
        line->addWidget(label);
        return line;
    };
    auto* materialWidget = new QWidget(this);
    materialWidget->setObjectName("materialWidget");
    QHBoxLayout* line = row(materialWidget, "materialLabel", tr("Material:"));
    materialWidget->setLayout(line);
    materialComboBox = new QComboBox(materialWidget);
    materialComboBox->setObjectName("materialComboBox");
    materialComboBox->setMinimumWidth(50);
    materialComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->addWidget(materialComboBox);
    column->addWidget(materialWidget);

    // The decal row sits in a widget of its own, since a bare layout can't be hidden; hiding
    // decalWidget takes the label and the check box with it.
    decalWidget = new QWidget(this);
    decalWidget->setObjectName("decalWidget");
    line = row(decalWidget, "receiveDecalLabel", tr("Receive Decal:"));
    decalWidget->setLayout(line);
    receiveDecalCheckBox = new QCheckBox(decalWidget);
    receiveDecalCheckBox->setObjectName("receiveDecalCheckBox");
    line->addWidget(receiveDecalCheckBox);
    line->addStretch();
    column->addWidget(decalWidget);
    // Without an application or preferences the pointer is null and the row stays hidden. The
    // preference is read here once, so a later change doesn't reach a widget that already exists.
    const ApplicationPreferences* prefs = context.application() ? context.application()->preferences() : nullptr;
    decalWidget->setVisible(prefs && prefs->showDevelopmentFeatures());

    auto gap = [&](const char* name) {
        auto* w = new QWidget(this);
        w->setObjectName(name);
        w->setFixedHeight(4);
        column->addWidget(w);
    };
    gap("widget_2");
    line = row(this, "referenceSourceOrderLabel", tr("Asset Library:"));
    referenceSourceOrderComboBox = new QComboBox(this);
    referenceSourceOrderComboBox->setObjectName("referenceSourceOrderComboBox");
    referenceSourceOrderComboBox->setMinimumWidth(50);
    referenceSourceOrderComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->addWidget(referenceSourceOrderComboBox);
    column->addLayout(line);
    line = row(this, "referencePathLabel", tr("Asset Path:"));
    referencePathLineEdit = new QLineEdit(this);
    referencePathLineEdit->setObjectName("referencePathLineEdit");
    referencePathLineEdit->setFixedHeight(20);
    referencePathLineEdit->setMinimumWidth(50);
    line->addWidget(referencePathLineEdit);
    referencePathToolButton = new QToolButton(this);
    referencePathToolButton->setObjectName("referencePathToolButton");
    referencePathToolButton->setText("...");
    // With the default icon-only style, the "..." text set above appears only if the icon is null.
    referencePathToolButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconImportSmall"));
    referencePathToolButton->setIconSize(QSize(12, 12));
    referencePathToolButton->setFixedHeight(20);
    referencePathToolButton->setMinimumWidth(26);
    // InstantPopup opens the menu as soon as the button is pressed, so no clicked handler is
    // needed.
    referencePathToolButton->setPopupMode(QToolButton::InstantPopup);
    line->addWidget(referencePathToolButton);
    column->addLayout(line);
    gap("widget");
    line = row(this, "exportObjectLabel", tr("Export Object:"));
    exportObjectLineEdit = new QLineEdit(this);
    exportObjectLineEdit->setObjectName("exportObjectLineEdit");
    exportObjectLineEdit->setMinimumWidth(50);
    line->addWidget(exportObjectLineEdit);
    column->addLayout(line);
    line = row(this, "exportPathLabel", tr("Export File Path:"));
    exportPathLineEdit = new QLineEdit(this);
    exportPathLineEdit->setObjectName("exportPathLineEdit");
    exportPathLineEdit->setMinimumWidth(50);
    line->addWidget(exportPathLineEdit);
    column->addLayout(line);

    assetSelectMenu = new QAssetSelectMenu(this);
    assetSelectMenu->setAssetTypes({AssetEntryType::Geometry});
    assetSelectMenu->setLineEdit(referencePathLineEdit);
    referencePathToolButton->setMenu(assetSelectMenu);

    using G = QStageObjectAttributesGeometryWidget;
    // currentIndexChanged also fires when code changes a combo box, which is why updateUI blocks
    // signals while it refills them. editingFinished isn't emitted by setText, only when the user
    // ends an edit.
    connect(materialComboBox, &QComboBox::currentIndexChanged, this, &G::setMaterialComboBox);
    connect(referenceSourceOrderComboBox, &QComboBox::currentIndexChanged, this, &G::setReferenceSourceOrderComboBox);
    connect(referencePathLineEdit, &QLineEdit::editingFinished, this, &G::setReferencePathLineEdit);
    connect(exportObjectLineEdit, &QLineEdit::editingFinished, this, &G::setExportObjectLineEdit);
    connect(exportPathLineEdit, &QLineEdit::editingFinished, this, &G::setExportPathLineEdit);
}

// Nothing is freed by hand: the child widgets belong to this widget's parent-child tree, and Qt
// deletes them with it.
QStageObjectAttributesGeometryWidget::~QStageObjectAttributesGeometryWidget() = default;

void QStageObjectAttributesGeometryWidget::initTooltips() {
    if (out) *out << "QStageObjectAttributesGeometryWidget::initTooltips" << std::endl;
    const std::pair<std::pair<const char*, const char*>, const char*> tips[] = {
        {{"materialLabel", "materialComboBox"}, "Material: Current Material used to display Object in Stage Viewport."},
        {{"receiveDecalLabel", "receiveDecalCheckBox"},
         "Receive Decal: Object will recive Decal Object material Projection in Stage Viewport."},
        {{"referenceSourceOrderLabel", "referenceSourceOrderComboBox"},
         "Reference Source: Asset Library used to source location of Geometry file on disk."},
        {{"referencePathLabel", "referencePathLineEdit"},
         "Reference Path: Path in Asset Library used to source location of Geometry file on disk."},
        {{"exportObjectLabel", "exportObjectLineEdit"},
         "Export Object: Metadata of Source Object used to generate the reference Geometry File."},
        {{"exportPathLabel", "exportPathLineEdit"},
         "Export Path: Metadata of Source File used to generate the reference Geometry File."},
    };
    // A label and its field share one help text. findChild searches recursively, so it also
    // reaches the names inside materialWidget and decalWidget, and a name that isn't found is
    // skipped.
    for (const auto& [names, sentence] : tips) {
        const QString html = moreInfoHtml(tr(sentence), "Stage_Tools#Object_Space");
        for (const char* name : {names.first, names.second})
            if (auto* w = findChild<QWidget*>(name)) w->setWhatsThis(html);
    }
}

// Refreshes the fields from the entry. A null entry leaves the previous values on display.
void QStageObjectAttributesGeometryWidget::updateUI(std::shared_ptr<StageEntryModel> entry) {
    if (!entry) return;
    // Adding the first item to an empty combo box makes it current. Unblocked, that would call
    // setMaterialComboBox and could assign the first material in the list to the model just by
    // showing it.
    bool blocked = materialComboBox->blockSignals(true);
    materialComboBox->clear();
    if (Stage* stage = m_context.stage())
        for (const auto& [uuid, material] : stage->stageMaterials()) {
            if (!material) continue;
            // The uuid travels as item data, and setMaterialComboBox reads it back from there, so
            // two materials with the same label remain distinct.
            materialComboBox->addItem(QString::fromStdString(material->label()), QString::fromStdString(uuid));
            // The item just added is the last one: if the match is the third material added,
            // count() is 3 and index 2 becomes current.
            if (uuid == entry->material()) materialComboBox->setCurrentIndex(materialComboBox->count() - 1);
        }
    // Restores the earlier blocking state instead of forcing false, so a caller's own block
    // survives.
    materialComboBox->blockSignals(blocked);

    // Blocking matters here too, as this combo's slot has no check for index -1: a cleared list
    // would read as an empty library name.
    blocked = referenceSourceOrderComboBox->blockSignals(true);
    fillLibrarySourceCombo(*referenceSourceOrderComboBox, m_context.project(),
                           QString::fromStdString(entry->referenceLibrary()));
    referenceSourceOrderComboBox->blockSignals(blocked);

    setWidgetValue(referencePathLineEdit, QString::fromStdString(entry->referenceFilename()), true);
    // The button works only once the entry names a library; the menu below is given that same
    // library.
    referencePathToolButton->setEnabled(!entry->referenceLibrary().empty());
    assetSelectMenu->setLibrary(entry->referenceLibrary());
    setWidgetValue(exportPathLineEdit, QString::fromStdString(entry->exportFilePath()), true);
    setWidgetValue(exportObjectLineEdit, QString::fromStdString(entry->exportObjectLabel()), true);
}

// Returns the selected entry as a model, or null when nothing or another type is selected. The
// type check is what makes the static cast valid.
std::shared_ptr<StageEntryModel> QStageObjectAttributesGeometryWidget::model() const {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    if (!entry || entry->type() != StageEntryTypeModel) return nullptr;
    return std::static_pointer_cast<StageEntryModel>(entry);
}

void QStageObjectAttributesGeometryWidget::setMaterialComboBox(int index) {
    const std::shared_ptr<StageEntryModel> m = model();
    // An index of -1 means the combo box has no current item, so there is no uuid to assign.
    if (!m || !m_context.panel() || index < 0) return;
    const std::string uuid = materialComboBox->itemData(index).toString().toStdString();
    if (uuid == m->material()) return;
    m_context.runCommand(new AssignStageMaterialCommand(m_context.panelUuid(), uuid, m->uuid()));
}

void QStageObjectAttributesGeometryWidget::setReferenceSourceOrderComboBox(int) {
    const std::shared_ptr<StageEntryModel> m = model();
    if (!m || !m_context.panel()) return;
    // The signal's index is ignored and the library name is taken from the current item's data,
    // not from its visible text.
    const std::string source = referenceSourceOrderComboBox->currentData().toString().toStdString();
    if (source == m->referenceLibrary()) return;
    m_context.runCommand(new SetGeometryReferenceLibrarySourceCommand(m_context.panelUuid(), m->uuid(), source));
}

void QStageObjectAttributesGeometryWidget::setReferencePathLineEdit() {
    const std::shared_ptr<StageEntryModel> m = model();
    // This edit needs a project and a workspace as well as the panel; if one is absent, the typed
    // text stays in the field but isn't stored.
    if (!m || !m_context.project() || !m_context.workspace() || !m_context.panel()) return;
    const std::string path = referencePathLineEdit->text().toStdString();
    // Pressing Return in an unchanged field also ends an edit, and this comparison keeps it from
    // running a command.
    if (path == m->referenceFilename()) return;
    m_context.runCommand(new SetEntryReferencePathCommand(m_context.panelUuid(), m->uuid(), path));
}

void QStageObjectAttributesGeometryWidget::setExportObjectLineEdit() {
    const std::shared_ptr<StageEntryModel> m = model();
    const std::string text = exportObjectLineEdit->text().toStdString();
    // Empty text is accepted, so clearing the field clears the stored label.
    if (!m || text == m->exportObjectLabel()) return;
    // The undo point has to come before the write; taken afterwards, it would find the new label
    // already in the entry.
    addSetStageModelExportValueUndoPoint(m_context, "setExportObjectLineEdit");
    m->setExportObjectLabel(text);
}

// Follows the same order as setExportObjectLineEdit: compare, take the undo point under its own
// name, then write. The path is stored as typed, with no check that such a file exists.
void QStageObjectAttributesGeometryWidget::setExportPathLineEdit() {
    const std::shared_ptr<StageEntryModel> m = model();
    const std::string text = exportPathLineEdit->text().toStdString();
    if (!m || text == m->exportFilePath()) return;
    addSetStageModelExportValueUndoPoint(m_context, "setExportPathLineEdit");
    m->setExportFilePath(text);
}
