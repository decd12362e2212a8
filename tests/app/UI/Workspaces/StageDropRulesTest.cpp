/*
 * Runs plan() on a drop's two optional inputs, a single geometry string and a serialized asset
 * list, and checks the uuids to import, the ignored count and the refusal. Valid lists come from
 * AssetsDragPayload::write; the damaged ones are made by altering its bytes.
 */
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/StageDropRules.h"
#include <gtest/gtest.h>

using Record = AssetsDragPayload::Record;
using Uuids = std::vector<std::string>;

TEST(StageDropRules, WhatTheAssetPayloadsImport) {
    // The zero is appended as a char because a literal holding it would be cut there on conversion
    // to std::string.
    const std::string single = std::string("{g1}") + '\0' + "junk";
    const std::string list =
        AssetsDragPayload::write({{"Image", "{i1}"}, {"Geometry", "{g2}"}, {"", ""}, {"Geometry", "{g3}"}});
    const std::string images = AssetsDragPayload::write({{"Image", "{i1}"}, {"Layered Image", "{i2}"}});
    // Records ahead of the cut must neither import nor count as ignored, so that case expects just
    // {g1}, from the single string.
    std::string truncated = list.substr(0, list.size() - 3);
    std::string overcounted = AssetsDragPayload::write({{"Geometry", "{g2}"}});
    overcounted[0] = 100; // a count its bytes cannot hold
    struct Case {
        const std::string* geometry;
        const std::string* list;
        Uuids uuids;
        int ignored;
        bool refused;
        const char* why;
    } cases[] = {
        {&single, nullptr, {"{g1}"}, 0, false, "one geometry asset, read up to its zero byte"},
        {nullptr,
         &list,
         {"{g2}", "{g3}"},
         2,
         false,
         "the list's geometry in order, an image and a missing asset ignored"},
        {&single, &list, {"{g1}", "{g2}", "{g3}"}, 2, false, "the single asset first, then the list"},
        {nullptr, &images, {}, 2, false, "images only"},
        {&single, &truncated, {"{g1}"}, 0, true, "a truncated list is refused whole"},
        {nullptr, &overcounted, {}, 0, true, "a count beyond the bytes is refused"},
        {nullptr, nullptr, {}, 0, false, "neither format"},
    };
    for (const Case& c : cases) {
        const StageDropRules::Plan p = StageDropRules::plan(c.geometry, c.list);
        EXPECT_EQ(p.assetUuids, c.uuids) << c.why;
        EXPECT_EQ(p.ignored, c.ignored) << c.why;
        // The refusal is a text, so only whether it is empty is compared.
        EXPECT_EQ(!p.refused.empty(), c.refused) << c.why << ": " << p.refused;
    }
}
