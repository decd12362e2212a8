/*
 * Checks the binary form of a canvas in both directions. Canvases are written to bytes and read
 * back, and hand-built byte strings stand in for records of versions 1 to 4, damaged ones
 * included. The helpers carry the flow: one turns a canvas or layer into bytes, one reads bytes
 * into a new canvas and checks the outcome, and one flattens the result into labels that can be
 * compared. Since the expected bytes are spelled out field by field, a change to the order or
 * width of a field in the canvas record shows up here.
 */
#include "Canvas.h"
#include "LayerTestUtils.h"
#include "LayerText.h"
#include <gtest/gtest.h>

using namespace layertest;
using G3D::BinaryInput;
using G3D::BinaryOutput;

namespace {

std::vector<uint8_t> recordOf(const Canvas& c) {
    BinaryOutput out;
    std::string error;
    EXPECT_TRUE(c.streamOut(out, error));
    EXPECT_EQ(error, "");
    return bytesOf(out);
}

// Supplies the layer part of an expected canvas record, so the byte-exact test pins the canvas's
// own framing and leaves the layer layout to the layer code.
std::vector<uint8_t> recordOf(const Layer& l) {
    BinaryOutput out;
    std::string error;
    l.streamOut(out, error);
    return bytesOf(out);
}

// The caller's error text is passed in as the starting value and copied back afterwards, which
// lets a test see whether streamIn appends to it or overwrites it. The canvas is returned after a
// failed read too, so its partly read state can be examined.
std::unique_ptr<Canvas> readCanvas(const std::vector<uint8_t>& bytes, std::string* errorOut = nullptr,
                                   bool expectOk = true) {
    auto c = std::make_unique<Canvas>();
    BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error = errorOut ? *errorOut : std::string();
    EXPECT_EQ(c->streamIn(in, error), expectOk) << error;
    if (errorOut) *errorOut = error;
    return c;
}

// Lists layers in canvas order with only the direct parent as prefix, so a layer D in In in G
// appears as "In/D". A parent labelled "root" gives no prefix, which keeps top-level entries bare.
std::vector<std::string> tree(const Canvas& c) {
    std::vector<std::string> out;
    for (const auto& l : c.getLayers()) {
        auto p = l->parent().lock();
        out.push_back((p && p->label() != "root" ? p->label() + "/" : std::string()) + l->label());
    }
    return out;
}

// A layer record with a given stored label, no tiles.
std::vector<uint8_t> layerRecord(const std::string& uuid, const std::string& descriptor, bool editable = true) {
    Bytes b;
    // The descriptor carries label, path and group marker in one string, so a caller makes a group
    // by ending it with "GROUP:{ Expand:True }". The last number is the tile count.
    b.u32(4).str(uuid).str(descriptor).u8(1).f32(1).i32(0).u8(editable ? 1 : 0).i32(0);
    return b.b;
}

} // namespace

TEST(CanvasRecord, NewCanvasIsByteExactAndRoundTrips) {
    Canvas c(1920, 1080);
    auto first = c.getLayer(0), stage = c.getStageLayer();
    Bytes want;
    // The order is version, width, height, current layer uuid, selection count with a uuid and
    // flag byte per entry, then the layer count. Each layer follows behind a presence byte, and
    // the stage uuid closes the record.
    want.u32(4).i32(1920).i32(1080).str(first->uuid()).i32(1).str(first->uuid()).u8(1).i32(2);
    want.u8(1).append(recordOf(*first)).u8(1).append(recordOf(*stage)).str(stage->uuid());
    EXPECT_EQ(recordOf(c), want.b);

    auto back = readCanvas(want.b);
    EXPECT_EQ(back->width(), 1920);
    EXPECT_EQ(back->height(), 1080);
    EXPECT_EQ(tree(*back), (std::vector<std::string>{"Layer 1", "Stage"}));
    EXPECT_EQ(back->getCurrentLayerUuid(), first->uuid());
    EXPECT_EQ(back->currentSelectedtLayerUuids(), c.currentSelectedtLayerUuids());
    EXPECT_EQ(back->getStageLayer()->uuid(), stage->uuid());
    EXPECT_EQ(back->selectionMode(), CanvasSelectionMode::None);
    ASSERT_NE(back->getQuickMaskLayer(), nullptr);
    EXPECT_EQ(back->getQuickMaskLayer()->tileCount(), 0);
    // The canvas's own uuid is not among the fields above, so a canvas that is read gets a
    // different one.
    EXPECT_NE(back->uuid(), c.uuid());
}

