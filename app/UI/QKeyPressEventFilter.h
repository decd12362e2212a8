#pragma once
#include <QObject>
#include <functional>

// Tracks the space bar for the whole application: every key press tells
// whether it is the space bar (so any other key clears it), every release
// clears it. Never filters.
class QKeyPressEventFilter : public QObject {
    Q_OBJECT
public:
    explicit QKeyPressEventFilter(std::function<void(bool)> setSpaceKeyDown, QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> m_setSpaceKeyDown;
};
