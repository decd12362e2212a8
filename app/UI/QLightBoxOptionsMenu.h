#pragma once
#include "UI/OptionMenuDialogs.h"
#include <QMenu>
#include <array>

// Which layers the light box leaves out and how it fades the others. The
// paint product has no stage layer and no "All Layers" entry.
class QLightBoxOptionsMenu : public QMenu {
    Q_OBJECT
public:
    QLightBoxOptionsMenu(const QString& title, QWidget* parent);
    explicit QLightBoxOptionsMenu(QWidget* parent);

    QMenu* omitLayersMenu() const { return m_omitLayersMenu; }
    QMenu* opacityMenu() const { return m_opacityMenu; }
    QMenu* desaturateMenu() const { return m_desaturateMenu; }
    // Its own dialogs; empty ones fall back on OptionMenuDialogs::shared().
    OptionMenuDialogs& dialogs() { return m_dialogs; }

public slots:
    void menuShow();
    void setLightboxOmitLayersCurrentAction();
    void setLightboxOmitLayersSelectedAction();
    void setLightboxOmitLayersAllAction();
    void setLightboxOmitLayersExcludeStageAction();
    void setLightboxOpacity100Action();
    void setLightboxOpacity75Action();
    void setLightboxOpacity50Action();
    void setLightboxOpacity25Action();
    void setLightboxOpacity0Action();
    void setLightboxOpacityCustomAction();
    void setLightboxDesaturate100Action();
    void setLightboxDesaturate75Action();
    void setLightboxDesaturate50Action();
    void setLightboxDesaturate25Action();
    void setLightboxDesaturate0Action();
    void setLightboxDesaturateCustomAction();

private:
    enum class Field { Opacity, Desaturate };
    void setOmitLayers(int type);
    void setLevel(Field field, int index);
    void askCustom(Field field);

    QMenu* m_omitLayersMenu = nullptr;
    QMenu* m_opacityMenu = nullptr;
    QMenu* m_desaturateMenu = nullptr;
    QAction* m_omitCurrentAction = nullptr;
    QAction* m_omitSelectedAction = nullptr;
    // Both null in the paint product.
    QAction* m_omitAllAction = nullptr;
    QAction* m_excludeStageAction = nullptr;
    std::array<QAction*, 5> m_opacityActions{};
    QAction* m_opacityCustomAction = nullptr;
    std::array<QAction*, 5> m_desaturateActions{};
    QAction* m_desaturateCustomAction = nullptr;
    OptionMenuDialogs m_dialogs;
};
