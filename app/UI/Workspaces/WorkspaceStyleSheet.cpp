/*
 * Supplies the workspace's look in two independent parts: a style sheet text for the widgets and a
 * palette for the colour of links. workspaceStyleSheet only returns text, which takes effect once
 * a caller sets it on a widget. The link part runs from applyLinkColours through
 * linkColouredPalette into the application's own palette, so it reaches beyond the workspace. No
 * state is kept between calls.
 */
#include "WorkspaceStyleSheet.h"
#include <QApplication>

// A type selector such as QWidget also matches subclasses, while .QFrame with its full stop
// matches plain QFrame objects only, so labels and other frame subclasses get no border from that
// rule. The more specific rule wins: a tool button at rest inside a tab bar takes the flat #2b2b2b
// of "QTabBar QToolButton", not the gradient.
QString workspaceStyleSheet() {
    // One raw string that Qt parses at run time, so the compiler does not notice a mistake inside
    // it. The url(:/Ul_Elements/...) entries are Qt resource paths and must keep the exact
    // spelling used there.
    return QStringLiteral(R"(
QWidget { background-color: #343434; color: #ededed; font-size: 10px; font-family: Arial; padding: 0px; }
.QFrame { border: 1px solid #414141; border-radius: 2px; }
QScrollBar:vertical { width: 12px; background: #222222; margin: 0px; }
QScrollBar:horizontal { height: 12px; background: #222222; margin: 0px; }
QScrollBar::handle { background: #444444; border-radius: 5px; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QLabel { font-weight: bold; font-size: 10px; color: #f0f0f0; background-color: transparent; }
QPushButton, QToolButton {
    color: #c1c1c1; border: 1px solid #555555; border-radius: 2px;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #404040, stop: 1 #363636);
}
QPushButton:pressed, QToolButton:pressed, QPushButton:checked, QToolButton:checked {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, stop: 1 #232323);
}
QPushButton:checked, QToolButton:checked { border: 1px solid #8a8a8a; }
QPushButton:disabled, QToolButton:disabled { color: #6a6a6a; }
QProgressBar { border: 1px solid #414141; border-radius: 2px; text-align: center; }
QProgressBar::chunk { background-color: #d7801a; }
QMenu { background-color: #7A7A7A; color: #111111; }
QMenu::item:selected { background-color: #ffaa00; }
QComboBox { border: 1px solid #555555; border-radius: 2px; background-color: #2b2b2b; padding-left: 4px; }
QComboBox::drop-down { width: 16px; border: none; }
QComboBox::down-arrow { image: url(:/Ul_Elements/downarrow); width: 8px; height: 5px; }
QCheckBox { spacing: 5px; }
QCheckBox::indicator, QGroupBox::indicator { width: 13px; height: 13px; }
QCheckBox::indicator:unchecked, QGroupBox::indicator:unchecked { image: url(:/Ul_Elements/checkButton); }
QCheckBox::indicator:checked, QGroupBox::indicator:checked { image: url(:/Ul_Elements/checkboxTick); }
QCheckBox::indicator:checked:disabled, QGroupBox::indicator:checked:disabled {
    image: url(:/Ul_Elements/checkboxTickDisabled);
}
QComboBox QAbstractItemView { background-color: #2b2b2b; selection-background-color: #ffaa00; }
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox {
    background-color: #252525; border: 1px solid #414141; border-radius: 2px; selection-background-color: #ffaa00;
}
QSlider::groove:horizontal { height: 4px; background: #222222; border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; margin: -4px 0px; background: #c1c1c1; border-radius: 5px; }
QTabBar::tab { background-color: #2b2b2b; color: #a0a0a0; padding: 3px 8px; border: 1px solid #414141; }
QTabBar::tab:selected { background-color: #343434; color: #ededed; }
QTabBar::close-button { image: url(:/Ul_Elements/tabBarCloseButton); subcontrol-position: right; }
QTabBar QToolButton { border: 1px solid #414141; background-color: #2b2b2b; }
QTabBar QToolButton::right-arrow { image: url(:/Ul_Elements/buttonArrow); }
QTabBar QToolButton::left-arrow { image: url(:/Ul_Elements/buttonArrowLeft); }
QGroupBox { border: 1px solid #414141; border-radius: 2px; margin-top: 8px; }
QHeaderView::section { background-color: #2b2b2b; border: 1px solid #414141; padding: 2px; }
QToolTip { background-color: #202020; color: #ededed; border: 1px solid #555555; }
)");
}

// Rich-text links are drawn in the palette's Link roles, which the colours of the style sheet do
// not set. Works on a copy, so the roles not named here stay as in `base`.
QPalette linkColouredPalette(const QPalette& base) {
    QPalette p = base;
    // Each group holds its own colours. With one left out, links would change colour when their
    // window loses focus or their widget is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Link, QColor("#CDE6FF"));
        p.setColor(group, QPalette::LinkVisited, QColor("#CDE6FF"));
    }
    return p;
}

// Starts from the palette in force at the call, so a second call changes nothing more, but a later
// setPalette elsewhere can replace the link colours.
void applyLinkColours(QApplication& application) {
    QApplication::setPalette(linkColouredPalette(application.palette()));
}
