#include "Command.h"
#include "Guid.h"
#include "ProgressIndicator.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <ostream>

Command::Command() { Guid::create(m_uuid, true); }

Command::~Command() = default;

void Command::exec(ProgressIndicator*) { exec(); }

void Command::undo(ProgressIndicator*) { undo(); }

void Command::redo(ProgressIndicator*) { redo(); }

bool Command::showProgress() { return false; }

bool Command::isUndoable() { return true; }

CompoundCommand::CompoundCommand(const std::deque<Command*>& children, std::string name, bool showProgress)
    : m_name(std::move(name)), m_showProgress(showProgress) {
    for (Command* child : children) m_children.push_back(std::shared_ptr<Command>(child));
}

CompoundCommand::CompoundCommand(const std::deque<std::shared_ptr<Command>>& children, std::string name,
                                 bool showProgress)
    : m_children(children), m_name(std::move(name)), m_showProgress(showProgress) {}

CompoundCommand::~CompoundCommand() = default;

void CompoundCommand::exec(ProgressIndicator* progress) { run(Step::Exec, progress); }
void CompoundCommand::exec() { run(Step::Exec, nullptr); }
void CompoundCommand::undo(ProgressIndicator* progress) { run(Step::Undo, progress); }
void CompoundCommand::undo() { run(Step::Undo, nullptr); }
void CompoundCommand::redo(ProgressIndicator* progress) { run(Step::Redo, progress); }
void CompoundCommand::redo() { run(Step::Redo, nullptr); }

bool CompoundCommand::showProgress() { return m_showProgress; }

void CompoundCommand::name(std::string& text) { text = m_name; }

bool CompoundCommand::completesTools() const {
    for (const auto& child : m_children)
        if (child && child->completesTools()) return true;
    return false;
}

bool CompoundCommand::isUndoable() {
    bool undoable = true;
    // Every child is asked and logged, also after the first refusal.
    for (const auto& child : m_children) {
        if (!child) continue;
        std::string childName;
        child->name(childName);
        const bool answer = child->isUndoable();
        *out << "Undoable: \"" << childName << "\"  = " << (answer ? 1 : 0) << std::endl;
        if (!answer) undoable = false;
    }
    return undoable;
}

void CompoundCommand::run(Step step, ProgressIndicator* progress) {
    const char* logPrefix = step == Step::Exec ? "Exec: \"" : step == Step::Undo ? "Undo: \"" : "Redo: \"";
    const char* labelPrefix = step == Step::Exec   ? "Command: "
                              : step == Step::Undo ? "Undo Command: "
                                                   : "Redo Command: ";
    const int count = int(m_children.size());
    if (progress) {
        progress->setProgressMin(0);
        progress->setProgressMax(count);
    }
    // Empty entries are skipped but counted, so the labels count on past them.
    for (int k = 0; k < count; ++k) {
        const size_t index = size_t(step == Step::Undo ? count - 1 - k : k);
        const std::shared_ptr<Command> child = m_children[index];
        if (!child) continue;
        std::string childName;
        child->name(childName);
        *out << logPrefix << childName << "\"." << std::endl;
        if (progress) {
            char counter[32];
            std::snprintf(counter, sizeof counter, "%d/%d", k + 1, progress->progressMax());
            progress->setLabel(m_name + "...\n\n" + labelPrefix + counter + " \"" + childName + "\".");
            progress->setProgress(k);
        }
        switch (step) {
            case Step::Exec: child->exec(); break;
            case Step::Undo: child->undo(); break;
            case Step::Redo: child->redo(); break;
        }
    }
    if (progress) progress->setProgress(count);
}
