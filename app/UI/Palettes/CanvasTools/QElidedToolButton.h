#pragma once
#include <QToolButton>

// A tool button whose text ends in "…" when the layout gives it less width
// than the whole text needs; the whole text then shows as its tooltip.
// text() stays the whole text, so callers read back what they set.
class QElidedToolButton : public QToolButton {
public:
    explicit QElidedToolButton(QWidget* parent = nullptr);

    // The text as drawn: without mnemonic escapes, elided to fit.
    QString shownText() const;
    bool elided() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text without its mnemonic escapes ("&&" shows as "&").
    QString wholeText() const;
    // What the button needs besides its text: icon, spacing, margins.
    int chrome() const;
};
