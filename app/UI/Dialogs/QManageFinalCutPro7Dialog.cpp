#include "QManageFinalCutPro7Dialog.h"
#include "Application.h"
#include "FinalCut7XMLRules.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ostream>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("manageFinalCutPro7Dialog", text); }

void paintRow(QTreeWidget* tree, int row, const QColor& color) {
    QTreeWidgetItem* item = tree ? tree->topLevelItem(row) : nullptr;
    if (!item) return;
    for (int c = 0; c < 4; ++c) item->setBackground(c, QBrush(color));
}

} // namespace

// ---- QTargetComboBox

QTargetComboBox::QTargetComboBox(QTreeWidget* tree, int row, const std::string& target,
                                 const std::deque<std::shared_ptr<Panel>>* panels)
    : QComboBox(tree), m_tree(tree), m_row(row), m_target(target), m_panels(panels) {
    if (target == "blank") {
        addItem(QCoreApplication::translate("QTargetComboBox", "Blank Panel"));
    } else if (target == "import") {
        addItem(QCoreApplication::translate("QTargetComboBox", "Import Clip Image"));
    } else if (m_panels) {
        for (const auto& panel : *m_panels)
            if (panel && panel->uuid() == target) {
                addItem(QString::fromStdString(panel->name()));
                break;
            }
    }
    connect(this, &QComboBox::activated, this, &QTargetComboBox::setActivated);
}

void QTargetComboBox::showPopup() {
    updateUI();
    QComboBox::showPopup();
}

void QTargetComboBox::updateUI() {
    clear();
    addItem(QCoreApplication::translate("QTargetComboBox", "Blank Panel"), QStringLiteral("blank"));
    addItem(QCoreApplication::translate("QTargetComboBox", "Import Clip Image"), QStringLiteral("import"));
    insertSeparator(2);
    int current = m_target == "import" ? 1 : 0;
    int k = 0;
    if (m_panels)
        for (const auto& panel : *m_panels) {
            if (!panel) continue;
            addItem(QString::fromStdString(panel->name()), QString::fromStdString(panel->uuid()));
            if (panel->uuid() == m_target) current = 3 + k;
            ++k;
        }
    if (out) *out << "QTargetComboBox::updateUI " << current << std::endl;
    setCurrentIndex(current);
}

void QTargetComboBox::setActivated(int index) {
    m_target = itemData(index, Qt::UserRole).toString().toStdString();
    const void* item = m_tree ? m_tree->topLevelItem(m_row) : nullptr;
    if (out)
        *out << "QTargetComboBox::setActivated " << index << " " << m_row << " " << m_target << " " << item
             << std::endl;
    paintRow(m_tree, m_row, QManageFinalCutPro7Dialog::modifiedColor());
}

// ---- The form

