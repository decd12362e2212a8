#pragma once
#include "PanelManagerBox.h"
#include <QAbstractButton>
#include <QPointer>

class QMessageBox;
class QWidget;

// Shows the panel manager's boxes as modal QMessageBox boxes.
class QPanelManagerBoxPresenter : public PanelManagerBoxPresenter {
public:
    explicit QPanelManagerBoxPresenter(QWidget* parent = nullptr);
    PanelManagerAnswer show(const PanelManagerBox& box) override;

    // The box, not yet shown; its buttons are in the order of box.buttons.
    static QMessageBox* build(const PanelManagerBox& box, QWidget* parent);
    // Index of the box's button in the order of PanelManagerBox::buttons;
    // -1 for none.
    static int indexOf(QMessageBox& messageBox, const QAbstractButton* button);

private:
    QPointer<QWidget> m_parent;
};
