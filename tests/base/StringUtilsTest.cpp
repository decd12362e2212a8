// The version a GL version text begins with, as the context checks and the
// capability table read it.
#include "G3D/stringutils.h"
#include <gtest/gtest.h>

TEST(LeadingVersion, TheFirstDigitsAndThoseAfterTheirDotAreTheVersion) {
    struct Case {
        const char* text;
        bool found;
        int major, minor;
    };
    for (const Case& c : {
             Case{"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
             Case{"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2},
             Case{"3", true, 3, 0},
             Case{"3.", true, 3, 0},
             Case{"10.12", true, 10, 12},
             Case{"no version here", false, 0, 0},
             Case{"", false, 0, 0},
             Case{nullptr, false, 0, 0},
             Case{"99999999999999999999.1", true, 9999, 0},
         }) {
        int major = -1, minor = -1;
        EXPECT_EQ(G3D::leadingVersion(c.text, major, minor), c.found) << (c.text ? c.text : "null");
        EXPECT_EQ(major, c.major) << (c.text ? c.text : "null");
        EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "null");
    }
}
