/*
 * Shows the selected stage material as a form of foldable sections and writes edits back to it.
 * The constructor builds the form, attaches the asset menus and then connects the signals. Data
 * flows one way through updateUI, which copies the material into the fields, and the other way
 * through the edit slots, which look the material up afresh, add an undo point, change the value
 * and ask the application to refresh the stage. Number fields raise m_ownEditActive during that
 * refresh so that updateUI leaves them alone. The four show flags decide which sections are open,
 * feed the minimum size and are stored per workspace.
 */
#include "UI/Palettes/Stage/QStageMaterialAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteFrames.h"
#include "Application.h"
#include "AssetsDirectory.h"
#include "UI/Palettes/LibrarySourceCombo.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "UI/Palettes/Stage/SetStageMaterialValueCommand.h"
#include "UI/Palettes/Stage/StageMaterialActions.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QAssetSelectMenu.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Scales channels from 0 to 1 up to 0 to 255 and cuts off the fraction: 0.5 gives 127.5, shown as
// 127. A channel above 1 would pass 255 and make the QColor invalid. Alpha is fixed at opaque.
QColor shownColor(const G3D::Color3& c) { return QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f), 255); }

} // namespace

QStageMaterialAttributesPaletteWidget::QStageMaterialAttributesPaletteWidget(QWidget* parent,
                                                                             const StagePaletteContext& context)
    : QPaletteWidget(parent), m_context(context) {
    initUIResources();
    // The dialog sits behind a replaceable function, so a caller can supply a colour without
    // opening a window. An empty result means the user cancelled, which setDiffuseColorToolButton
    // treats as no edit.
    runColorDialog = [](QWidget* owner, const QColor& initial) -> std::optional<QColor> {
        QColorDialog dialog(initial, owner);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selectedColor();
    };
    // This has to run before the rest of the constructor, since the lines below dereference the
    // widgets it creates.
    buildForm();
    // The palette starts disabled on its empty page; updateUI enables it once it finds a selected
    // material.
    setEnabled(false);
    toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    emptyWidget->show();
    materialWidget->hide();
    // The table holds the addresses of the menu members so that the loop can assign them, but
    // copies of the control pointers, which is why the controls must exist by now.
    const std::pair<QAssetSelectMenu**, std::pair<QLineEdit*, QToolButton*>> maps[] = {
        {&diffuseAssetSelectMenu, {diffusePathLineEdit, diffusePathToolButton}},
        {&specularAssetSelectMenu, {specularPathLineEdit, specularPathToolButton}},
        {&normalAssetSelectMenu, {normalPathLineEdit, normalPathToolButton}},
    };
    for (const auto& [menu, controls] : maps) {
        *menu = new QAssetSelectMenu(this);
        (*menu)->setAssetTypes({AssetEntryType::Image});
        (*menu)->setLineEdit(controls.first);
        // The menu is tied to both controls of its row: it opens from the button and is given the
        // line edit to work with.
        controls.second->setMenu(*menu);
        // With InstantPopup a press opens the menu directly, so these buttons need no slot of
        // their own.
        controls.second->setPopupMode(QToolButton::InstantPopup);
    }
    // Replaces the icons that buildForm gave the two toolbar buttons. The pixel ratio is read
    // once, at construction, so a later move to another screen doesn't change the choice here.
    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f) {
        getToolButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconGetMaterial@2x"));
        assignToolButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconApplyMaterial@2x"));
    }
    initTooltips();

    using P = QStageMaterialAttributesPaletteWidget;
    // The signals are connected last, so values set while building the form can't reach the edit
    // slots. Text fields use editingFinished and commit on Enter or loss of focus, while the
    // number fields report every change of value.
    connect(labelLineEdit, &QLineEdit::editingFinished, this, &P::setLabelLineEdit);
    connect(diffuseVisibilityToolButton, &QToolButton::released, this, &P::setDiffuseVisibilityToolButton);
    connect(diffuseAmountDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setDiffuseAmountDoubleSpinBox);
    connect(diffuseColorToolButton, &QToolButton::released, this, &P::setDiffuseColorToolButton);
    connect(diffuseSourceComboBox, &QComboBox::currentIndexChanged, this, &P::setDiffuseSourceComboBox);
    connect(diffusePathLineEdit, &QLineEdit::editingFinished, this, &P::setDiffusePathLineEdit);
    connect(specularVisibilityToolButton, &QToolButton::released, this, &P::setSpecularVisibilityToolButton);
    connect(specularAmountDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setSpecularAmountDoubleSpinBox);
    connect(specularRoughnessDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setSpecularRoughnessDoubleSpinBox);
    connect(specularSharpnessDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setSpecularSharpnessDoubleSpinBox);
    connect(specularSourceComboBox, &QComboBox::currentIndexChanged, this, &P::setSpecularSourceComboBox);
    connect(specularPathLineEdit, &QLineEdit::editingFinished, this, &P::setSpecularPathLineEdit);
    connect(effectsVisibilityToolButton, &QToolButton::released, this, &P::setEffectsVisibilityToolButton);
    connect(reflectAmountDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setReflectAmountDoubleSpinBox);
    connect(normalsVisibilityToolButton, &QToolButton::released, this, &P::setNormalsVisibilityToolButton);
    connect(normalSourceComboBox, &QComboBox::currentIndexChanged, this, &P::setNormalSourceComboBox);
    connect(normalPathLineEdit, &QLineEdit::editingFinished, this, &P::setNormalPathLineEdit);
    connect(normalAmountDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &P::setNormalAmountDoubleSpinBox);
    connect(assignToolButton, &QToolButton::released, this, &P::setAssignToolButton);
    connect(getToolButton, &QToolButton::released, this, &P::setGetToolButton);
}

