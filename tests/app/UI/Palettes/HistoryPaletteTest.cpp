// The undo history palette: its row rules as tables, then real widgets under
// X against the test workspace, whose run, undo and redo refresh the palette
// as the program's workspace does.
#include "Command.h"
#include "PaletteTestSupport.h"
#include "UI/Palettes/QHistoryPaletteWidget.h"
#include "UI/Palettes/QHistoryScrollArea.h"
#include "UI/Palettes/QHistoryWidget.h"
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <thread>

namespace {

// A document of one number: each step adds its amount.
struct Counter {
    int value = 0;
};

class StepCommand : public Command {
public:
    StepCommand(Counter& counter, int amount) : m_counter(counter), m_amount(amount) {}
    void exec() override { m_counter.value += m_amount; }
    void undo() override { m_counter.value -= m_amount; }
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Step " + std::to_string(m_amount); }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    Counter& m_counter;
    int m_amount;
};

using Queue = QHistoryPaletteWidget::Queue;

Queue steps(Counter& counter, std::initializer_list<int> amounts) {
    Queue queue;
    for (int amount : amounts) queue.push_back(std::make_shared<StepCommand>(counter, amount));
    return queue;
}

std::string nameOf(const std::shared_ptr<Command>& command) {
    std::string text = "-";
    if (command) command->name(text);
    return text;
}

} // namespace

TEST(HistoryRows, RowsShowTheLimitThenDoneThenUndoneCommands) {
    Counter counter;
    // Done 1, 2, 3 (3 newest); undone 5 then 4 (4 is the next to redo).
    const Queue undo = steps(counter, {1, 2, 3});
    const Queue redo = steps(counter, {5, 4});
    const char* expected[] = {"-", "Step 1", "Step 2", "Step 3", "Step 4", "Step 5", "-"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nameOf(QHistoryPaletteWidget::commandOfRow(i, undo, redo)), expected[i]) << i;
    EXPECT_EQ(QHistoryPaletteWidget::commandOfRow(-1, undo, redo), nullptr);
}

TEST(HistoryRows, StepsStylesAndScrolling) {
    struct Click {
        int row, undoCount, redoCount, undos, redos;
    } clicks[] = {{0, 5, 2, 5, 0}, {7, 5, 2, 0, 2}, {5, 5, 2, 0, 0}, {6, 5, 2, 0, 1},
                  {3, 5, 0, 2, 0}, {9, 5, 2, 0, 2}, {0, 0, 0, 0, 0}};
    for (const Click& c : clicks)
        EXPECT_EQ(QHistoryPaletteWidget::stepsToRow(c.row, c.undoCount, c.redoCount), std::make_pair(c.undos, c.redos))
            << "row " << c.row << " of " << c.undoCount << " + " << c.redoCount;

    const QString present = "background-color: rgb(150, 150, 150); color: rgb(0, 0, 0)";
    const QString limit = "background-color: rgb(90, 90, 90); color: rgb(200, 200, 200)";
    const QString done = "background-color: rgb(70, 70, 70); color: rgb(200, 200, 200)";
    const QString undone = "background-color: rgb(60, 60, 60); color: rgb(180, 180, 180)";
    EXPECT_EQ(QHistoryWidget::rowStyle(0, 0), present) << "an empty history's limit row is the present state";
    EXPECT_EQ(QHistoryWidget::rowStyle(0, 3), limit);
    EXPECT_EQ(QHistoryWidget::rowStyle(2, 3), done);
    EXPECT_EQ(QHistoryWidget::rowStyle(3, 3), present);
    EXPECT_EQ(QHistoryWidget::rowStyle(4, 3), undone);

    struct Scroll {
        int value, height, row, result;
    } scrolls[] = {{0, 100, 2, 0}, {0, 100, 10, 175}, {300, 100, 2, 50}, {200, 100, 9, 200}, {0, 10, 0, 15}};
    for (const Scroll& s : scrolls)
        EXPECT_EQ(QHistoryPaletteWidget::scrollToRow(s.value, s.height, s.row), s.result) << s.value << " " << s.row;

    struct View {
        int value, height, rows, first, last;
    } views[] = {
        {0, 100, 50, 0, 4}, {30, 100, 50, 1, 5}, {-5, 100, 50, 0, 4}, {0, 100, 3, 0, 2}, {1200, 110, 50, 48, 49}};
    for (const View& v : views)
        EXPECT_EQ(QHistoryPaletteWidget::rowsInView(v.value, v.height, v.rows), std::make_pair(v.first, v.last))
            << v.value << " " << v.height;
}

