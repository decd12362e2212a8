#pragma once
#include <QString>
#include <utility>
#include <vector>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The attribute palettes' two pages: a centred notice while nothing fits,
// and the page of sections below it.
struct StageAttributesPages {
    QVBoxLayout* outer = nullptr;
    QWidget* empty = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* pageLayout = nullptr;
};
StageAttributesPages buildStageAttributesPages(QWidget* palette, const QString& emptyText, const char* pageName);

// The list palettes' frame: the list area above a row of tool buttons.
struct StageListPaletteFrame {
    QWidget* listArea = nullptr;
    QVBoxLayout* listLayout = nullptr;
    QWidget* toolBar = nullptr;
    QHBoxLayout* toolBarLayout = nullptr;
};
StageListPaletteFrame buildStageListPaletteFrame(QWidget* palette);

// What's This texts of tool buttons (translated), each with the link to
// the palette's page of the documentation.
void setStageToolButtonTips(const std::vector<std::pair<QToolButton*, QString>>& tips);
