#pragma once
#include <string>
#include <vector>

// A message box of the panel manager, as data: the program shows it with
// QPanelManagerBoxPresenter, tests answer it themselves.
struct PanelManagerBox {
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Button { Ok, Cancel, Save, Discard, Custom };
    struct Choice {
        Button kind = Button::Ok;
        // For Custom buttons, which take the yes role.
        std::string text;
    };

    Icon icon = Icon::None;
    std::string title, text, informative, detailed;
    std::vector<Choice> buttons;
    // Index into buttons.
    int defaultButton = 0;
    // A check box when not empty, starting as `checked`.
    std::string checkBoxText;
    bool checked = false;
    // Boxes listing panels are made wide enough for long names.
    bool widen = false;
};

struct PanelManagerAnswer {
    // Index of the button pressed; -1 when the box was closed otherwise.
    int button = -1;
    bool checked = false;
};

class PanelManagerBoxPresenter {
public:
    virtual ~PanelManagerBoxPresenter() = default;
    // Shows the box modally; returns once it is closed.
    virtual PanelManagerAnswer show(const PanelManagerBox& box) = 0;
};