void Ui_manageFinalCutPro7Dialog::setupUi(QDialog* dialog) {
    dialog->setObjectName(QStringLiteral("manageFinalCutPro7Dialog"));
    // Fits a 1366 x 768 screen with its task bar.
    dialog->resize(800, 680);
    dialog->setWindowTitle(tr("Dialog"));
    auto* verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumWidth(40);
    frame->setFixedHeight(25);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame { background: #323232; border-bottom: 1px solid #000; } QLabel { border: none; }"));
    auto* horizontalLayout_6 = new QHBoxLayout(frame);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->setSpacing(0);
    horizontalLayout_6->setContentsMargins(2, 3, 10, 0);
    auto* label_2 = new QLabel(frame);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setPixmap(QPixmap(QStringLiteral(":/Media/ImagesUI/SmallTile.png")));
    horizontalLayout_6->addWidget(label_2);
    horizontalLayout_6->addItem(new QSpacerItem(218, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(frame);

    auto* widget_2 = new QWidget(dialog);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* verticalLayout_2 = new QVBoxLayout(widget_2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    treeWidget = new QTreeWidget(widget_2);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    verticalLayout_2->addWidget(treeWidget);

    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(5);
    const struct {
        const char *frame, *label, *text;
        QColor color;
    } legend[] = {
        {"frame_7", "label_8", "Modified", QManageFinalCutPro7Dialog::modifiedColor()},
        {"frame_2", "label", "Internal ID Match", QManageFinalCutPro7Dialog::matchColor(0)},
        {"frame_3", "label_4", "File Name Match", QManageFinalCutPro7Dialog::matchColor(2)},
        {"frame_4", "label_3", "Panel Name Match", QManageFinalCutPro7Dialog::matchColor(1)},
        {"frame_5", "label_5", "New Image Import", QManageFinalCutPro7Dialog::matchColor(4)},
        {"frame_6", "label_6", "Unknown", QManageFinalCutPro7Dialog::matchColor(5)},
    };
    for (const auto& l : legend) {
        auto* swatch = new QFrame(widget_2);
        swatch->setObjectName(QString::fromLatin1(l.frame));
        swatch->setFixedSize(15, 15);
        swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                  .arg(l.color.red())
                                  .arg(l.color.green())
                                  .arg(l.color.blue()));
        auto* label = new QLabel(tr(l.text), widget_2);
        label->setObjectName(QString::fromLatin1(l.label));
        label->setStyleSheet(QStringLiteral("font-size: 9px;"));
        horizontalLayout_2->addWidget(swatch);
        horizontalLayout_2->addWidget(label);
    }
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout_2);

    auto* horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(-1, 0, -1, -1);
    reincrementPanelNamesCheckBox = new QCheckBox(tr("Reincrement Panel Numbering"), widget_2);
    reincrementPanelNamesCheckBox->setObjectName(QStringLiteral("reincrementPanelNamesCheckBox"));
    reincrementPanelNamesCheckBox->setChecked(true);
    horizontalLayout_3->addWidget(reincrementPanelNamesCheckBox);
    horizontalLayout_3->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    findUnkownMediaCheckBox = new QCheckBox(tr("Skip Unknown Media Locating"), widget_2);
    findUnkownMediaCheckBox->setObjectName(QStringLiteral("findUnkownMediaCheckBox"));
    horizontalLayout_3->addWidget(findUnkownMediaCheckBox);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout_3);
    verticalLayout->addWidget(widget_2);

    auto* widget = new QWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    auto* horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, widget);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(buttonBox);
    verticalLayout->addWidget(widget);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// ---- QManageFinalCutPro7Dialog

QColor QManageFinalCutPro7Dialog::matchColor(int matchType) {
    switch (matchType) {
        case 0: return QColor(114, 255, 109);
        case 1: return QColor(255, 232, 109);
        case 2: return QColor(205, 255, 109);
        case 4: return QColor(254, 178, 109);
        default: return QColor(253, 104, 109);
    }
}

QColor QManageFinalCutPro7Dialog::modifiedColor() { return QColor(111, 203, 255); }

QManageFinalCutPro7Dialog::QManageFinalCutPro7Dialog(QWidget* parent,
                                                     const std::deque<std::shared_ptr<FinalCut7XMLClip>>& list,
                                                     const std::deque<std::shared_ptr<Panel>>* panels)
    : QDialog(parent), clips(list), m_panels(panels) {
    if (!m_panels)
        if (Application* app = Application::current())
            if (Project* project = app->project()) m_panels = &project->panels();
    ui.setupUi(this);
    QTreeWidget* tree = ui.treeWidget;
    tree->setHeaderLabels({QString(), QCoreApplication::translate("QManageFinalCutPro7Dialog", "Clip Name"),
                           QCoreApplication::translate("QManageFinalCutPro7Dialog", "Clip Source"),
                           QCoreApplication::translate("QManageFinalCutPro7Dialog", "Sync Panel")});
    tree->setColumnWidth(0, 40);
    tree->setColumnWidth(1, 250);
    tree->setColumnWidth(2, 250);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setRootIsDecorated(false);
    ui.reincrementPanelNamesCheckBox->setChecked(false);
    updateUI();
}

QManageFinalCutPro7Dialog::~QManageFinalCutPro7Dialog() = default;

void QManageFinalCutPro7Dialog::updateUI() {
    QTreeWidget* tree = ui.treeWidget;
    tree->clear();
    targetBoxes.clear();
    targetBoxes.reserve(clips.size());
    int n = 0;
    for (const auto& clip : clips) {
        if (!clip) {
            targetBoxes.push_back(nullptr);
            continue;
        }
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, QString::number(n));
        item->setText(1, clip->name);
        QFont bold = item->font(1);
        bold.setWeight(QFont::Bold);
        item->setFont(1, bold);
        item->setText(2, QString::fromStdString(FinalCut7XMLRules::fileNameOf(clip->pathurl.toStdString())));
        std::string target = "blank";
        const int kind = clip->matchType;
        if (kind == 0 || kind == 1 || kind == 2)
            target = clip->panelUuid;
        else if (kind == 4)
            target = "import";
        auto* box = new QTargetComboBox(tree, n, target, m_panels);
        targetBoxes.push_back(box);
        tree->setItemWidget(item, 3, box);
        paintRow(tree, n, matchColor(kind == 3 ? 5 : kind));
        ++n;
    }
}

void QManageFinalCutPro7Dialog::applyTargets() {
    for (size_t j = 0; j < clips.size() && j < targetBoxes.size(); ++j) {
        const std::shared_ptr<FinalCut7XMLClip>& clip = clips[j];
        QTargetComboBox* box = targetBoxes[j];
        if (!clip || !box) continue;
        const std::string chosen = box->currentData(Qt::UserRole).toString().toStdString();
        if (chosen.empty()) continue;
        if (chosen == "blank") {
            clip->matchType = 5;
            clip->panelUuid.clear();
            clip->imagePath.clear();
        } else if (chosen == "import") {
            clip->matchType = 4;
            clip->panelUuid.clear();
            clip->imagePath = clip->pathurl.toStdString();
        } else {
            clip->matchType = 3;
            clip->panelUuid = chosen;
            clip->imagePath.clear();
        }
    }
}

bool QManageFinalCutPro7Dialog::reincrementPanelNumbering() const {
    return ui.reincrementPanelNamesCheckBox->isChecked();
}

bool QManageFinalCutPro7Dialog::skipUnknownMediaLocating() const { return ui.findUnkownMediaCheckBox->isChecked(); }