QStageMaterialAttributesPaletteWidget::~QStageMaterialAttributesPaletteWidget() = default;

// Creates the widgets in code and appends them to the page in the order they should appear. The
// object names matter beyond styling: initTooltips finds the labels by them, so renaming one here
// means renaming it there too.
void QStageMaterialAttributesPaletteWidget::buildForm() {
    setObjectName("StageMaterialAttributesPaletteWidget");
    const StageAttributesPages pages = buildStageAttributesPages(this, tr("No Material Selected"), "materialWidget");
    emptyWidget = pages.empty;
    materialWidget = pages.page;
    QVBoxLayout* page = pages.pageLayout;
    QVBoxLayout* outer = pages.outer;

    // The sections have separate grids, so the shared minimum width is what helps their label
    // columns line up.
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        return l;
    };
    // The lower bound is fixed at zero for all amounts. The box rounds to its number of decimals,
    // so at one decimal 0.27 becomes 0.3; choose the decimals to suit the precision the value
    // needs.
    auto spin = [](QWidget* parent, const char* name, int decimals, double max, double step) {
        auto* s = new QDoubleSpinBox(parent);
        s->setObjectName(name);
        s->setDecimals(decimals);
        s->setRange(0, max);
        s->setSingleStep(step);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setMinimumWidth(50);
        return s;
    };
    // Calling this adds the button to the page at once, so the order of the header and frame calls
    // is the order on screen.
    auto header = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(materialWidget);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        page->addWidget(b);
        return b;
    };
    // Returns the frame together with its grid: the grid is needed to place the rows, the frame to
    // fold the section later.
    auto frame = [&](const char* name) {
        auto* f = new QFrame(materialWidget);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Raised);
        auto* grid = new QGridLayout(f);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(2);
        page->addWidget(f);
        return std::make_pair(f, grid);
    };
    // Fills one grid row with a label, a line edit and a browse button. The last two parameters
    // are references to member pointers, which is how the new widgets reach the class.
    auto pathRow = [&](QFrame* f, QGridLayout* grid, int row, const char* labelName, const char* editName,
                       const char* buttonName, QLineEdit*& edit, QToolButton*& button) {
        grid->addWidget(label(f, labelName, tr("Map Path:")), row, 0);
        edit = new QLineEdit(f);
        edit->setObjectName(editName);
        edit->setMaximumHeight(20);
        button = new QToolButton(f);
        button->setObjectName(buttonName);
        button->setText("...");
        button->setMinimumSize(26, 20);
        button->setMaximumHeight(20);
        button->setIconSize(QSize(12, 12));
        setToolButtonIcon(button, ":/PaletteIcons/PaletteIconImportSmall");
        auto* box = new QHBoxLayout();
        box->setSpacing(2);
        box->addWidget(edit);
        box->addWidget(button);
        // Edit and button share column 1 through a nested layout, so the grid keeps two columns
        // like the other rows.
        grid->addLayout(box, row, 1);
    };
    auto combo = [](QWidget* parent, const char* name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return c;
    };

    auto* labelRow = new QHBoxLayout();
    labelRow->addWidget(label(materialWidget, "labelLabel", tr("Label:")));
    labelLineEdit = new QLineEdit(materialWidget);
    labelLineEdit->setObjectName("labelLineEdit");
    labelRow->addWidget(labelLineEdit);
    page->addLayout(labelRow);

    diffuseVisibilityToolButton = header("diffuseVisibilityToolButton", tr("Diffuse Attributes:"));
    auto [dFrame, dGrid] = frame("diffuseFrame");
    // The structured binding introduces new local names, so the member is set separately. updateUI
    // needs it to show and hide the section.
    diffuseFrame = dFrame;
    dGrid->addWidget(label(dFrame, "diffuseAmountLabel", tr("Amount:")), 0, 0);
    // The diffuse amount may go up to 10000, unlike the other amounts in this form, which stop at
    // 1.
    diffuseAmountDoubleSpinBox = spin(dFrame, "diffuseAmountDoubleSpinBox", 2, 10000, 0.1);
    dGrid->addWidget(diffuseAmountDoubleSpinBox, 0, 1);
    dGrid->addWidget(label(dFrame, "diffuseColorLabel", tr("Colour:")), 1, 0);
    diffuseColorToolButton = new QToolButton(dFrame);
    diffuseColorToolButton->setObjectName("diffuseColorToolButton");
    diffuseColorToolButton->setMinimumWidth(50);
    dGrid->addWidget(diffuseColorToolButton, 1, 1);
    dGrid->addWidget(label(dFrame, "diffuseSourceLabel", tr("Map Library:")), 2, 0);
    diffuseSourceComboBox = combo(dFrame, "diffuseSourceComboBox");
    dGrid->addWidget(diffuseSourceComboBox, 2, 1);
    pathRow(dFrame, dGrid, 3, "diffusePathLabel", "diffusePathLineEdit", "diffusePathToolButton", diffusePathLineEdit,
            diffusePathToolButton);

    specularVisibilityToolButton = header("specularVisibilityToolButton", tr("Specular Attributes:"));
    auto [sFrame, sGrid] = frame("specularFrame");
    specularFrame = sFrame;
    sGrid->addWidget(label(sFrame, "specularAmountLabel", tr("Amount:")), 0, 0);
    specularAmountDoubleSpinBox = spin(sFrame, "specularAmountDoubleSpinBox", 2, 1, 0.1);
    sGrid->addWidget(specularAmountDoubleSpinBox, 0, 1);
    sGrid->addWidget(label(sFrame, "specularRoughnessLabel", tr("Roughness:")), 1, 0);
    // Roughness gets three decimals and a step of 0.01, finer than the other fields, so small
    // differences can still be entered.
    specularRoughnessDoubleSpinBox = spin(sFrame, "specularRoughnessDoubleSpinBox", 3, 1, 0.01);
    sGrid->addWidget(specularRoughnessDoubleSpinBox, 1, 1);
    sGrid->addWidget(label(sFrame, "specularSharpnessLabel", tr("Sharpness:")), 2, 0);
    specularSharpnessDoubleSpinBox = spin(sFrame, "specularSharpnessDoubleSpinBox", 2, 1, 0.1);
    sGrid->addWidget(specularSharpnessDoubleSpinBox, 2, 1);
    sGrid->addWidget(label(sFrame, "specularSourceLabel", tr("Map Library:")), 3, 0);
    specularSourceComboBox = combo(sFrame, "specularSourceComboBox");
    sGrid->addWidget(specularSourceComboBox, 3, 1);
    pathRow(sFrame, sGrid, 4, "specularPathLabel", "specularPathLineEdit", "specularPathToolButton",
            specularPathLineEdit, specularPathToolButton);

    effectsVisibilityToolButton = header("effectsVisibilityToolButton", tr("Effects Attributes:"));
    auto [eFrame, eGrid] = frame("effectsFrame");
    effectsFrame = eFrame;
    eGrid->addWidget(label(eFrame, "reflectAmountLabel", tr("Reflect Amount:")), 0, 0);
    reflectAmountDoubleSpinBox = spin(eFrame, "reflectAmountDoubleSpinBox", 2, 1, 0.1);
    eGrid->addWidget(reflectAmountDoubleSpinBox, 0, 1);

    normalsVisibilityToolButton = header("normalsVisibilityToolButton", tr("Normal Map Attributes:"));
    auto [nFrame, nGrid] = frame("normalsFrame");
    normalsFrame = nFrame;
    nGrid->addWidget(label(nFrame, "normalAmountLabel", tr("Amount:")), 0, 0);
    // With one decimal and a range of 0 to 1, this field offers eleven values: 0.0, 0.1 and so on
    // up to 1.0.
    normalAmountDoubleSpinBox = spin(nFrame, "normalAmountDoubleSpinBox", 1, 1, 0.1);
    nGrid->addWidget(normalAmountDoubleSpinBox, 0, 1);
    nGrid->addWidget(label(nFrame, "normalSourceLabel", tr("Map Library:")), 1, 0);
    normalSourceComboBox = combo(nFrame, "normalSourceComboBox");
    nGrid->addWidget(normalSourceComboBox, 1, 1);
    pathRow(nFrame, nGrid, 2, "normalPathLabel", "normalPathLineEdit", "normalPathToolButton", normalPathLineEdit,
            normalPathToolButton);
    // The stretch takes up spare height, so folded sections leave their gap at the bottom instead
    // of spreading the rows apart.
    page->addStretch();

    // The toolbar is a child of the palette, not of materialWidget, so it stays visible when the
    // empty page replaces the form.
    toolBarWidget = new QWidget(this);
    toolBarWidget->setObjectName("toolBarWidget");
    auto* bar = new QHBoxLayout(toolBarWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto barButton = [&](const char* name, const QString& text, const char* icon) {
        auto* b = new QToolButton(toolBarWidget);
        b->setObjectName(name);
        b->setText(text);
        b->setFixedSize(30, 20);
        b->setIconSize(QSize(18, 18));
        setToolButtonIcon(b, icon);
        bar->addWidget(b);
        return b;
    };
    getToolButton = barButton("getToolButton", tr("Get"), ":/PaletteIcons/PaletteIconGetMaterial");
    assignToolButton = barButton("assignToolButton", tr("Assign"), ":/PaletteIcons/PaletteIconApplyMaterial");
    bar->addStretch();
    outer->addWidget(toolBarWidget);
}

