#pragma once
#include "UI/MessagePresenter.h"

class QMessageBox;

// Shows notices as modal QMessageBox boxes without a parent.
class QMessageBoxPresenter : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override;

    // The box for `notice`, not yet shown; the accept button is its
    // default button.
    static QMessageBox* build(const MessageNotice& notice);
};
