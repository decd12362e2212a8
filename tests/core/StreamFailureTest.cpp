#include "StreamFailure.h"
#include <gtest/gtest.h>
#include <functional>
#include <new>

// A damaged stream and one whose counts cannot be allocated both end the
// read with the reason in the error text, never with an escaping exception.
TEST(StreamFailure, DamageAndLackOfMemoryFailTheRead) {
    struct Case {
        const char* what;
        std::function<bool()> read;
        bool result;
        std::string error;
    } cases[] = {
        {"read answers", [] { return true; }, true, "earlier\n"},
        {"stream cut short", []() -> bool { throw "Read past end of file"; }, false,
         "earlier\nCanvas could not load \"Read past end of file\".\n"},
        {"out of memory", []() -> bool { throw std::bad_alloc(); }, false,
         "earlier\nCanvas could not load \"Out of memory\".\n"},
    };
    for (Case& c : cases) {
        std::string error = "earlier\n";
        bool result = !c.result;
        EXPECT_NO_THROW(result = readStream(error, "Canvas could not load", ".\n", c.read)) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}