QString QStageMaterialAttributesPaletteWidget::description() const {
    return tr("Adjust the attribute properties of the currently selected Stage Material.");
}

// Adds the height of each open section to a base of 140. With just the diffuse section open that
// is 140 + 105 = 245; with all four it is 140 + 105 + 120 + 30 + 90 = 485. Without a selected
// material, 80 is enough for the empty page. A section that gains or loses a row needs its number
// adjusted here.
QSize QStageMaterialAttributesPaletteWidget::minimumPaletteSize() const {
    if (!m_context.selectedMaterial()) return QSize(220, 80);
    int height = 140;
    if (showDiffuseSettings) height += 105;
    if (showSpecularSettings) height += 120;
    if (showEffectsSettings) height += 30;
    if (showNormalsSettings) height += 90;
    return QSize(220, height);
}

void QStageMaterialAttributesPaletteWidget::initTooltips() {
    if (out) *out << "QStageMaterialAttributesPaletteWidget::initTooltips" << std::endl;
    // Each entry pairs a field with the object name of its label, so both give the same help. The
    // toolbar buttons have no label and pass null.
    const struct {
        const char* label;
        QWidget* field;
        const char* text;
    } tips[] = {
        {"labelLabel", labelLineEdit, "Label/Name of current Material."},
        {"diffuseAmountLabel", diffuseAmountDoubleSpinBox, "Diffuse (Lambert) Shading Multiplier."},
        {"diffuseColorLabel", diffuseColorToolButton, "Diffuse (Lambert) Shading colour Multiplier."},
        {"diffuseSourceLabel", diffuseSourceComboBox,
         "Diffuse (Lambert) Shading texture Multiplier Asset Library source."},
        {"diffusePathLabel", diffusePathLineEdit, "Diffuse (Lambert) Shading texture Multiplier location path."},
        {"specularAmountLabel", specularAmountDoubleSpinBox, "Specular Highlight (Phong) Shading Multiplier."},
        {"specularRoughnessLabel", specularRoughnessDoubleSpinBox, "Specular Highlight (Phong) Shading Roughness."},
        {"specularSharpnessLabel", specularSharpnessDoubleSpinBox,
         "Specular Highlight (Phong) Shading Sharpness Multiplier."},
        {"reflectAmountLabel", reflectAmountDoubleSpinBox, "Environment Reflection Map Shading Multiplier."},
        {"specularSourceLabel", specularSourceComboBox,
         "Specular Highlight Shading texture Multiplier Asset Library source."},
        {"specularPathLabel", specularPathLineEdit, "Specular Highlight Shading texture Multiplier location path."},
        {"normalAmountLabel", normalAmountDoubleSpinBox, "Normal Map Shading Multiplier."},
        {"normalSourceLabel", normalSourceComboBox, "Normal Map Shading texture Multiplier Asset Library source."},
        {"normalPathLabel", normalPathLineEdit, "Normal Map Shading texture Multiplier location path"},
        {nullptr, getToolButton,
         "Get Material: Select the Stage Material applied to the currently selected Stage Object."},
        {nullptr, assignToolButton,
         "Assign Material: Apply the current Stage Material to the currently selected Stage Object."},
    };
    for (const auto& tip : tips) {
        const QString html = tr(tip.text) + moreInfoLink("Colour_Swatches#Quick_Colour_Swatches", "<br><br> ");
        tip.field->setWhatsThis(html);
        // The lookup goes by object name, and a name that matches no label is skipped silently.
        if (tip.label)
            if (auto* l = findChild<QLabel*>(tip.label)) l->setWhatsThis(html);
    }
}

