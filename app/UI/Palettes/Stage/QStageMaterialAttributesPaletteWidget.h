/*
 * Declares a form that edits one stage material, with a widget pointer for each control and a slot
 * for the edits of nearly every value. Refreshes run one way: the project, canvas, stage,
 * selection and page hooks all lead to updateUI(), so a single method has to keep the form in
 * step. Edits run the other way through the public slots, and the private helpers take a key, a
 * map or a widget so that several slots can share one body. The palette keeps its own copy of the
 * context it is given.
 */
#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QColor>
#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QAssetSelectMenu;
class QToolButton;
// A forward declaration is enough here, even for the pointer to a member function that
// amountEdited() takes.
class StageMaterial;

// The "Stage Material Attributes" palette: the selected stage material's
// label and its diffuse, specular, effects and normal-map values in four
// folding sections. Each value edit records the material undo point under
// the field's key, then writes straight into the material; Get and Assign
// run commands.
class QStageMaterialAttributesPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    QStageMaterialAttributesPaletteWidget(QWidget* parent, const StagePaletteContext& context);
    ~QStageMaterialAttributesPaletteWidget() override;

    static constexpr const char* paletteTitle = "Stage Material Attributes";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Stage Mat Attr"; }
    QString abbreviatedTitle() const override { return "St Mat Attr"; }
    QString description() const override;
    QSize minimumPaletteSize() const override;
    // Maximum and default height both equal the minimum height, so the palette can change in
    // width, up to 500, but not in height. A change to minimumPaletteSize() therefore moves all
    // three sizes together.
    QSize maximumPaletteSize() const override { return QSize(500, minimumPaletteSize().height()); }
    QSize defaultPaletteSize() const override { return QSize(220, minimumPaletteSize().height()); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    // Goes through updateCanvas(), so a project change refreshes the form once, by the same path
    // as a canvas change.
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateStageSelection() override { updateUI(); }
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    // Fills a map library combo: "Absolute Path", "Primitive", "Local", then
    // the project's asset libraries, the one of `library` current.
    void fillSourceComboBox(QComboBox* combo, const std::string& library);

    // Runs the colour dialog; empty when cancelled. A test answers here.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> runColorDialog;

    QWidget* emptyWidget = nullptr;
    QWidget* materialWidget = nullptr;
    QLineEdit* labelLineEdit = nullptr;
    QToolButton* diffuseVisibilityToolButton = nullptr;
    QFrame* diffuseFrame = nullptr;
    QDoubleSpinBox* diffuseAmountDoubleSpinBox = nullptr;
    QToolButton* diffuseColorToolButton = nullptr;
    QComboBox* diffuseSourceComboBox = nullptr;
    QLineEdit* diffusePathLineEdit = nullptr;
    QToolButton* diffusePathToolButton = nullptr;
    QToolButton* specularVisibilityToolButton = nullptr;
    QFrame* specularFrame = nullptr;
    QDoubleSpinBox* specularAmountDoubleSpinBox = nullptr;
    QDoubleSpinBox* specularRoughnessDoubleSpinBox = nullptr;
    QDoubleSpinBox* specularSharpnessDoubleSpinBox = nullptr;
    QComboBox* specularSourceComboBox = nullptr;
    QLineEdit* specularPathLineEdit = nullptr;
    QToolButton* specularPathToolButton = nullptr;
    QToolButton* effectsVisibilityToolButton = nullptr;
    QFrame* effectsFrame = nullptr;
    QDoubleSpinBox* reflectAmountDoubleSpinBox = nullptr;
    QToolButton* normalsVisibilityToolButton = nullptr;
    QFrame* normalsFrame = nullptr;
    QDoubleSpinBox* normalAmountDoubleSpinBox = nullptr;
    QComboBox* normalSourceComboBox = nullptr;
    QLineEdit* normalPathLineEdit = nullptr;
    QToolButton* normalPathToolButton = nullptr;
    QWidget* toolBarWidget = nullptr;
    QToolButton* getToolButton = nullptr;
    QToolButton* assignToolButton = nullptr;
    QAssetSelectMenu* diffuseAssetSelectMenu = nullptr;
    QAssetSelectMenu* specularAssetSelectMenu = nullptr;
    QAssetSelectMenu* normalAssetSelectMenu = nullptr;

    // Starting state of the four sections: diffuse open, the other three folded.
    bool showDiffuseSettings = true;
    bool showSpecularSettings = false;
    bool showEffectsSettings = false;
    bool showNormalsSettings = false;

public slots:
    void setLabelLineEdit();
    void setDiffuseVisibilityToolButton();
    void setDiffuseAmountDoubleSpinBox(double value);
    void setDiffuseColorToolButton();
    // The index is the row picked in the combo box. The path, label and button slots get no
    // argument, so they have to read their value from the widget or the material.
    void setDiffuseSourceComboBox(int index);
    void setDiffusePathLineEdit();
    void setSpecularVisibilityToolButton();
    void setSpecularAmountDoubleSpinBox(double value);
    void setSpecularRoughnessDoubleSpinBox(double value);
    void setSpecularSharpnessDoubleSpinBox(double value);
    void setSpecularSourceComboBox(int index);
    void setSpecularPathLineEdit();
    void setEffectsVisibilityToolButton();
    void setReflectAmountDoubleSpinBox(double value);
    void setNormalsVisibilityToolButton();
    void setNormalSourceComboBox(int index);
    void setNormalPathLineEdit();
    void setNormalAmountDoubleSpinBox(double value);
    void setAssignToolButton();
    void setGetToolButton();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Tells the shared helpers which of the three maps an edit belongs to. The effects section has
    // an amount but no source or path, so it needs no entry here.
    enum class Map { Diffuse, Specular, Normal };
    void buildForm();
    void styleColorButton(const QColor& colour);
    // One body for the plain number fields: the caller supplies the undo key and the material's
    // setter. The spin box delivers a double while the setter takes a const float&, so the value
    // has to be narrowed first. A setter with another signature, such as float by value, does not
    // convert to this pointer type.
    void amountEdited(const char* key, double value, void (StageMaterial::*setter)(const float&));
    void libraryEdited(Map map, QComboBox* combo);
    void pathEdited(Map map, QLineEdit* edit);
    void showEmpty();

    // Held by value, so the palette does not depend on how long the constructor's argument lives.
    StagePaletteContext m_context;
    bool m_ownEditActive = false;
};
