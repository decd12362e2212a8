#pragma once
#include "Canvas.h"
#include "Layer.h"
#include <memory>
#include <string>
#include <vector>

namespace quilltest {

// A canvas with a three-level tree of 30 layers (the stage layer included):
// groups open and closed, a text layer, a hidden and a locked layer. In list
// order, with "*" marking the children of the closed group "Props":
//   Rough, Guide, Notes, Ink, Characters/ {Hero, Hero Shadow, Crowd/ {Crowd 1-5},
//   Villain, Props/ {*Prop 1-3}}, Caption (text), Background/ {Sky, Hills,
//   Trees/ {Tree 1-4}, Ground}, Layer 1, Stage
struct LayerTree {
    std::unique_ptr<Canvas> owned;
    Canvas* canvas;

    std::shared_ptr<Layer> layer(const std::string& label) const { return canvas->getLayerViaLabel(label); }
    std::string uuid(const std::string& label) const {
        auto l = layer(label);
        return l ? l->uuid() : std::string();
    }

    LayerTree() : owned(std::make_unique<Canvas>(64, 48)), canvas(owned.get()) { build(); }
    // Builds the tree in a canvas of its own layer and stage layer, such as
    // a new panel's.
    explicit LayerTree(Canvas& existing) : canvas(&existing) { build(); }

    void build() {
        canvas->getLayer(0)->setLabel("Layer 1");
        const std::string first = canvas->getLayer(0)->uuid();
        // Top level, each put above the one before.
        std::shared_ptr<Layer> background = add("Background", LayerType::Group, first, false, false);
        add("Caption", LayerType::Text, background->uuid(), false, false);
        std::shared_ptr<Layer> characters = add("Characters", LayerType::Group, uuid("Caption"), false, false);
        add("Ink", LayerType::Bitmap, characters->uuid(), false, false);
        add("Notes", LayerType::Bitmap, uuid("Ink"), false, false);
        add("Guide", LayerType::Bitmap, uuid("Notes"), false, false);
        add("Rough", LayerType::Bitmap, uuid("Guide"), false, false);
        // Characters, top to bottom: each later one below the one before.
        add("Hero", LayerType::Bitmap, characters->uuid(), false, true);
        add("Hero Shadow", LayerType::Bitmap, uuid("Hero"), true, false);
        std::shared_ptr<Layer> crowd = add("Crowd", LayerType::Group, uuid("Hero Shadow"), true, false);
        std::string above = crowd->uuid();
        for (int i = 1; i <= 5; ++i) {
            const bool inside = i == 1;
            above = add("Crowd " + std::to_string(i), LayerType::Bitmap, above, !inside, inside)->uuid();
        }
        add("Villain", LayerType::Bitmap, crowd->uuid(), true, false);
        std::shared_ptr<Layer> props = add("Props", LayerType::Group, uuid("Villain"), true, false);
        above = props->uuid();
        for (int i = 1; i <= 3; ++i) {
            const bool inside = i == 1;
            above = add("Prop " + std::to_string(i), LayerType::Bitmap, above, !inside, inside)->uuid();
        }
        props->setGroupExpand(false);
        add("Sky", LayerType::Bitmap, background->uuid(), false, true);
        add("Hills", LayerType::Bitmap, uuid("Sky"), true, false);
        std::shared_ptr<Layer> trees = add("Trees", LayerType::Group, uuid("Hills"), true, false);
        above = trees->uuid();
        for (int i = 1; i <= 4; ++i) {
            const bool inside = i == 1;
            above = add("Tree " + std::to_string(i), LayerType::Bitmap, above, !inside, inside)->uuid();
        }
        add("Ground", LayerType::Bitmap, trees->uuid(), true, false);
        layer("Notes")->setVisible(false);
        layer("Guide")->setEditable(false);
        canvas->setCurrentLayer(uuid("Hero"), true);
        canvas->setCurrentLayer(uuid("Villain"), false);
        canvas->setCurrentLayer(uuid("Hero"), false);
    }

    std::shared_ptr<Layer> add(const std::string& label, LayerType type, const std::string& reference, bool below,
                               bool intoGroup) {
        auto layer = std::make_shared<Layer>(label, type);
        if (type == LayerType::Group) layer->setGroupExpand(true);
        canvas->addLayer(layer, reference, below, intoGroup);
        return layer;
    }

    // The labels of the rows the list shows, top first.
    static std::vector<std::string> shownRows() {
        return {"Rough",  "Guide",   "Notes",      "Ink",     "Characters", "Hero",    "Hero Shadow",
                "Crowd",  "Crowd 1", "Crowd 2",    "Crowd 3", "Crowd 4",    "Crowd 5", "Villain",
                "Props",  "Caption", "Background", "Sky",     "Hills",      "Trees",   "Tree 1",
                "Tree 2", "Tree 3",  "Tree 4",     "Ground",  "Layer 1",    "Stage"};
    }
};

} // namespace quilltest
