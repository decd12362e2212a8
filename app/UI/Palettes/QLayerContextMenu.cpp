#include "UI/Palettes/QLayerContextMenu.h"

QLayerContextMenu::QLayerContextMenu(QWidget* parent) : QMenu(parent) {}

QLayerContextMenu::~QLayerContextMenu() = default;