// updateUI ignores calls while the palette is hidden, so the form may be out of date by now and is
// refilled here. Qt has already marked the widget visible when this event arrives, so the refill
// passes that check.
void QStageMaterialAttributesPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

void QStageMaterialAttributesPaletteWidget::styleColorButton(const QColor& colour) {
    // QColor::name() gives the #rrggbb form, so the swatch shows the colour without any alpha.
    diffuseColorToolButton->setStyleSheet(
        QString("QToolButton { border: 1px solid #444; border-radius: 1px; background-color : %1; }")
            .arg(colour.name()));
}

// Refilling moves the current index, which would otherwise emit currentIndexChanged and run
// libraryEdited as if the user had picked a library, undo point included.
void QStageMaterialAttributesPaletteWidget::fillSourceComboBox(QComboBox* combo, const std::string& library) {
    const bool blocked = combo->blockSignals(true);
    fillLibrarySourceCombo(*combo, m_context.project(), QString::fromStdString(library));
    // Puts back the earlier blocking state instead of plain false, so a caller that had already
    // blocked the combo keeps it blocked.
    combo->blockSignals(blocked);
}

void QStageMaterialAttributesPaletteWidget::showEmpty() {
    setEnabled(false);
    emptyWidget->show();
    materialWidget->hide();
    updateWindowLayout();
}