TEST(CanvasRecord, TreeComesBackFromLabelPaths) {
    Canvas c(10, 10);
    auto g1 = std::make_shared<Layer>("G", LayerType::Group);
    auto g2 = std::make_shared<Layer>("G", LayerType::Group);
    auto a = std::make_shared<Layer>("A"), b = std::make_shared<Layer>("B");
    auto inner = std::make_shared<Layer>("In", LayerType::Group);
    auto deep = std::make_shared<Layer>("D");
    // An empty reference puts a layer on top, so g2, added first, ends up below g1. Both groups
    // are labelled "G" on purpose: a reader that looked parents up by label alone could hang B
    // under the wrong one.
    c.addLayer(g2, "", false, false);
    c.addLayer(b, g2->uuid(), false, true);
    c.addLayer(g1, "", false, false);
    c.addLayer(a, g1->uuid(), false, true);
    c.addLayer(inner, g1->uuid(), false, true);
    c.addLayer(deep, inner->uuid(), false, true);
    c.setCurrentLayer(a, true);
    c.setCurrentLayer(b, false);
    const auto before = tree(c);
    ASSERT_EQ(before, (std::vector<std::string>{"G", "G/In", "In/D", "G/A", "G", "G/B", "Layer 1", "Stage"}));

    auto back = readCanvas(recordOf(c));
    EXPECT_EQ(tree(*back), before);
    // The label tree cannot tell the two "G" groups apart, so the parents are compared by uuid as
    // well.
    EXPECT_EQ(back->getLayer(a->uuid())->parent().lock()->uuid(), g1->uuid());
    EXPECT_EQ(back->getLayer(b->uuid())->parent().lock()->uuid(), g2->uuid());
    EXPECT_EQ(back->currentSelectedtLayerUuids().size(), 2u);
    EXPECT_EQ(back->getLayer(g1->uuid())->type(), LayerType::Group);
}

// Labels are the user's text; the record must keep them, and the tree,
// whatever they hold.
TEST(CanvasRecord, AwkwardLabelsReadBackUnchanged) {
    // The list mixes group and text markers, braces, single and double backslashes, an empty label
    // and the names of other layers used in the test. The "Ctrl" literal is split because the hex
    // escape would otherwise take the "e" as another digit.
    const std::vector<std::string> awkward = {
        "Plain",
        "x GROUP:{ Expand:True }",
        "note TEXT:{\"a\":1}",
        "ends with }",
        "a\\\\b",
        "\\\\",
        "\\lead",
        "trail\\",
        "one\\slash",
        "Ctrl\x1f"
        "e",
        "G",
        "",
        "} GROUP:{ TEXT:{ }",
        "root",
    };
    for (const std::string& label : awkward) {
        Canvas c(10, 10);
        auto top = std::make_shared<Layer>("G", LayerType::Group);
        auto group = std::make_shared<Layer>(label, LayerType::Group);
        auto member = std::make_shared<Layer>(label);
        auto text = std::make_shared<Layer>(label, LayerType::Text);
        auto loose = std::make_shared<Layer>(label);
        c.addLayer(top, "", false, false);
        c.addLayer(loose, "", false, false);
        c.addLayer(group, "", false, false);
        c.addLayer(text, group->uuid(), false, true);
        c.addLayer(member, group->uuid(), false, true);
        // Collapsed on purpose: a layer stored without the flag reads back as expanded, so a lost
        // flag would go unnoticed if the group were left open.
        group->setGroupExpand(false);

        auto back = readCanvas(recordOf(c));
        ASSERT_EQ(back->layerCount(), c.layerCount()) << label;
        for (int i = 0; i < c.layerCount(); ++i) {
            auto was = c.getLayer(i), is = back->getLayer(i);
            EXPECT_EQ(is->uuid(), was->uuid()) << label;
            EXPECT_EQ(is->label(), was->label()) << label;
            EXPECT_EQ(is->type(), was->type()) << label;
            // Compares whether each layer sits at the top level before and after. Labels would not
            // do here, because one of the cases names an ordinary group "root".
            EXPECT_EQ(is->parent().lock()->uuid() == back->getRootLayerGroup()->uuid(),
                      was->parent().lock() == c.getRootLayerGroup())
                << label;
        }
        EXPECT_EQ(back->getLayer(member->uuid())->parent().lock()->uuid(), group->uuid()) << label;
        EXPECT_FALSE(back->getLayer(group->uuid())->groupExpand()) << label;
    }
}

