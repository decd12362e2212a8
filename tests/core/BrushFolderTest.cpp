/*
 * Builds folder trees in memory and checks how they are edited, searched, written to CBOR and read
 * back. Loading takes the brushes themselves from a BrushPresets library, so a brush has to be in
 * that library before the load for a folder to get it back. The last test feeds the loader chains
 * of nested folders on either side of its depth limit.
 */
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTestSupport.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include <gtest/gtest.h>

namespace {

std::shared_ptr<BrushPreset> brush(const std::string& label) { return std::make_shared<BrushPreset>(label); }

std::vector<std::string> labels(BrushFolder& f) {
    std::vector<std::string> out;
    for (auto& c : f.children()) out.push_back(c->label());
    return out;
}

} // namespace

TEST(BrushFolder, InsertAndRemoveByIndex) {
    BrushFolder f;
    EXPECT_EQ(f.label(), "Untitled Folder");
    f.add(brush("a"));
    // An index of -1 appends, and so does an index equal to the size: b goes behind a, then c at 2
    // lands behind b. The insert at 0 shifts all three.
    f.insert(brush("b"), -1);
    f.insert(brush("c"), 2);
    f.insert(brush("first"), 0);
    EXPECT_EQ(labels(f), (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_FALSE(f.remove(4));
    EXPECT_FALSE(f.remove(-1));
    EXPECT_TRUE(f.remove(1));
    EXPECT_EQ(labels(f), (std::vector<std::string>{"first", "b", "c"}));
    EXPECT_FALSE(f.getBrushPresetBase(3));
}

TEST(BrushFolder, SearchIsDepthFirstAndIndexIsWithinTheHoldingFolder) {
    BrushFolder root;
    auto sub = std::make_shared<BrushFolder>("Sub");
    auto deep = brush("deep");
    root.add(brush("x"));
    root.add(sub);
    root.add(brush("y"));
    sub->add(brush("s0"));
    sub->add(brush("s1"));
    sub->add(deep);

    // The result is the position inside Sub, behind s0 and s1, not Sub's own position in root,
    // which is 1. It can't be used as an index into root.
    EXPECT_EQ(root.getBrushPresetBaseIdx(deep->uuid(), true), 2);
    EXPECT_EQ(root.getBrushPresetBaseIdx(deep->uuid(), false), -1);
    EXPECT_FALSE(root.getBrushPresetBase(deep->uuid(), false));
    EXPECT_EQ(root.getBrushPresetBase(deep->uuid(), true).get(), deep.get());
    EXPECT_FALSE(root.remove(deep->uuid(), false));
    EXPECT_TRUE(root.remove(deep->uuid(), true));
    EXPECT_EQ(sub->sizeBrushPresetBase(), 2);
}

TEST(BrushFolder, RecordRoundTripSharesBrushesAndMergesChildren) {
    LogCapture log;
    BrushPresets library(nullptr);
    auto shared = brush("Shared");
    library.add(shared);

    BrushFolder root("Root");
    root.setCollapsed(true);
    auto a = std::make_shared<BrushFolder>("A");
    auto b = std::make_shared<BrushFolder>("B");
    a->add(shared);
    b->add(shared);
    root.add(a);
    root.add(b);
    // This brush is not added to the library, so the load can't resolve it and logs a miss.
    root.add(brush("Unregistered"));

    CBOROutput o;
    root.save(o);
    std::vector<unsigned char> bytes(o.getCArray(), o.getCArray() + o.size());

    BrushFolder target("Target");
    auto existing = brush("Existing");
    target.add(existing);
    CBORInput in(bytes.data(), (long long)bytes.size());
    EXPECT_TRUE(target.load(in, library));
    EXPECT_FALSE(in.hasMore());

    // The record replaces label, uuid and collapsed state, but its children go behind those
    // already in the target.
    EXPECT_EQ(target.label(), "Root");
    EXPECT_EQ(target.uuid(), root.uuid());
    EXPECT_TRUE(target.collapsed());
    ASSERT_EQ(target.sizeBrushPresetBase(), 3); // existing + A + B; the unregistered brush is missed
    EXPECT_EQ(target.getBrushPresetBase(0).get(), existing.get());
    auto la = std::dynamic_pointer_cast<BrushFolder>(target.getBrushPresetBase(1));
    auto lb = std::dynamic_pointer_cast<BrushFolder>(target.getBrushPresetBase(2));
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->uuid(), a->uuid());
    EXPECT_EQ(la->getBrushPresetBase(0).get(), shared.get());
    EXPECT_EQ(lb->getBrushPresetBase(0).get(), shared.get());
    EXPECT_TRUE(log.contains("  miss "));
    EXPECT_TRUE(log.contains("  found Shared"));
}

TEST(BrushFolder, EmptyFolderWritesAnEmptyChildrenMap) {
    LogCapture log;
    BrushFolder f("E");
    CBOROutput o;
    f.save(o);
    ASSERT_GE(o.size(), 1);
    // In CBOR the top three bits 101 mark a map and the low five hold a small count, so 0xA4 opens
    // a map of four pairs and a final 0xA0 is a map of none.
    EXPECT_EQ(o.getCArray()[0], 0xA4);
    EXPECT_EQ(o.getCArray()[o.size() - 1], 0xA0);
}

TEST(BrushFolder, NestingBeyondTheLimitIsDamagedData) {
    LogCapture log;
    BrushPresets library(nullptr);
    // Each new folder goes inside the one before, so a depth of 3 gives four levels with root
    // included.
    auto build = [](int depth) {
        BrushFolder root;
        BrushFolder* at = &root;
        std::vector<std::shared_ptr<BrushFolder>> keep;
        for (int i = 0; i < depth; ++i) {
            keep.push_back(std::make_shared<BrushFolder>("n"));
            at->add(keep.back());
            at = keep.back().get();
        }
        CBOROutput o;
        root.save(o);
        return std::vector<unsigned char>(o.getCArray(), o.getCArray() + o.size());
    };
    auto fine = build(BrushFolder::maxDepth - 2);
    BrushFolder a;
    CBORInput ina(fine.data(), (long long)fine.size());
    EXPECT_NO_THROW(a.load(ina, library));

    auto tooDeep = build(BrushFolder::maxDepth + 5);
    BrushFolder b;
    CBORInput inb(tooDeep.data(), (long long)tooDeep.size());
    // The loader throws a plain const char*, which a handler for std::exception would not catch.
    EXPECT_THROW(b.load(inb, library), const char*);
}
