#pragma once
#include <deque>
#include <memory>
#include <string>

class ProgressIndicator;
class Workspace;

// An undoable edit of the open document. The workspace runs it (exec, then
// onto the undo queue) or records it without running it (an undo point,
// which captures its own before-state), and later undoes and redoes it.
// Commands never throw: a failing step clears its ok flag and appends lines
// ending in "\n" to its message text, which the workspace shows.
class Command {
public:
    Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    virtual void exec(ProgressIndicator* progress);
    virtual void exec() = 0;
    virtual void undo(ProgressIndicator* progress);
    virtual void undo() = 0;
    virtual void redo(ProgressIndicator* progress);
    virtual void redo() = 0;
    virtual bool showProgress();
    // Replaces the text with the command's history text.
    virtual void name(std::string& text) = 0;
    virtual bool isUndoable();
    // Undo points only: the state before (captureUndo, when recorded) and
    // after (captureRedo, at undo) the edit the caller makes directly.
    virtual void captureUndo(Workspace* workspace) = 0;
    virtual void captureRedo() = 0;
    // True when exec starts by finishing the pending canvas tool edits: the
    // workspace finishes them before the run, so that each becomes a history
    // entry of its own ahead of this one rather than a command run inside it.
    virtual bool completesTools() const { return false; }

    const std::string& uuid() const { return m_uuid; }
    bool execSucceeded() const { return execOk; }
    bool undoSucceeded() const { return undoOk; }
    bool redoSucceeded() const { return redoOk; }
    void appendExecMessages(std::string& text) const { text += execMessages; }
    void appendUndoMessages(std::string& text) const { text += undoMessages; }
    void appendRedoMessages(std::string& text) const { text += redoMessages; }
    const std::string& mergeKey() const { return m_mergeKey; }
    void setMergeKey(const std::string& key) { m_mergeKey = key; }
    bool executed() const { return m_executed; }
    void setExecuted(bool executed) { m_executed = executed; }

private:
    std::string m_uuid;

protected:
    bool execOk = true;
    bool undoOk = true;
    bool redoOk = true;
    std::string execMessages;
    std::string undoMessages;
    std::string redoMessages;

private:
    std::string m_mergeKey;
    bool m_executed = false;
};

// Several commands as one history entry: exec and redo run the children
// first to last, undo last to first, each through its plain step. The
// children keep their own flags and messages.
class CompoundCommand : public Command {
public:
    // Takes ownership of the raw commands.
    CompoundCommand(const std::deque<Command*>& children, std::string name, bool showProgress);
    CompoundCommand(const std::deque<std::shared_ptr<Command>>& children, std::string name, bool showProgress);
    ~CompoundCommand() override;

    void exec(ProgressIndicator* progress) override;
    void exec() override;
    void undo(ProgressIndicator* progress) override;
    void undo() override;
    void redo(ProgressIndicator* progress) override;
    void redo() override;
    bool showProgress() override;
    void name(std::string& text) override;
    bool isUndoable() override;
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}
    bool completesTools() const override;

    const std::deque<std::shared_ptr<Command>>& children() const { return m_children; }

private:
    enum class Step { Exec, Undo, Redo };
    void run(Step step, ProgressIndicator* progress);

    std::deque<std::shared_ptr<Command>> m_children;
    std::string m_name;
    bool m_showProgress;
};