TEST(CanvasRecord, PlainLabelsAreStoredAsTheyAre) {
    auto root = std::make_shared<Layer>("root", LayerType::Group);
    auto g = std::make_shared<Layer>("Group {1}", LayerType::Group);
    auto l = std::make_shared<Layer>("50% one\\two");
    // The tree is wired through child lists alone, so updateParents has to run before the label is
    // asked for, as the path is built from the parent. The root does not appear in it, two
    // backslashes separate the parts, and the single backslash inside a label stays single.
    root->children() = {g};
    g->children() = {l};
    Layer::updateParents(root);
    EXPECT_EQ(l->storedHierarchyLabel(), "Group {1}\\\\50% one\\two");
}

TEST(CanvasRecord, OldRecordLabelsKeepTheirMeaning) {
    // A top-level label with a separator whose first part names no layer
    // stays whole; a group and its member split as before.
    Bytes r;
    r.u32(4).i32(8).i32(8).str("").i32(0).i32(3);
    r.u8(1).append(layerRecord("{1}", "Nope\\\\Tail"));
    r.u8(1).append(layerRecord("{2}", "G GROUP:{ Expand:True }"));
    r.u8(1).append(layerRecord("{3}", "G\\\\A"));
    r.str("");
    auto c = readCanvas(r.b);
    EXPECT_EQ(tree(*c), (std::vector<std::string>{"Nope\\\\Tail", "G", "G/A", "Stage"}));

    // A path naming a bitmap layer does not make it a parent: the layer
    // would vanish from the drawing order.
    Bytes b;
    b.u32(4).i32(8).i32(8).str("").i32(0).i32(2);
    b.u8(1).append(layerRecord("{1}", "B"));
    b.u8(1).append(layerRecord("{2}", "B\\\\C"));
    // The stage uuid names layer B, so no extra stage is added and the tree has just the two
    // entries.
    b.str("{1}");
    c = readCanvas(b.b);
    EXPECT_EQ(tree(*c), (std::vector<std::string>{"B", "B\\\\C"}));
    EXPECT_TRUE(c->getLayer("{2}")->groupExpand());
}

TEST(CanvasRecord, OlderVersions) {
    // Version 2: no selection block; the current layer becomes selected.
    Bytes v2;
    v2.u32(2).i32(8).i32(8).str("{1}").i32(2);
    v2.u8(1).append(layerRecord("{1}", "One"));
    // A zero presence byte stands for an empty slot with no layer record behind it. The slot
    // counts towards the stored 2, yet the canvas ends up with one layer.
    v2.u8(0);
    v2.str("{1}");
    auto c = readCanvas(v2.b);
    EXPECT_EQ(c->currentSelectedtLayerUuids(), (std::map<std::string, bool>{{"{1}", true}}));
    EXPECT_EQ(c->getStageLayer()->uuid(), "{1}");
    EXPECT_EQ(c->layerCount(), 1);

    // Version 1: no stage uuid; a new empty stage goes to the bottom.
    Bytes v1;
    v1.u32(1).i32(8).i32(8).str("").i32(1).u8(1).append(layerRecord("{1}", "One"));
    c = readCanvas(v1.b);
    EXPECT_EQ(tree(*c), (std::vector<std::string>{"One", "Stage"}));
    EXPECT_EQ(c->getStageLayer(), c->getLayer(1));
    EXPECT_FALSE(c->getStageLayer()->editable());
    EXPECT_TRUE(c->currentSelectedtLayerUuids().empty());

    // Version 3 with flags as stored, including a false one.
    Bytes v3;
    // Any nonzero flag byte reads as true, here 7. The layer count is 0, so the selected uuids
    // name no layer in the record and are kept all the same.
    v3.u32(3).i32(8).i32(8).str("{1}").i32(2).str("{0}").u8(0).str("{1}").u8(7).i32(0).str("");
    c = readCanvas(v3.b);
    EXPECT_EQ(c->currentSelectedtLayerUuids(), (std::map<std::string, bool>{{"{0}", false}, {"{1}", true}}));
}