class HistoryPaletteTest : public PaletteTest {
protected:
    HistoryPaletteTest() {
        palette = new QHistoryPaletteWidget(nullptr);
        app.registerPalette(palette);
        palette->resize(220, 300);
        palette->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        settle();
        palette->updateUI();
    }
    ~HistoryPaletteTest() override {
        app.palettes.clear();
        delete palette;
    }

    void run(int amount) { workspace.runCommand(std::make_shared<StepCommand>(counter, amount), std::string()); }
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const auto& row : palette->rows()) texts.push_back(row->label()->text().toStdString());
        return texts;
    }
    QHistoryWidget* row(int index) const {
        for (const auto& row : palette->rows())
            if (row->index() == index) return row.get();
        return nullptr;
    }
    // A press on the row and a release, as the mouse gives them.
    void click(int index) {
        QHistoryWidget* target = row(index);
        ASSERT_NE(target, nullptr) << "row " << index << " is shown";
        QTest::mouseClick(target->label(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    Counter counter;
    QHistoryPaletteWidget* palette = nullptr;
};

TEST_F(HistoryPaletteTest, AnEmptyHistoryShowsOnlyTheLimitAsThePresentState) {
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Undo Limit"});
    EXPECT_EQ(row(0)->body()->styleSheet(), QHistoryWidget::rowStyle(0, 0));
    EXPECT_FALSE(palette->undoToolButton()->isEnabled());
    EXPECT_FALSE(palette->redoToolButton()->isEnabled());
}

TEST_F(HistoryPaletteTest, ClickingARowUndoesOrRedoesToIt) {
    for (int amount : {1, 2, 4, 8, 16, 32, 64}) run(amount);
    workspace.undoCommand();
    workspace.undoCommand();
    ASSERT_EQ(counter.value, 31);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Undo Limit", "Step 1", "Step 2", "Step 4", "Step 8", "Step 16",
                                                    "Step 32", "Step 64"}));
    EXPECT_EQ(row(5)->body()->styleSheet(), QHistoryWidget::rowStyle(5, 5)) << "the present state";
    EXPECT_EQ(row(6)->body()->styleSheet(), QHistoryWidget::rowStyle(6, 5)) << "undone";
    // As drawn: the present state stands out from the rows around it.
    const QImage shot = palette->scrollArea()->contentWidget()->grab().toImage();
    const struct {
        int index;
        QRgb colour;
    } drawn[] = {{0, qRgb(90, 90, 90)}, {4, qRgb(70, 70, 70)}, {5, qRgb(150, 150, 150)}, {6, qRgb(60, 60, 60)}};
    for (const auto& d : drawn) EXPECT_EQ(shot.pixel(3, row(d.index)->y() + 3), d.colour) << "row " << d.index;
    EXPECT_TRUE(palette->undoToolButton()->isEnabled());
    EXPECT_TRUE(palette->redoToolButton()->isEnabled());

    click(5);
    EXPECT_EQ(counter.value, 31) << "the present state's row changes nothing";
    click(0);
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(workspace.undoQueue().size(), 0u);
    EXPECT_EQ(workspace.redoQueue().size(), 7u);
    EXPECT_EQ(row(0)->body()->styleSheet(), QHistoryWidget::rowStyle(0, 0));
    click(7);
    EXPECT_EQ(counter.value, 127);
    click(3);
    EXPECT_EQ(counter.value, 7);
    EXPECT_NE(log().find("Click Undo 3"), std::string::npos);

    QTest::mouseClick(palette->redoToolButton(), Qt::LeftButton);
    EXPECT_EQ(counter.value, 15);
    QTest::mouseClick(palette->undoToolButton(), Qt::LeftButton);
    QTest::mouseClick(palette->undoToolButton(), Qt::LeftButton);
    EXPECT_EQ(counter.value, 3);
}

