/*
 * Builds small brush trees in memory and turns them back into one line of text, so a test can
 * compare a whole library with a single string. fill assembles the tree from brush and folder,
 * find fetches a node out of it by label, and tree prints what an edit left behind.
 * ScriptedPrompts works apart from these: a test queues the answers first, runs the code that
 * asks, then checks the recorded questions and errors.
 */
#pragma once
// A small brush library for the brush palettes' tests, scripted answers to
// their questions, and helpers to find nodes by label.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "UI/Palettes/BrushPrompts.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace brushtest {

// Each question takes the next answer of its kind; none left cancels.
class ScriptedPrompts : public BrushPrompts {
public:
    std::deque<QString> texts;
    std::deque<bool> yesNo;
    std::deque<int> choices;
    std::vector<QString> asked;
    std::vector<QString> errors;
    std::vector<QStringList> buttons;
    struct Issues {
        QString title, informative, detailed;
        bool failed;
    };
    std::vector<Issues> issues;

    // text goes in as the suggestion and comes out as the answer, so it is recorded before being
    // overwritten. With no answer queued it keeps the suggestion and the call returns false.
    bool askText(const QString& title, const QString& label, QString& text) override {
        asked.push_back(title + "|" + label + "|" + text);
        if (texts.empty()) return false;
        text = texts.front();
        texts.pop_front();
        return true;
    }
    bool askYesNo(const QString&, const QString& text) override {
        asked.push_back(text);
        if (yesNo.empty()) return false;
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    int askChoice(const QString&, const QString& text, const QStringList& offered) override {
        asked.push_back(text);
        buttons.push_back(offered);
        // The question and its buttons are recorded before this cancel, so a test can check what
        // was offered without queueing an answer.
        if (choices.empty()) return -1;
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    void showError(const QString& title, const QString& text) override { errors.push_back(title + ": " + text); }
    void showIssues(const QString& title, const QString&, const QString& informative, const QString& detailed,
                    bool failed) override {
        issues.push_back({title, informative, detailed, failed});
    }
};

inline std::shared_ptr<BrushPreset> brush(const std::string& label, float radius = 3.0f) {
    auto b = std::make_shared<BrushPreset>(label);
    // The library's table is keyed by uuid, so brushes sharing one would collide there.
    b->generateNewUuid();
    b->setRadius(radius);
    return b;
}

inline std::shared_ptr<BrushFolder> folder(const std::string& label) {
    auto f = std::make_shared<BrushFolder>(label);
    f->generateNewUuid();
    return f;
}

// root: Inks { Pen, Marker }, Pencil, Empty { }, Charcoal.
inline void fill(BrushPresets& library) {
    library.clear();
    auto inks = folder("Inks");
    library.append(inks);
    for (const char* label : {"Pen", "Marker"}) {
        auto b = brush(label);
        // add only enters the brush in the uuid table; inks->add gives it its place in the tree.
        // The append calls below do both for nodes at the root.
        library.add(b);
        inks->add(b);
    }
    library.append(brush("Pencil"));
    library.append(folder("Empty"));
    library.append(brush("Charcoal"));
}

inline std::shared_ptr<BrushPresetBase> find(BrushPresets& library, const std::string& label) {
    std::shared_ptr<BrushPresetBase> found;
    // Walks depth first and keeps the first match, so of two equal labels the one higher in the
    // list wins. The root itself is not compared, and an unknown label gives null.
    std::function<void(const std::shared_ptr<BrushFolder>&)> walk = [&](const std::shared_ptr<BrushFolder>& f) {
        for (const auto& child : f->children()) {
            if (child->label() == label && !found) found = child;
            if (auto sub = std::dynamic_pointer_cast<BrushFolder>(child)) walk(sub);
        }
    };
    walk(library.rootFolder());
    return found;
}

// "Inks{Pen,Marker},Pencil,Empty{},Charcoal"
inline std::string tree(const BrushFolder& f) {
    std::string text;
    for (const auto& child : f.children()) {
        if (!text.empty()) text += ",";
        text += child->label();
        // Braces are printed for an empty folder too, which tells it from a brush of the same
        // name.
        if (auto sub = std::dynamic_pointer_cast<BrushFolder>(child)) text += "{" + tree(*sub) + "}";
    }
    return text;
}

} // namespace brushtest
