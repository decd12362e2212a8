#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Command;
class QFrame;
class QHistoryScrollArea;
class QHistoryWidget;
class QToolButton;

// The "Undo History" palette: one row per remembered command, done ones
// above undone ones, under a row "Undo Limit" for the state before the
// oldest. The row of the present state is highlighted; clicking a row
// undoes or redoes until the document is in the state after that row. Only
// the rows in view exist; every refresh builds them again from the queues.
class QHistoryPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    using Queue = std::deque<std::shared_ptr<Command>>;

    // The command row i shows: none for the limit row 0 and past the end;
    // rows 1..U the undo queue oldest first, then the redo queue newest
    // undone first.
    static std::shared_ptr<Command> commandOfRow(int index, const Queue& undo, const Queue& redo);
    // The scroll offset that shows the present state's row (index
    // undoCount) whole, moving as little as it can from `value`.
    static int scrollToRow(int value, int height, int index);
    // The first and last row index in view for an offset and a height.
    static std::pair<int, int> rowsInView(int value, int height, int rowCount);
    // Undo and redo calls that bring the present state to row `index`.
    static std::pair<int, int> stepsToRow(int index, int undoCount, int redoCount);

    explicit QHistoryPaletteWidget(QWidget* parent);
    ~QHistoryPaletteWidget() override;

    static constexpr const char* paletteTitle = "Undo History";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(220, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1000); }
    QSize defaultPaletteSize() const override { return QSize(220, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateUI(); }
    void updateCanvas() override { updateUI(); }
    void updateCurrentLayer() override { updateUI(); }
    void updateStage() override { updateUI(); }
    void updateStageSelection() override { updateUI(); }
    void updateUI() override;
    void initTooltips() override;

    QHistoryScrollArea* scrollArea() const { return m_scrollArea; }
    QFrame* historyViewFrame() const { return m_historyViewFrame; }
    QToolButton* undoToolButton() const { return m_undoToolButton; }
    QToolButton* redoToolButton() const { return m_redoToolButton; }
    QToolButton* moreToolButton() const { return m_moreToolButton; }
    // The rows now shown, top to bottom.
    const std::vector<std::shared_ptr<QHistoryWidget>>& rows() const { return m_rows; }

public slots:
    void setLayersScrollBar(int value);
    void setUndoToolButton();
    void setRedoToolButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFrame* m_historyViewFrame = nullptr;
    QToolButton* m_moreToolButton = nullptr;
    QToolButton* m_undoToolButton = nullptr;
    QToolButton* m_redoToolButton = nullptr;
    std::map<std::string, std::shared_ptr<QHistoryWidget>> m_rowsByCommand;
    std::vector<std::shared_ptr<QHistoryWidget>> m_rows;
    QHistoryScrollArea* m_scrollArea = nullptr;
    int m_shownUndoCount = -1;
    bool m_pressed = false;
    QPoint m_pressPosition;
    std::shared_ptr<QHistoryWidget> m_pressedRow;
    int m_pressedIndex = -1;
};