TEST(CanvasRecord, StageFoundByUuidOrByLabel) {
    Bytes named;
    named.u32(4).i32(8).i32(8).str("").i32(0).i32(2);
    named.u8(1).append(layerRecord("{1}", "Stage", true));
    named.u8(1).append(layerRecord("{2}", "Stage", false));
    // The uuid matches nothing, so the search falls back to the label. Both layers are called
    // "Stage", but only the one that is not editable qualifies, which is the second.
    named.str("{missing}");
    auto c = readCanvas(named.b);
    EXPECT_EQ(c->getStageLayer()->uuid(), "{2}");

    Bytes none;
    // The only "Stage" is editable and is therefore passed over. A new stage is added at the
    // bottom, giving two layers.
    none.u32(4).i32(8).i32(8).str("").i32(0).i32(1).u8(1).append(layerRecord("{1}", "Stage", true)).str("{x}");
    c = readCanvas(none.b);
    EXPECT_EQ(c->layerCount(), 2);
    EXPECT_EQ(c->getStageLayer(), c->getLayer(1));
    EXPECT_NE(c->getStageLayer()->uuid(), "{1}");
}

TEST(CanvasRecord, TruncatedRecordsFailWithTheStreamsReason) {
    Canvas c(16, 16);
    setPixel(*c.getLayer(0), 3, 3, {1, 2, 3, 255});
    const auto full = recordOf(c);
    // 3 bytes end inside the 4-byte version, 20 end eight bytes past version, width and height,
    // and the last cut drops a single byte. The painted pixel above makes sure the record holds
    // tile data too.
    for (size_t cut : {size_t(3), size_t(20), full.size() / 2, full.size() - 1}) {
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        std::string error = "earlier\n";
        readCanvas(part, &error, false);
        // rfind with position 0 tests for a prefix: the earlier text must still be there, with the
        // new message after it.
        EXPECT_EQ(error.rfind("earlier\nCanvas could not load \"", 0), 0u) << cut;
        EXPECT_EQ(error.substr(error.size() - 3), "\".\n");
    }
    // A size no tile key can reach is damage, not a picture to fill; the
    // partly read canvas the panel keeps never takes it.
    const int32_t sizes[][2] = {{-1, 8}, {32768 * 128 + 1, 8}, {8, -1}, {8, 32768 * 128 + 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        Bytes bad;
        bad.u32(4).i32(size[0]).i32(size[1]).str("").i32(0).i32(0).str("");
        std::string sizeError;
        const auto kept = readCanvas(bad.b, &sizeError, false);
        EXPECT_EQ(sizeError, "Canvas could not load \"Canvas size is out of range\".\n");
        EXPECT_EQ(kept->width(), 0);
        EXPECT_EQ(kept->height(), 0);
    }

    // Counts far above the data fail the same way instead of allocating.
    Bytes huge;
    // The selection count claims 2147483647 entries, but only the start of one follows.
    huge.u32(4).i32(8).i32(8).str("").i32(0x7fffffff).str("a");
    std::string error;
    readCanvas(huge.b, &error, false);
    EXPECT_NE(error.find("Canvas could not load"), std::string::npos);
}