// Copies the selected material into the form. It is called when the palette is shown and when a
// section is folded, and it chooses between three states: disabled as it stands, the empty page,
// or the filled form.
void QStageMaterialAttributesPaletteWidget::updateUI() {
    // The flag is up while amountEdited refreshes the stage. Hidden palettes are skipped too,
    // because showEvent catches up later.
    if (m_ownEditActive || !isVisible()) return;
    // When no stage is shown, the form is disabled but keeps its last contents; it doesn't switch
    // to the empty page.
    if (!m_context.stageShown()) {
        setEnabled(false);
        return;
    }
    Stage* stage = m_context.stage();
    if (stage->stageMaterialSelected().empty()) return showEmpty();
    const std::shared_ptr<StageMaterial> material = stage->stageMaterial(stage->stageMaterialSelected());
    // A selected uuid may no longer match a material, for which the empty page is shown as well.
    if (!material) return showEmpty();
    setEnabled(true);
    emptyWidget->hide();
    materialWidget->show();
    const std::pair<bool, std::pair<QToolButton*, QFrame*>> sections[] = {
        {showDiffuseSettings, {diffuseVisibilityToolButton, diffuseFrame}},
        {showSpecularSettings, {specularVisibilityToolButton, specularFrame}},
        {showEffectsSettings, {effectsVisibilityToolButton, effectsFrame}},
        {showNormalsSettings, {normalsVisibilityToolButton, normalsFrame}},
    };
    // The header buttons stay visible in both states, as they are the way to unfold a section; the
    // frames alone are hidden.
    for (const auto& [shown, controls] : sections) {
        updateCollapseButton(shown, controls.first);
        controls.second->setVisible(shown);
    }
    setWidgetValue(labelLineEdit, QString::fromStdString(material->label()), true);
    // The material with the uuid "default" keeps its label. setLabelLineEdit makes the same test,
    // so the two must change together.
    labelLineEdit->setEnabled(material->uuid() != "default");
    styleColorButton(shownColor(material->diffuseColor()));
    // The material stores floats. A stored 0.1 widens to about 0.1000000015, which the field's two
    // decimals bring back to 0.10.
    setWidgetValue(diffuseAmountDoubleSpinBox, double(material->diffuseAmount()), true);

    const struct {
        QComboBox* combo;
        QLineEdit* path;
        QToolButton* button;
        QAssetSelectMenu* menu;
        const std::string& library;
        const std::string& filename;
    } maps[] = {
        {diffuseSourceComboBox, diffusePathLineEdit, diffusePathToolButton, diffuseAssetSelectMenu,
         material->diffuseLibrary(), material->diffuseFilename()},
        {specularSourceComboBox, specularPathLineEdit, specularPathToolButton, specularAssetSelectMenu,
         material->specularLibrary(), material->specularFilename()},
        {normalSourceComboBox, normalPathLineEdit, normalPathToolButton, normalAssetSelectMenu,
         material->normalLibrary(), material->normalFilename()},
    };
    // The three maps share one path. The source combo goes through fillSourceComboBox, so that
    // filling it isn't taken for an edit.
    for (const auto& map : maps) {
        fillSourceComboBox(map.combo, map.library);
        setWidgetValue(map.path, QString::fromStdString(map.filename), true);
        // Browsing needs a library to look in, so the button is off while the library name is
        // empty; the path itself can still be typed.
        map.button->setEnabled(!map.library.empty());
        // The browse menu is pointed at the map's current library on every refill, so it follows
        // undo and changes of selection as soon as the form is refreshed.
        map.menu->setLibrary(map.library);
    }
    setWidgetValue(specularAmountDoubleSpinBox, double(material->specularAmount()), true);
    setWidgetValue(specularRoughnessDoubleSpinBox, double(material->specularRoughness()), true);
    setWidgetValue(specularSharpnessDoubleSpinBox, double(material->specularSharpness()), true);
    setWidgetValue(normalAmountDoubleSpinBox, double(material->normalAmount()), true);
    setWidgetValue(reflectAmountDoubleSpinBox, double(material->reflectAmount()), true);
    // Comes last because opening and closing sections above changes the minimum height.
    updateWindowLayout();
}

