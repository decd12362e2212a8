/*
 * Gives the workspace splitters handles of their own class, which QSplitter asks for through its
 * virtual createHandle().
 */
#include "QWorkspaceSplitter.h"
#include "QWorkspaceSplitterHandle.h"

QWorkspaceSplitter::QWorkspaceSplitter(QWidget* parent) : QSplitter(parent) {}

QWorkspaceSplitter::QWorkspaceSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

QSplitterHandle* QWorkspaceSplitter::createHandle() { return new QWorkspaceSplitterHandle(orientation(), this); }
