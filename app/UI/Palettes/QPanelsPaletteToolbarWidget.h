#pragma once
#include <QIcon>
#include <QWidget>

class QToolButton;

// The panels toolbar the panel palettes embed: new and duplicate panels
// (panel, shot or scene numbering) and remove them to the waste bin (Shift:
// delete for good). Compact layouts swap the numbering buttons for menus and
// shorten labels; the owner sets them and calls updateUI.
class QPanelsPaletteToolbarWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPanelsPaletteToolbarWidget(QWidget* parent);
    ~QPanelsPaletteToolbarWidget() override;

    void setShowExtraButtons(bool on) { m_showExtraButtons = on; }
    void setCompactButtons(bool on) { m_compactButtons = on; }
    void setCompactLabels(bool on) { m_compactLabels = on; }
    virtual void updateUI();

    QToolButton* button(const char* objectName) const;

public slots:
    void setPanelRemovePushButton();
    // Brings the "Panel Information" palette up; never hides it.
    void setPanelInfoToolButton();
    void setPanelSetPanelsNameToolButton();
    void setPanelFindAndReplaceToolButton();

private:
    void initTooltips();
    bool m_showExtraButtons = true;
    bool m_compactButtons = false;
    bool m_compactLabels = false;
};

// The tag colour toolbar: five colour buttons (or, compact, one menu) that
// tag the selected panels in one undoable step; the buttons show the current
// panel's tag.
// A swatch of tag colour 1 (green) to 5 (purple), or the empty box of 0.
QIcon panelTagSwatch(int tag, qreal devicePixelRatio);

class QPanelsTagColorsPaletteToolbarWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPanelsTagColorsPaletteToolbarWidget(QWidget* parent);
    ~QPanelsTagColorsPaletteToolbarWidget() override;

    void setCompact(bool on) { m_compact = on; }
    virtual void updateUI();
    QToolButton* button(const char* objectName) const;

private:
    void initTooltips();
    void applyPanelTagColor(bool on, int color);
    bool m_compact = false;
};
