#pragma once
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QAssetSelectMenu;
class QToolButton;
class StageEntryModel;

// The object section of a model: its material, the source and path of its
// geometry file, and the export metadata of the file's origin. Material,
// source and path are commands; the metadata are undo points.
class QStageObjectAttributesGeometryWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesGeometryWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageObjectAttributesGeometryWidget() override;
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryModel> entry);

    QComboBox* materialComboBox = nullptr;
    QWidget* decalWidget = nullptr;
    // Shown in development mode only; changes nothing yet.
    QCheckBox* receiveDecalCheckBox = nullptr;
    QComboBox* referenceSourceOrderComboBox = nullptr;
    QLineEdit* referencePathLineEdit = nullptr;
    QToolButton* referencePathToolButton = nullptr;
    QLineEdit* exportObjectLineEdit = nullptr;
    QLineEdit* exportPathLineEdit = nullptr;
    QAssetSelectMenu* assetSelectMenu = nullptr;

public slots:
    void setMaterialComboBox(int index);
    void setReferenceSourceOrderComboBox(int index);
    void setReferencePathLineEdit();
    void setExportObjectLineEdit();
    void setExportPathLineEdit();

private:
    std::shared_ptr<StageEntryModel> model() const;

    const StagePaletteContext& m_context;
};
