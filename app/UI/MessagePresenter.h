#pragma once
#include <QString>

// A message box as the services ask for it. The program shows it with
// QMessageBoxPresenter; tests answer it themselves.
struct MessageNotice {
    enum class Icon { Information, Warning, Critical, Question };
    Icon icon = Icon::Information;
    QString title;
    QString text;
    // Under the text, smaller, when not empty.
    QString informativeText;
    // Behind the box's "Show Details..." button, when not empty: a long
    // list the text only counts.
    QString detailedText;
    // The default button.
    QString acceptText = QStringLiteral("OK");
    // A second button when not empty.
    QString rejectText;
    // A check box when not empty, starting as `checked`.
    QString checkBoxText;
    bool checked = false;
    // The box is at least this wide (0: as Qt lays it out).
    int minimumWidth = 0;
};

struct MessageAnswer {
    // The accept button closed the box.
    bool accepted = false;
    // The check box's state when the box closed.
    bool checked = false;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the notice modally and returns once it was closed.
    virtual MessageAnswer show(const MessageNotice& notice) = 0;
};
