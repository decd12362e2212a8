#include "QCanvasGLWidget.h"

void QCanvasGLWidget::completeTextTool() {}
void QCanvasGLWidget::cancelTextTool() {}
