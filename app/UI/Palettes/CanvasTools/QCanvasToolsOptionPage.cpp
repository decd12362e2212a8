/*
 * Gives reset, load and save empty bodies, so a page overrides them only when it has state of its
 * own.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

QCanvasToolsOptionPage::QCanvasToolsOptionPage(QWidget* palette) : QWidget(palette) {}

QCanvasToolsOptionPage::~QCanvasToolsOptionPage() = default;

void QCanvasToolsOptionPage::resetUISettings(const std::string&) {}
void QCanvasToolsOptionPage::loadUISettings(const std::string&) {}
void QCanvasToolsOptionPage::saveUISettings(const std::string&) {}
