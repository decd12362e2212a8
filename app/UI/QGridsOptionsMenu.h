#pragma once
#include "UI/OptionMenuDialogs.h"
#include <QMenu>

struct ViewGridsPreferences;

// Which grids the canvas (mode 0) or the stage (mode 1) draws, and the
// grids dialog. Check states are read from the preferences on every opening.
class QGridsOptionsMenu : public QMenu {
    Q_OBJECT
public:
    // Mode 1 edits the stage's grids, any other the canvas's.
    QGridsOptionsMenu(int mode, const QString& title, QWidget* parent);
    QGridsOptionsMenu(int mode, QWidget* parent);

    int mode() const { return m_mode; }
    QAction* subdivisionGridActiveAction() const { return m_subdivisionGridActiveAction; }
    QAction* measuredGridActiveAction() const { return m_measuredGridActiveAction; }
    QAction* gridsSettingsAction() const { return m_gridsSettingsAction; }
    // The dialogs it opens; a copy of OptionMenuDialogs::shared() at first.
    // Its own dialogs; empty ones fall back on OptionMenuDialogs::shared().
    OptionMenuDialogs& dialogs() { return m_dialogs; }

public slots:
    void menuShow();
    void setSubdivisionGridActiveAction();
    void setMeasuredGridActiveAction();
    void setGridsSettingsAction();

private:
    // The record of the mode, or null without preferences.
    ViewGridsPreferences* grids() const;

    int m_mode;
    QAction* m_subdivisionGridActiveAction = nullptr;
    QAction* m_measuredGridActiveAction = nullptr;
    QAction* m_gridsSettingsAction = nullptr;
    OptionMenuDialogs m_dialogs;
};
