#include "QWorkspaceToolbarWidget.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QToolbarBaseWidget.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QCanvasToolbarWidget.h"
#include "UI/Workspaces/QStageToolbarWidget.h"
#include "UI/Workspaces/QWindowsToolbarWidget.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <ostream>

namespace {

QString toolbarGroup(const std::string& workspace) { return QString::fromStdString("UI/" + workspace + "/Toolbar/"); }

QPixmap titlePicture(const QString& path, double ratio) {
    QPixmap picture(path);
    if (ratio > 0 && !picture.isNull()) picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

QWorkspaceToolbarWidget::QWorkspaceToolbarWidget(QWidget* parent)
    : QWidget(parent), m_showLabelsMode(int(ShowLabelsMode::Auto)) {
    QString base = QStringLiteral(":/Media/workspaceTitleOrvane");
    QString suffix;
    if (Application::currentIsImageProduct()) {
        std::string resources;
        Shellkit::getResourcePath(resources);
        base = QString::fromStdString(resources) + "/PixmapsPaint-Qt/workspaces/workspaceTitle";
        base.replace('\\', '/');
        suffix = QStringLiteral(".png");
    }
    m_titles = {titlePicture(base + suffix, 0), titlePicture(base + "@1_25x" + suffix, 1.25),
                titlePicture(base + "@1_5x" + suffix, 1.5), titlePicture(base + "@2x" + suffix, 2.0)};

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMinimumSize(0, workspaceToolbarHeight);
    setMaximumSize(QWIDGETSIZE_MAX, workspaceToolbarHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 2, 10, 0);
    auto* titlePlace = new QWidget(this);
    titlePlace->setFixedSize(170, 0);
    layout->addWidget(titlePlace);
    for (int i = 0; i < 4; ++i)
        layout->addSpacerItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_canvasToolbar = new QCanvasToolbarWidget(this);
    m_canvasToolbar->setObjectName("canvasToolbarWidget");
    layout->addWidget(m_canvasToolbar);
    if (!Application::currentIsImageProduct()) {
        m_stageToolbar = new QStageToolbarWidget(this);
        m_stageToolbar->setObjectName("stageToolbarWidget");
        layout->addWidget(m_stageToolbar);
    }
    m_windowsToolbar = new QWindowsToolbarWidget(this);
    layout->addWidget(m_windowsToolbar);
}

void QWorkspaceToolbarWidget::loadUISettings(const std::string& workspace) {
    *out << "QWorkspaceToolbarWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(toolbarGroup(workspace));
    m_showLabelsMode = parseShowLabelsMode(settings.value("showLabels", "Auto").toString(), m_showLabelsMode);
    settings.endGroup();
}

void QWorkspaceToolbarWidget::saveUISettings(const std::string& workspace) {
    *out << "QWorkspaceToolbarWidget::saveUISettings " << toolbarGroup(workspace).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(toolbarGroup(workspace));
    settings.setValue("showLabels", showLabelsModeName(m_showLabelsMode));
    settings.endGroup();
}

void QWorkspaceToolbarWidget::resetUISettings(const std::string& workspace) {
    m_showLabelsMode = int(ShowLabelsMode::Auto);
    saveUISettings(workspace);
}

void QWorkspaceToolbarWidget::updateUI() {
    const bool image = Application::currentIsImageProduct();
    const int width = parentWidget() ? parentWidget()->width() : -1;
    const ToolbarLook look = toolbarLook(m_showLabelsMode, image, width, m_canvasToolbar->isVisible(),
                                         m_stageToolbar && m_stageToolbar->isVisible());
    for (QToolbarBaseWidget* toolbar :
         {m_canvasToolbar, m_stageToolbar, static_cast<QToolbarBaseWidget*>(m_windowsToolbar)}) {
        if (!toolbar) continue;
        toolbar->setShowLabels(look.showLabels);
        toolbar->setCompactLevel(look.compactLevel);
    }
    for (QToolbarBaseWidget* toolbar :
         {m_canvasToolbar, m_stageToolbar, static_cast<QToolbarBaseWidget*>(m_windowsToolbar)})
        if (toolbar && toolbar->isVisible()) toolbar->updateUI();
    // The toolbars' new sizes reach this row only when their own layout
    // requests come round, and the row's a pass after: until then a button
    // just widened lies over its neighbour and the workspace box is squeezed,
    // for a busy machine's timers to find in between.
    layOutNow(this);
}

void QWorkspaceToolbarWidget::paintEvent(QPaintEvent*) {
    const QPixmap& picture = m_titles[size_t(titlePictureIndex(QApplicationUIServices::devicePixelRatio(this)))];
    QPainter painter(this);
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    // Without the picture the product's name stands in its place.
    painter.setPen(QColor(0xed, 0xed, 0xed));
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(10, 0, 170, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     Application::currentIsImageProduct() ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere"));
}
