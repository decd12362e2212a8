/*
 * Offers two entries that each end in a message: one explains the companion app, the other reports
 * that the platform is not supported. Both go through showBox(), which uses the workspace's
 * presenter or, in a menu without a workspace, the application's teller.
 */
#include "QWorkspaceConnectMenu.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "UI/WebLinks.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QAction>
#include <QSignalBlocker>

QWorkspaceConnectMenu::QWorkspaceConnectMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("Connec&t"), parent, workspace) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspaceConnectMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspaceConnectMenu::updateMenuHide);
    m_about = addAction(tr("About 'Quillmere Connect'..."));
    m_about->setCheckable(true);
    connect(m_about, &QAction::triggered, this, &QWorkspaceConnectMenu::setAboutConnect);
    addSeparator();
    m_transmit = addAction(tr("Start Transmitting"));
    m_transmit->setCheckable(true);
    connect(m_transmit, &QAction::triggered, this, &QWorkspaceConnectMenu::setTransmitConnect);
}

void QWorkspaceConnectMenu::updateMenuShow() {
    restoreMenuEnabled();
    if (m_menuEnabled && (!m_workspace || !m_workspace->panel())) QWidget::setEnabled(false);
    // A click on a checkable action flips its tick before triggered() arrives, so the tick is set
    // back from m_transmitting at each opening. The blocker keeps that from sending toggled().
    const QSignalBlocker blocker(m_transmit);
    m_transmit->setChecked(m_transmitting);
}

void QWorkspaceConnectMenu::showBox(int icon, const QString& title, const QString& text) {
    if (m_workspace) {
        m_workspace->messagePresenter().show(workspaceNotice(WorkspaceMessage::Icon(icon), title, text));
        return;
    }
    // The teller takes only a title and a text, so the icon is lost on this path.
    WebLinks::applicationTeller()(title, text);
}

void QWorkspaceConnectMenu::setAboutConnect() {
    showBox(int(WorkspaceMessage::Icon::Information), tr("About 'Quillmere Connect':"),
            tr("Use the 'Quillmere Connect' App for iPad or iPhone to add extra controls to Quillmere."));
}

void QWorkspaceConnectMenu::setTransmitConnect() {
    if (out) *out << "QWorkspaceConnectMenu::setTransmitConnect" << std::endl;
    QCustomApplication* app = QCustomApplication::instance();
    // The fixed name serves when no QCustomApplication is running.
    const QString product = app ? app->productName() : QStringLiteral("Quillmere");
    showBox(int(WorkspaceMessage::Icon::Critical), product + tr(": Error"), tr("UNSUPPORTED PLATFORM!"));
}
