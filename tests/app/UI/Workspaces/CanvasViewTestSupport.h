#pragma once
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "UI/Workspaces/CanvasViewChromeRules.h"
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <vector>

// Places the canvas view widget so that its GL view covers exactly w x h
// pixels at (x, y + the toolbar row): scroll bars off, the toolbar above.
inline void placeCanvasView(QWidget& viewWidget, int x, int y, int w, int h) {
    if (Application* app = Application::current())
        if (ApplicationPreferences* p = app->preferences())
            if (p->canvas()) p->canvas()->setShowScroll(false);
    const int toolbar = CanvasViewChromeRules::canvasViewLayout(w, h + 100, false, false, 0, 0).toolbar.height();
    viewWidget.setGeometry(x, y, w, h + toolbar);
}

// The pixels two pictures of the view differ in.
inline std::vector<QPoint> changedPixels(const QImage& a, const QImage& b) {
    std::vector<QPoint> out;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y)) out.push_back(QPoint(x, y));
    return out;
}
