#include "QApplicationUIServices.h"
#include "Application.h"
#include "DrawSkiaStyle.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QApplicationUIServices::~QApplicationUIServices() = default;

QApplicationUIServices* QApplicationUIServices::current() {
    return dynamic_cast<QApplicationUIServices*>(Application::current());
}

std::shared_ptr<DrawSkiaStyle> QApplicationUIServices::currentDrawSkiaStyle() {
    if (QApplicationUIServices* services = current())
        if (std::shared_ptr<DrawSkiaStyle> style = services->drawSkiaStyle()) return style;
    static const auto fallback = std::make_shared<DrawSkiaStyle>();
    return fallback;
}

float QApplicationUIServices::devicePixelRatio(const QWidget* widget) {
    if (!widget) return 1.0f;
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) return 1.0f;
    return float(screen->devicePixelRatio());
}

std::string QApplicationUIServices::workspaceName() {
    QApplicationUIServices* services = current();
    return services ? services->currentWorkspace() : std::string("Canvas");
}
