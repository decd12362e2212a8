#include "UI/Dialogs/QClipImportLocationsDialog.h"
#include "AssetsDirectory.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

QClipImportLocationsDialog::QClipImportLocationsDialog(QWidget* parent, Project* project,
                                                       std::function<void()> manageLibraries)
    : QDialog(parent), m_project(project), m_manageLibraries(std::move(manageLibraries)) {
    setObjectName("ClipImportLocationsDialog");
    setWindowTitle(tr("Select Clip Import Locations:"));
    resize(360, 222);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Select the locations to import Audio Clip Files from:"), this);
    label->setObjectName("label");
    layout->addWidget(label);
    auto line = [this](const char* name) {
        auto* l = new QFrame(this);
        l->setObjectName(name);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    layout->addWidget(line("line"));
    m_assets = new QCheckBox(tr("Search Asset Libraries (Recommended):"), this);
    m_assets->setObjectName("assetsCheckBox");
    m_assets->setChecked(true);
    layout->addWidget(m_assets);
    m_group = new QGroupBox(this);
    m_group->setObjectName("groupBox");
    m_group->setCheckable(false);
    layout->addWidget(m_group);
    layout->addWidget(line("line_2"));
    m_external = new QCheckBox(tr("Search External Locations..."), this);
    m_external->setObjectName("enternalCheckBox");
    m_external->setChecked(true);
    layout->addWidget(m_external);
    layout->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    m_manager = buttons->addButton(tr("Asset Library Manager..."), QDialogButtonBox::ActionRole);
    m_manager->setObjectName("assetLibraryManagerButton");
    m_manager->setIcon(resourceIcon(":/PaletteIcons/PaletteIconManage"));
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setIcon(resourceIcon(":/DialogIcons/ok"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setIcon(resourceIcon(":/DialogIcons/close"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_manager, &QPushButton::released, this, &QClipImportLocationsDialog::setAssetLibManButton);
    // Without libraries to choose from, their box says nothing.
    connect(m_assets, &QCheckBox::toggled, m_group, &QWidget::setEnabled);
    updateLibrariesList();
}

QClipImportLocationsDialog::~QClipImportLocationsDialog() = default;

void QClipImportLocationsDialog::updateLibrariesList() {
    m_libraries.clear();
    if (QLayout* old = m_group->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    auto* layout = new QVBoxLayout(m_group);
    if (!m_project) return;
    auto add = [&](const std::string& id, const QString& label) {
        auto* box = new QCheckBox(QStringLiteral("Library \"%1\"").arg(label), m_group);
        box->setChecked(true);
        m_libraries[id] = box;
        layout->addWidget(box);
    };
    if (out) *out << "externAssetsPaths " << m_project->externalAssetsFilePaths().size() << std::endl;
    for (const auto& library : m_project->externalAssetsFilePaths())
        if (library) add(library->uuid, QString::fromStdString(library->label));
    add("local", QStringLiteral("Local"));
    add("primitive", QStringLiteral("Primitive"));
}

ClipImportLocations QClipImportLocationsDialog::locations() const {
    ClipImportLocations chosen;
    chosen.searchLibraries = m_assets->isChecked();
    chosen.searchExternal = m_external->isChecked();
    std::set<std::string> ids;
    if (chosen.searchLibraries)
        for (const auto& [id, box] : m_libraries)
            if (box->isChecked()) ids.insert(id);
    chosen.libraries = ids;
    return chosen;
}

void QClipImportLocationsDialog::setAssetLibManButton() {
    if (!m_manageLibraries) return;
    m_manageLibraries();
    updateLibrariesList();
}
