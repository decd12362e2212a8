#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <algorithm>

class QComboBox;
class QLineEdit;
class QToolButton;
class QPlainTextEdit;

// The "Panel Information" palette: the current panel's name (renamed with
// its file when the field is left), its tag colour and one of its four
// overlay texts at a time; a run of typing in one text is one undo step.
class QPanelInformationPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QPanelInformationPaletteWidget(QWidget* parent);
    ~QPanelInformationPaletteWidget() override;

    static constexpr const char* paletteTitle = "Panel Information";

    QString title() const override { return paletteTitle; }
    QString shortTitle() const override { return "Panel Info"; }
    QString abbreviatedTitle() const override { return "Pan Inf"; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(210, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1500); }
    QSize defaultPaletteSize() const override { return QSize(210, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateUI() override;
    void initTooltips() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* nameLineEdit() const { return m_name; }
    QComboBox* typeComboBox() const { return m_type; }
    QPlainTextEdit* textPlainTextEdit() const { return m_text; }
    // The colour button of tag 1 (green) to 5 (purple).

public slots:
    void setTextPlainTextEdit();
    void setTypeComboBox(int) { updateUI(); }
    void applyPanelTagColor(bool on, int color);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void commitName();
    QLineEdit* m_name = nullptr;
    // A rename's question takes the focus from the field: that is no second
    // commit of the same name.
    bool m_committingName = false;
    // Renames begun from the field, so Return knows whether its focus move
    // ran one.
    int m_nameCommits = 0;
    QComboBox* m_type = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QToolButton* m_tagButtons[5] = {};
};