// Folding a section is view state: it flips the flag and redraws, without touching the material or
// adding an undo point. The other three toggles work the same way.
void QStageMaterialAttributesPaletteWidget::setDiffuseVisibilityToolButton() {
    showDiffuseSettings = !showDiffuseSettings;
    updateUI();
}
void QStageMaterialAttributesPaletteWidget::setSpecularVisibilityToolButton() {
    showSpecularSettings = !showSpecularSettings;
    updateUI();
}
void QStageMaterialAttributesPaletteWidget::setEffectsVisibilityToolButton() {
    showEffectsSettings = !showEffectsSettings;
    updateUI();
}
void QStageMaterialAttributesPaletteWidget::setNormalsVisibilityToolButton() {
    showNormalsSettings = !showNormalsSettings;
    updateUI();
}

// Shared by all the number fields. The key names the edited value for the undo point, and the
// setter is a member pointer, so a new amount needs just a short slot with a matching pair.
void QStageMaterialAttributesPaletteWidget::amountEdited(const char* key, double value,
                                                         void (StageMaterial::*setter)(const float&)) {
    if (!m_context.stage()) return;
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    if (!material) return;
    // The undo point is added while the material still holds the old value, so this must stay
    // ahead of the setter.
    addSetStageMaterialValueUndoPoint(m_context, key);
    ((*material).*setter)(float(value));
    // The field being edited keeps its text and focus: no refill here.
    m_ownEditActive = true;
    // An updateUI call reached from this refresh returns at once because of the flag. Without it,
    // the refill could rewrite the text while the user is still typing a number.
    if (Application* app = m_context.application()) app->updateStage();
    // Lowered straight after the refresh; left up, it would stop every later updateUI.
    m_ownEditActive = false;
}

