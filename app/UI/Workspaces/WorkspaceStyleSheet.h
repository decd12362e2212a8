#pragma once
#include <QString>

// The dark look of the workspace and everything inside it.
QString workspaceStyleSheet();
