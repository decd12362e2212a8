#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"

class QAction;

// The menu of the companion tablet app. This platform has no transmitter:
// the menu explains the app and says that transmitting is not supported,
// and nothing is ever sent.
class QWorkspaceConnectMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceConnectMenu(QWidget* parent, QWorkspaceWidget* workspace);

    QAction* aboutAction() const { return m_about; }
    QAction* transmitAction() const { return m_transmit; }

public slots:
    void updateMenuShow();
    void updateMenuHide() {}
    void setAboutConnect();
    void setTransmitConnect();

private:
    void showBox(int icon, const QString& title, const QString& text);

    QAction* m_about = nullptr;
    QAction* m_transmit = nullptr;
    // A running transmitter; never set here.
    bool m_transmitting = false;
};
