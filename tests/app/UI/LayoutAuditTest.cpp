// The layout audit on small windows of its own: what a person cannot reach
// or read is reported, what a person reaches by scrolling or reads in an
// elided text with its tooltip is not; and a button fitted to its text
// follows the font its style sheet gives it.
#include "PaletteTestSupport.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using Kind = LayoutAudit::Finding::Kind;

const QList<QRect> screens = {QRect(0, 0, 1366, 768)};

// "kind text" per finding, in the audit's order.
std::vector<std::string> reported(const std::vector<LayoutAudit::Finding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        const char* kind = f.kind == Kind::OffScreen ? "off-screen" : f.kind == Kind::Hidden ? "hidden" : "text-cut";
        out.push_back(std::string(kind) + " " + f.text.toStdString());
    }
    return out;
}

QToolButton* toolButton(QWidget* parent, const QString& text, QRect geometry) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setGeometry(geometry);
    return b;
}

QIcon square() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

class LayoutAuditTest : public PaletteTest {
protected:
    // A window at `place` built by `fill`, shown, and audited.
    std::vector<std::string> auditOf(QRect place, const std::function<void(QWidget*)>& fill) {
        windows.push_back(std::make_unique<QWidget>());
        QWidget* w = windows.back().get();
        w->setGeometry(place);
        fill(w);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        settle();
        return reported(LayoutAudit::audit({w}, screens));
    }
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(LayoutAuditTest, ReportsWhatAPersonCannotReachOrRead) {
    const QRect inside(100, 100, 400, 200);
    const struct Case {
        const char* what;
        QRect place;
        std::function<void(QWidget*)> fill;
        std::vector<std::string> expected;
    } cases[] = {
        {"a text with room",
         inside,
         [](QWidget* w) {
             toolButton(w, "Play", {10, 10, 60, 22});
         },
         {}},
        {"a text in a button too narrow",
         inside,
         [](QWidget* w) {
             toolButton(w, "Fast Forward", {10, 10, 26, 22});
         },
         {"text-cut Fast Forward"}},
        {"a push button too narrow",
         inside,
         [](QWidget* w) { (new QPushButton("Find and Replace...", w))->setGeometry(10, 10, 50, 24); },
         {"text-cut Find and Replace..."}},
        {"an icon-only button with its icon",
         inside,
         [](QWidget* w) {
             toolButton(w, "Fast Forward", {10, 10, 26, 22})->setIcon(square());
         },
         {}},
        {"text beside an icon needs room for both",
         inside,
         [](QWidget* w) {
             QToolButton* b = toolButton(w, "Play", {10, 10, 40, 22});
             b->setIcon(square());
             b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
         },
         {"text-cut Play"}},
        {"an elided title with its tooltip",
         inside,
         [](QWidget* w) {
             auto* b = new QElidedToolButton(w);
             b->setText("Paint Brush Tool Settings");
             b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
             b->setGeometry(10, 10, 80, 22);
         },
         {}},
        {"a check box without room for its label",
         inside,
         [](QWidget* w) { (new QCheckBox("Lock Opacity", w))->setGeometry(10, 10, 30, 20); },
         {"text-cut Lock Opacity"}},
        {"a window past the screen's bottom edge",
         QRect(900, 600, 300, 200),
         [](QWidget* w) {
             w->setWindowTitle("Organiser");
             toolButton(w, "New", {10, 150, 60, 22});
         },
         {"off-screen Organiser", "off-screen New"}},
        {"a button under its parent's edge",
         inside,
         [](QWidget* w) {
             auto* holder = new QWidget(w);
             holder->setGeometry(0, 0, 100, 50);
             toolButton(holder, "+", {80, 10, 40, 22});
         },
         {"hidden +"}},
        {"a button under a sibling",
         inside,
         [](QWidget* w) {
             toolButton(w, "Under", {10, 10, 60, 22});
             auto* cover = new QWidget(w);
             cover->setAutoFillBackground(true);
             cover->setGeometry(40, 0, 100, 50);
         },
         {"hidden Under"}},
        {"rows scrolled out of a list",
         inside,
         [](QWidget* w) {
             auto* area = new QScrollArea(w);
             area->setGeometry(0, 0, 200, 100);
             auto* content = new QWidget;
             content->resize(180, 1000);
             toolButton(content, "Row 40", {0, 900, 180, 22});
             toolButton(content, "Row 4", {0, 90, 180, 22});
             area->setWidget(content);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(auditOf(c.place, c.fill), c.expected);
    }
}

TEST_F(LayoutAuditTest, ADockedPaletteTheColumnCannotHoldIsHidden) {
    app.mainWindow->setGeometry(0, 0, 600, 600);
    auto* column = new QWorkspacePaletteDockWidget(app.mainWindow.get(), "right", false);
    column->setGeometry(300, 0, 239, 300);
    for (const char* title : {"Upper", "Lower"}) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.minimum = QSize(200, 200);
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        tabs->prependPage(makePalette(spec));
        column->paletteAppend(app.createPaletteWindow(tabs));
    }
    app.mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow.get()));
    settle();
    ASSERT_TRUE(column->isOverflowing());
    const auto findings = reported(LayoutAudit::audit({app.mainWindow.get()}, screens));
    EXPECT_NE(std::find(findings.begin(), findings.end(), "hidden Lower"), findings.end())
        << testing::PrintToString(findings);
    EXPECT_EQ(std::find(findings.begin(), findings.end(), "hidden Upper"), findings.end());

    column->setGeometry(300, 0, 239, 500);
    settle();
    EXPECT_EQ(reported(LayoutAudit::audit({app.mainWindow.get()}, screens)), std::vector<std::string>());
}

// Built with the default font, polished with a smaller one by its style
// sheet: the width follows the text as drawn, never below what it was given.
TEST_F(LayoutAuditTest, AButtonFittedToItsTextFollowsItsPolishedFont) {
    QWidget window;
    window.setGeometry(100, 100, 400, 100);
    auto* row = new QHBoxLayout(&window);
    auto* wide = new QToolButton(&window);
    wide->setText("Fast Forward");
    wide->setFixedWidth(26);
    fitButtonToText(wide);
    auto* narrow = new QToolButton(&window);
    narrow->setText("R");
    narrow->setMinimumWidth(30);
    fitButtonToText(narrow);
    row->addWidget(wide);
    row->addWidget(narrow);
    row->addStretch();
    window.setStyleSheet("QToolButton { font-size: 9px; }");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    EXPECT_TRUE(buttonTextFits(wide));
    EXPECT_EQ(wide->width(), buttonTextWidth(wide));
    EXPECT_EQ(narrow->width(), 30) << "a short text keeps the width it was given";

    window.setStyleSheet("QToolButton { font-size: 16px; }");
    settle();
    EXPECT_TRUE(buttonTextFits(wide));
    EXPECT_EQ(wide->width(), buttonTextWidth(wide));
    EXPECT_TRUE(LayoutAudit::audit({&window}, screens).empty());

    // Given its picture, the button shows no text and needs no room for one.
    wide->setIcon(square());
    window.setStyleSheet("QToolButton { font-size: 10px; }");
    settle();
    EXPECT_EQ(wide->width(), 26);
}

} // namespace