TEST_F(HistoryPaletteTest, ARunAfterUndoingDropsTheUndoneRows) {
    for (int amount : {1, 2, 4}) run(amount);
    click(1);
    ASSERT_EQ(counter.value, 1);
    run(100);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Undo Limit", "Step 1", "Step 100"}));
    EXPECT_EQ(row(2)->body()->styleSheet(), QHistoryWidget::rowStyle(2, 2)) << "the new command is the present state";
    EXPECT_FALSE(palette->redoToolButton()->isEnabled());
}

TEST_F(HistoryPaletteTest, ALongHistoryShowsTheRowsInViewAndFollowsThePresentState) {
    for (int i = 1; i <= 40; ++i) run(i);
    const int height = palette->scrollArea()->contentWidget()->height();
    QScrollBar* bar = palette->scrollArea()->scrollBar();
    EXPECT_EQ(bar->maximum(), 41 * 25 - height);
    EXPECT_EQ(bar->value(), 41 * 25 - height) << "scrolled to the newest row";
    const size_t inView = palette->rows().size();
    EXPECT_LE(int(inView), height / 25 + 2);
    EXPECT_EQ(palette->rows().back()->index(), 40);
    for (const auto& row : palette->rows()) {
        EXPECT_LT(row->y(), height) << row->index();
        EXPECT_GT(row->y() + 25, 0) << row->index();
    }

    // One notch up scrolls 32 pixels; a touchpad scrolls by its pixels.
    const int before = bar->value();
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(palette->scrollArea(), &notch);
    EXPECT_EQ(bar->value(), before - 32);
    QWheelEvent pad(QPointF(10, 10), QPointF(10, 10), QPoint(0, 7), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(palette->scrollArea(), &pad);
    EXPECT_EQ(bar->value(), before - 39);
    EXPECT_EQ(palette->rows().front()->index(), (before - 39) / 25) << "the rows follow the scroll";

    // An undo while scrolled up brings the present state back into view.
    bar->setValue(0);
    workspace.undoCommand();
    EXPECT_EQ(bar->value(), 40 * 25 - height);
}

TEST_F(HistoryPaletteTest, TheUndoLimitDroppingTheOldestShiftsTheRows) {
    for (int amount : {1, 2, 4}) run(amount);
    workspace.undoQueue().pop_front();
    palette->updateUI();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Undo Limit", "Step 2", "Step 4"}));
}

// At the undo limit every run drops the oldest entry, so the count stays the
// same; the list still follows each new entry, also after a person scrolled
// up to look at older ones.
// The list scrolls to the present state when the number of done commands
// changes. At the undo limit a run drops the oldest and the count stays: a
// list scrolled by hand stays where it is, its rows show the new history.
TEST_F(HistoryPaletteTest, AtTheUndoLimitAHandScrolledListStaysWhereItIs) {
    for (int i = 1; i <= 40; ++i) run(i);
    QScrollBar* bar = palette->scrollArea()->scrollBar();
    const int height = palette->scrollArea()->contentWidget()->height();
    ASSERT_EQ(bar->value(), 41 * 25 - height);
    bar->setValue(0);
    for (int i = 41; i <= 43; ++i) {
        workspace.undoQueue().pop_front();
        run(i);
        EXPECT_EQ(workspace.undoQueue().size(), 40u);
        EXPECT_EQ(bar->value(), 0) << "step " << i;
        ASSERT_NE(row(1), nullptr);
        EXPECT_EQ(row(1)->label()->text().toStdString(), "Step " + std::to_string(i - 39));
    }
    // One undo changes the count: the list goes to the present state again.
    workspace.undoCommand();
    EXPECT_EQ(bar->value(), 40 * 25 - height);
}

// A refresh asked for from another thread leaves the rows alone: they are
// widgets of the GUI thread.
TEST_F(HistoryPaletteTest, ARefreshFromAnotherThreadChangesNothing) {
    run(1);
    run(2);
    const std::vector<std::string> before = rowTexts();
    workspace.undoQueue().pop_front();
    std::thread worker([this] { palette->updateUI(); });
    worker.join();
    EXPECT_EQ(rowTexts(), before);
}
