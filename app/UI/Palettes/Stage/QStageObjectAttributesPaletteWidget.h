/*
 * Declares a palette whose page, project, canvas, stage and selection hooks all end in one
 * updateUI(), so there is a single refresh path to keep right. Three flags hold which sections are
 * open, and each has a slot and a tool button to flip it. The object section has one widget per
 * kind of entry, and showObjectSection() picks among them.
 */
#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QStageObjectTransformsWidget;
class QStageObjectAttributesCameraPerspectiveWidget;
class QStageObjectAttributesCameraOrthographicWidget;
class QStageObjectAttributesDecalWidget;
class QStageObjectAttributesGeometryWidget;
class QStageObjectAttributesLightWidget;
class QStageObjectAttributesNullWidget;

// The "Stage Object Attributes" palette: the selected stage entry's label,
// visibility and lock, its transform rows, and the object section of its
// type, each folding; "Nothing Selected" without a selected entry.
class QStageObjectAttributesPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    QStageObjectAttributesPaletteWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageObjectAttributesPaletteWidget() override;

    // Static, so the title can be read without an instance; title() returns the same constant and
    // the two cannot drift apart.
    static constexpr const char* paletteTitle = "Stage Object Attributes";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Stage Object Attr"; }
    QString abbreviatedTitle() const override { return "St Obj Attr"; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    // Maximum and default take their height from minimumPaletteSize(), so the three sizes differ
    // in width alone and a new minimum height carries over to the others.
    QSize maximumPaletteSize() const override { return QSize(500, minimumPaletteSize().height()); }
    QSize defaultPaletteSize() const override { return QSize(220, minimumPaletteSize().height()); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    // Goes through updateCanvas() to reach updateUI(), so a change to the canvas hook also changes
    // what a project update does.
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateStageSelection() override { updateUI(); }
    void updateUI() override;
    // Ignores the workspace name and leaves the fold flags as they are.
    void resetUISettings(const std::string&) override {}
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // A new palette starts with the general and object sections open and the transform section
    // folded.
    bool showGeneral = true, showTransform = false, showObject = true;

    QWidget* emptyWidget = nullptr;
    QWidget* mainWidget = nullptr;
    QToolButton* generalVisibilityToolButton = nullptr;
    QFrame* generalFrame = nullptr;
    QLineEdit* labelLineEdit = nullptr;
    QCheckBox* visibilityCheckBox = nullptr;
    QCheckBox* lockedCheckBox = nullptr;
    QToolButton* transformVisibilityToolButton = nullptr;
    QFrame* transformFrame = nullptr;
    QToolButton* objectVisibilityToolButton = nullptr;
    QFrame* objectFrame = nullptr;
    QWidget* toolBarWidget = nullptr;
    QStageObjectTransformsWidget* transformsWidget = nullptr;
    QStageObjectAttributesGeometryWidget* geometryWidget = nullptr;
    QStageObjectAttributesCameraPerspectiveWidget* cameraPerspectiveWidget = nullptr;
    QStageObjectAttributesCameraOrthographicWidget* cameraOrthographicWidget = nullptr;
    QStageObjectAttributesLightWidget* lightWidget = nullptr;
    QStageObjectAttributesDecalWidget* decalWidget = nullptr;
    QStageObjectAttributesNullWidget* nullWidget = nullptr;

public slots:
    void setLabelLineEdit();
    void setVisibilityCheckBox(bool visible);
    void setLockedCheckBox(bool locked);
    void setGeneralVisibilityToolButton();
    void setTransformVisibilityToolButton();
    void setObjectVisibilityToolButton();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEmpty();
    // Shows only `shown` of the object sections.
    void showObjectSection(QWidget* shown);
    // The type sections, in layout order.
    std::vector<QWidget*> objectSections() const;

    // Held by value, whereas QStageObjectTransformsWidget keeps a reference to the context it is
    // given; a child handed this member must not use it once the palette's members are gone.
    StagePaletteContext m_context;
};
