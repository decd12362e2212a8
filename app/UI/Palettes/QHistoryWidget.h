#pragma once
#include <QFrame>
#include <memory>

class Command;
class QLabel;

// One row of the undo history list: the command's history text, or
// "Undo Limit" for the state before the oldest remembered command.
class QHistoryWidget : public QFrame {
    // Its own meta-object: without it qobject_cast and findChildren take any
    // frame for a history row.
    Q_OBJECT

public:
    static constexpr int rowHeight = 25;

    // Body style sheets: the present state, the limit row, done and undone
    // commands.
    static QString rowStyle(int index, int undoCount);

    QHistoryWidget(QWidget* parent, const std::shared_ptr<Command>& command, int index, int width);
    ~QHistoryWidget() override;

    int index() const { return m_index; }
    QWidget* body() const { return m_body; }
    QLabel* label() const { return m_label; }

private:
    int m_index;
    QWidget* m_body = nullptr;
    QLabel* m_label = nullptr;
};
