/*
 * Answers the questions of the stage menus and pane toolbars from plain values: whether an item is
 * enabled, how the layout entries read, which camera comes next, and what a narrow toolbar drops.
 * gatherEntryFacts fills two of the facts that the on-show rule reads, so it has to run first for
 * them to reflect the selection. The combo box and step functions encode the same camera order
 * separately and must be changed together.
 */
#include "StageMenuRules.h"
#include <QCoreApplication>

namespace StageMenuRules {

bool stageItemEnabledOnShow(StageItem item, const StageFacts& f) {
    if (!f.stageMode) return false;
    switch (item) {
        case StageItem::CentrePivot:
        case StageItem::ResetTransform:
        case StageItem::Group:
        case StageItem::Ungroup:
        case StageItem::Duplicate:
        case StageItem::ExportMenu: return f.entrySelected;
        case StageItem::ExportAlembic: return f.entrySelected && f.alembicAvailable;
        case StageItem::DeleteMaterial: return f.materialSelected;
        case StageItem::AssignMaterial: return f.materialSelected && f.modelSelected;
        case StageItem::SelectMaterial: return f.modelSelected;
        case StageItem::Tween:
        case StageItem::Track:
        case StageItem::MaterialsMenu:
        case StageItem::NewMaterial:
        case StageItem::NullsMenu:
        case StageItem::LightsMenu:
        case StageItem::DecalsMenu: return true;
    }
    return false;
}

void gatherEntryFacts(const std::vector<int>& selectedTypes, StageFacts& f) {
    // Only the last type counts: for {1, 0} both facts are false although a model is selected too.
    // An empty selection reads as 0.
    const int last = selectedTypes.empty() ? 0 : selectedTypes.back();
    f.entrySelected = last != 0;
    // A model is StageEntryType 1.
    f.modelSelected = last == 1;
}

bool stageItemEnabledOnHide(StageItem item, const StageFacts& f) {
    if (!f.stageMode) return false;
    // Selection plays no part here: Duplicate stays enabled with nothing selected, whereas the
    // on-show rule disables it.
    return item != StageItem::ExportAlembic || f.alembicAvailable;
}

bool qualityAllowed(int quality, int cameraType) { return quality != High || cameraType != 1; }

ActiveViewShape activeViewShape(int layoutMode) {
    // The context string has to match the one in the translation files, or Qt returns the source
    // text untranslated.
    auto tr = [](const char* text) { return QCoreApplication::translate("QWorkspaceViewportStageMenu", text); };
    ActiveViewShape s;
    switch (layoutMode) {
        case 1:
            s.visible = {true, true, false, false};
            s.texts = {tr("Left"), tr("Right"), QString(), QString()};
            break;
        case 2:
            s.visible = {true, true, false, false};
            s.texts = {tr("Top"), tr("Bottom"), QString(), QString()};
            break;
        case 3:
            s.visible = {true, true, true, true};
            s.texts = {tr("Top Left"), tr("Top Right"), tr("Bottom Left"), tr("Bottom Right")};
            break;
        default: s.mainOnlyVisible = true; break;
    }
    return s;
}

int comboIndexToCamera(int index) {
    switch (index) {
        case 1: return EditCamera;
        case 3: return FrontCamera;
        case 4: return TopCamera;
        case 5: return LeftCamera;
        // Index 2 is the box's separator; it ends here along with index 0 and any unknown index.
        default: return PanelCamera;
    }
}

int cameraToComboIndex(int camera) {
    switch (camera) {
        case PanelCamera: return 0;
        case EditCamera: return 1;
        case FrontCamera: return 3;
        case TopCamera: return 4;
        case LeftCamera: return 5;
        default: return -1;
    }
}

int previousCamera(int camera) {
    switch (camera) {
        case TopCamera: return FrontCamera;
        case LeftCamera: return TopCamera;
        case FrontCamera: return EditCamera;
        default: return PanelCamera;
    }
}

int nextCamera(int camera) {
    switch (camera) {
        case PanelCamera: return EditCamera;
        case EditCamera: return FrontCamera;
        case FrontCamera: return TopCamera;
        case TopCamera: return LeftCamera;
        default: return PanelCamera;
    }
}

ToolbarFold toolbarFold(int width, bool panelCamera) {
    // A 700 pixel pane with the panel camera counts as 440: below 500, so no step buttons, but not
    // below 430, so the quality buttons stay unfolded.
    const int w = panelCamera ? width - 260 : width;
    ToolbarFold fold;
    fold.cameraStepButtons = w >= 500;
    fold.qualityMenu = w < 430;
    return fold;
}

// With width 300, needed 380 and labels of 50, 40 and 30, the need falls to 330 and then 290, so
// the result is 2.
int labelsLeftOut(int width, int needed, const std::vector<int>& labelWidths) {
    int n = 0;
    for (int w : labelWidths) {
        if (needed <= width) break;
        needed -= w;
        ++n;
    }
    return n;
}

} // namespace StageMenuRules