void QStageMaterialAttributesPaletteWidget::setDiffuseAmountDoubleSpinBox(double v) {
    amountEdited("setDiffuseAmount", v, &StageMaterial::setDiffuseAmount);
}
void QStageMaterialAttributesPaletteWidget::setSpecularAmountDoubleSpinBox(double v) {
    amountEdited("setSpecularAmount", v, &StageMaterial::setSpecularAmount);
}
void QStageMaterialAttributesPaletteWidget::setSpecularRoughnessDoubleSpinBox(double v) {
    amountEdited("setSpecularRoughness", v, &StageMaterial::setSpecularRoughness);
}
void QStageMaterialAttributesPaletteWidget::setSpecularSharpnessDoubleSpinBox(double v) {
    amountEdited("setSpecularSharpness", v, &StageMaterial::setSpecularSharpness);
}
void QStageMaterialAttributesPaletteWidget::setReflectAmountDoubleSpinBox(double v) {
    amountEdited("setReflectAmount", v, &StageMaterial::setReflectAmount);
}
void QStageMaterialAttributesPaletteWidget::setNormalAmountDoubleSpinBox(double v) {
    amountEdited("setNormalAmount", v, &StageMaterial::setNormalAmount);
}

// Stores the library picked for one of the three maps. Unlike amountEdited it leaves
// m_ownEditActive down, so a refresh can update the browse button and menu for the new library.
void QStageMaterialAttributesPaletteWidget::libraryEdited(Map map, QComboBox* combo) {
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    // The index is -1 when the combo has no current entry, and then there is no library to store.
    if (!material || combo->currentIndex() < 0) return;
    // The library comes from the item's data, not from its visible text.
    const std::string library = combo->currentData().toString().toStdString();
    const std::string& current = map == Map::Diffuse    ? material->diffuseLibrary()
                                 : map == Map::Specular ? material->specularLibrary()
                                                        : material->normalLibrary();
    // Picking the library already in use adds no undo step and reloads nothing.
    if (library == current) return;
    // The keys are indexed by the value of Map, so their order must match the enum: Map::Normal
    // has to be 2 to reach "setNormalLibrary".
    static const char* const keys[] = {"setDiffuseLibrary", "setSpecularLibrary", "setNormalLibrary"};
    addSetStageMaterialValueUndoPoint(m_context, keys[int(map)]);
    if (map == Map::Diffuse) material->setDiffuseLibrary(library);
    if (map == Map::Specular) material->setSpecularLibrary(library);
    if (map == Map::Normal) material->setNormalLibrary(library);
    // The reload follows the setter, so it sees the new library, and precedes updateStage, so the
    // refresh comes after the reload.
    m_context.loadStageModelReferences(true);
    if (Application* app = m_context.application()) app->updateStage();
}

// The counterpart of libraryEdited for the map's file name. It also requires a project, a
// workspace and a panel, and does nothing if one is absent.
void QStageMaterialAttributesPaletteWidget::pathEdited(Map map, QLineEdit* edit) {
    if (!m_context.project() || !m_context.workspace() || !m_context.panel()) return;
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    if (!material) return;
    // The text is taken as typed; nothing here checks that such a file exists, and an empty text
    // is stored like any other.
    const std::string filename = edit->text().toStdString();
    const std::string& current = map == Map::Diffuse    ? material->diffuseFilename()
                                 : map == Map::Specular ? material->specularFilename()
                                                        : material->normalFilename();
    // editingFinished can come twice for one edit, on Enter and again when focus leaves. The
    // second time the name already matches, so no further undo step or reload follows.
    if (filename == current) return;
    static const char* const keys[] = {"setDiffuseFilename", "setSpecularFilename", "setNormalFilename"};
    addSetStageMaterialValueUndoPoint(m_context, keys[int(map)]);
    if (map == Map::Diffuse) material->setDiffuseFilename(filename);
    if (map == Map::Specular) material->setSpecularFilename(filename);
    if (map == Map::Normal) material->setNormalFilename(filename);
    m_context.loadStageModelReferences(true);
    if (Application* app = m_context.application()) app->updateStage();
}

