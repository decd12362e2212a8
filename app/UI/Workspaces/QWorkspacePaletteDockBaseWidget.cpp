#include "QWorkspacePaletteDockBaseWidget.h"

QWorkspacePaletteDockBaseWidget::QWorkspacePaletteDockBaseWidget(QWidget* parent, const std::string& name)
    : QWidget(parent), m_name(name) {}

QWorkspacePaletteDockBaseWidget::~QWorkspacePaletteDockBaseWidget() = default;
