/*
 * Holds the one set of prompts the brush palettes use and implements the default set with Qt's
 * modal dialogs. Callers reach it through BrushPrompts::current(), and setCurrent swaps in
 * another; both go through one shared slot under a mutex. Each dialog blocks its caller until the
 * person answers.
 */
#include "UI/Palettes/BrushPrompts.h"
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <mutex>

namespace {
std::mutex g_promptsMutex;
// The slot is created with Qt's dialogs on first use. Hold g_promptsMutex while touching it.
std::shared_ptr<BrushPrompts>& promptsSlot() {
    static std::shared_ptr<BrushPrompts> prompts = std::make_shared<QBrushPrompts>();
    return prompts;
}
} // namespace

BrushPrompts::~BrushPrompts() = default;

// The lock covers the lookup only. The slot keeps the object alive, so use the reference at once
// rather than storing it across a setCurrent.
BrushPrompts& BrushPrompts::current() {
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    return *promptsSlot();
}

void BrushPrompts::setCurrent(std::shared_ptr<BrushPrompts> prompts) {
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    // Passing null puts Qt's dialogs back, so the slot is never empty.
    promptsSlot() = prompts ? std::move(prompts) : std::make_shared<QBrushPrompts>();
}

bool QBrushPrompts::askText(const QString& title, const QString& label, QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(nullptr, title, label, QLineEdit::Normal, text, &ok, Qt::Dialog);
    // Cancelling leaves the caller's text as it was. An empty line confirmed with OK still counts
    // as an answer.
    if (ok) text = answer;
    return ok;
}

bool QBrushPrompts::askYesNo(const QString& title, const QString& text) {
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

int QBrushPrompts::askChoice(const QString& title, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, title, text);
    std::vector<QAbstractButton*> added;
    for (const QString& label : buttons) added.push_back(box.addButton(label, QMessageBox::AcceptRole));
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // Buttons are matched by pointer because exec() does not return an index for custom buttons.
    // With three labels, a click on the second gives 1; Cancel matches none and gives -1.
    for (size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i]) return int(i);
    return -1;
}

void QBrushPrompts::showError(const QString& title, const QString& text) {
    QMessageBox::critical(nullptr, title, text);
}

// Fallback for prompts without an issues box: the details and the failed flag are dropped, and the
// rest goes through showError.
void BrushPrompts::showIssues(const QString& title, const QString& text, const QString& informative, const QString&,
                              bool) {
    showError(title, text + "\n\n" + informative);
}

void QBrushPrompts::showIssues(const QString& title, const QString& text, const QString& informative,
                               const QString& detailed, bool failed) {
    QMessageBox box(failed ? QMessageBox::Critical : QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setInformativeText(informative);
    if (!detailed.isEmpty()) box.setDetailedText(detailed);
    // Wide enough for the library's one-line issue texts.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(1000, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
}