// The index argument is ignored, since libraryEdited reads the current entry from the combo
// itself.
void QStageMaterialAttributesPaletteWidget::setDiffuseSourceComboBox(int) {
    libraryEdited(Map::Diffuse, diffuseSourceComboBox);
}
void QStageMaterialAttributesPaletteWidget::setSpecularSourceComboBox(int) {
    libraryEdited(Map::Specular, specularSourceComboBox);
}
void QStageMaterialAttributesPaletteWidget::setNormalSourceComboBox(int) {
    libraryEdited(Map::Normal, normalSourceComboBox);
}
void QStageMaterialAttributesPaletteWidget::setDiffusePathLineEdit() { pathEdited(Map::Diffuse, diffusePathLineEdit); }
void QStageMaterialAttributesPaletteWidget::setSpecularPathLineEdit() {
    pathEdited(Map::Specular, specularPathLineEdit);
}
void QStageMaterialAttributesPaletteWidget::setNormalPathLineEdit() { pathEdited(Map::Normal, normalPathLineEdit); }

void QStageMaterialAttributesPaletteWidget::setLabelLineEdit() {
    if (!m_context.stage()) return;
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    if (material && material->uuid() != "default") {
        // Taken as typed: materials are told apart by uuid, and the undo
        // point folds a repeated Enter into the step before.
        addSetStageMaterialValueUndoPoint(m_context, "setLabel");
        material->setLabel(labelLineEdit->text().toStdString());
    }
    // Runs even when no label was stored, so the stage is refreshed after each finished edit as
    // long as there is one.
    if (Application* app = m_context.application()) app->updateStage();
}

// The undo point waits until a colour has been accepted, so opening the dialog and cancelling
// leaves no trace in the history.
void QStageMaterialAttributesPaletteWidget::setDiffuseColorToolButton() {
    if (!m_context.stage()) return;
    // This shared pointer keeps the material alive while the dialog is open, and the chosen colour
    // goes to that material even if the selection has changed meanwhile.
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    if (!material || !runColorDialog) return;
    const std::optional<QColor> chosen = runColorDialog(this, shownColor(material->diffuseColor()));
    if (!chosen) return;
    styleColorButton(*chosen);
    // Brings the channels back to the range 0 to 1: 51 becomes 51 / 255 = 0.2. Alpha is dropped.
    const G3D::Color3 colour(float(chosen->red() / 255.0), float(chosen->green() / 255.0),
                             float(chosen->blue() / 255.0));
    addSetStageMaterialValueUndoPoint(m_context, "setDiffuseColor");
    material->setDiffuseColor(colour);
    if (Application* app = m_context.application()) app->updateStage();
}

void QStageMaterialAttributesPaletteWidget::setAssignToolButton() {
    StageMaterialActions::assignToSelectedEntries(m_context);
}

void QStageMaterialAttributesPaletteWidget::setGetToolButton() {
    StageMaterialActions::getFromSelectedEntry(m_context);
}

// Leaves the diffuse section as the single open one. It sets flags and doesn't redraw, so the
// change shows at the next updateUI.
void QStageMaterialAttributesPaletteWidget::resetUISettings(const std::string&) {
    showDiffuseSettings = true;
    showSpecularSettings = showEffectsSettings = showNormalsSettings = false;
}

void QStageMaterialAttributesPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    if (out) *out << "QStageMaterialAttributesPaletteWidget::loadUISettings" << std::endl;
    QSettings store;
    store.beginGroup(settingsGroup(workspace, title()));
    // The present flag serves as the default, so a key that was never saved leaves its section as
    // it is.
    showDiffuseSettings = store.value("showDiffuseSettings", showDiffuseSettings).toBool();
    showSpecularSettings = store.value("showSpecularSettings", showSpecularSettings).toBool();
    showEffectsSettings = store.value("showEffectsSettings", showEffectsSettings).toBool();
    showNormalsSettings = store.value("showNormalsSettings", showNormalsSettings).toBool();
}

void QStageMaterialAttributesPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    // Loading builds its group from the same workspace and title; if the two differed, saved flags
    // would not be found again.
    const QString group = settingsGroup(workspace, title());
    if (out) *out << "QStageMaterialAttributesPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings store;
    store.beginGroup(group);
    // These key names must stay the same as those in loadUISettings, or the section falls back to
    // its current state.
    store.setValue("showDiffuseSettings", showDiffuseSettings);
    store.setValue("showSpecularSettings", showSpecularSettings);
    store.setValue("showEffectsSettings", showEffectsSettings);
    store.setValue("showNormalsSettings", showNormalsSettings);
}
