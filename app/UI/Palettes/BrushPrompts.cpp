#include "UI/Palettes/BrushPrompts.h"
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <mutex>

namespace {
std::mutex g_promptsMutex;
std::shared_ptr<BrushPrompts>& promptsSlot() {
    static std::shared_ptr<BrushPrompts> prompts = std::make_shared<QBrushPrompts>();
    return prompts;
}
} // namespace

BrushPrompts::~BrushPrompts() = default;

BrushPrompts& BrushPrompts::current() {
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    return *promptsSlot();
}

void BrushPrompts::setCurrent(std::shared_ptr<BrushPrompts> prompts) {
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    promptsSlot() = prompts ? std::move(prompts) : std::make_shared<QBrushPrompts>();
}

bool QBrushPrompts::askText(const QString& title, const QString& label, QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(nullptr, title, label, QLineEdit::Normal, text, &ok, Qt::Dialog);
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
    for (size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i]) return int(i);
    return -1;
}

void QBrushPrompts::showError(const QString& title, const QString& text) {
    QMessageBox::critical(nullptr, title, text);
}
