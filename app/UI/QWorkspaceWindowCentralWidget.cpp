/*
 * Defines the central widget's destructor, which adds nothing of its own.
 */
#include "QWorkspaceWindowCentralWidget.h"

QWorkspaceWindowCentralWidget::~QWorkspaceWindowCentralWidget() = default;
