#pragma once
#include "UI/Workspaces/WorkspaceMessage.h"
#include <deque>
#include <functional>
#include <vector>

// Answers the workspace's boxes from a queue, recording each;
// `defaultAnswer` once it runs out. A box with a check box gets `tick`.
class ScriptedBoxes : public WorkspaceMessagePresenter {
public:
    int show(const WorkspaceMessage& message, bool* checked) override {
        shown.push_back(message);
        if (onShow) onShow(message);
        if (checked) *checked = tick;
        if (answers.empty()) return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Sees each box as it shows, to check what stands behind it.
    std::function<void(const WorkspaceMessage&)> onShow;
    std::vector<WorkspaceMessage> shown;
    std::deque<int> answers;
    int defaultAnswer = 1;
    bool tick = false;
};
