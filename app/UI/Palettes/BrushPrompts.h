#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// The questions the brush palettes ask a person: names, yes or no, a choice
// of buttons, and errors. The program answers with Qt's dialogs; tests
// install answers of their own.
class BrushPrompts {
public:
    virtual ~BrushPrompts();

    // A line of text, starting from `text`; false when cancelled.
    virtual bool askText(const QString& title, const QString& label, QString& text) = 0;
    // Yes (the default) or No.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // The index of the chosen button; -1 when cancelled.
    virtual int askChoice(const QString& title, const QString& text, const QStringList& buttons) = 0;
    virtual void showError(const QString& title, const QString& text) = 0;
    // The issues of an import: `text` with `informative` under it and, when
    // given, `detailed` behind the details button; a warning when the import
    // went ahead, an error when it failed. Without a box of its own it is
    // shown as an error.
    virtual void showIssues(const QString& title, const QString& text, const QString& informative,
                            const QString& detailed, bool failed);

    // The prompts in use: Qt's dialogs until a test sets others.
    static BrushPrompts& current();
    static void setCurrent(std::shared_ptr<BrushPrompts> prompts);
};

// Qt's modal dialogs, without a parent.
class QBrushPrompts : public BrushPrompts {
public:
    bool askText(const QString& title, const QString& label, QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    int askChoice(const QString& title, const QString& text, const QStringList& buttons) override;
    void showError(const QString& title, const QString& text) override;
    void showIssues(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                    bool failed) override;
};
