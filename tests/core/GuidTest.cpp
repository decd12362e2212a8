/*
 * Checks Guid from both directions: the text that create writes, and the bytes that the
 * constructors take from text or raw memory. Created strings go through one shared format check
 * and a uniqueness check, then one is decoded by hand to compare against the parser. The remaining
 * cases pin how odd input is parsed and how values of different lengths compare.
 */
#include "Guid.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

void expectWellFormed(const std::string& text, bool braces) {
    const size_t offset = braces ? 1 : 0;
    // The assertion leaves this helper on a wrong length, so the indexing below, which reaches
    // offset + 35, stays inside the string.
    ASSERT_EQ(text.size(), braces ? 38u : 36u) << text;
    if (braces) {
        EXPECT_EQ(text.front(), '{');
        EXPECT_EQ(text.back(), '}');
    }
    for (size_t i = offset; i < offset + 36; ++i) {
        const size_t p = i - offset;
        if (p == 8 || p == 13 || p == 18 || p == 23)
            EXPECT_EQ(text[i], '-') << text << " at " << i;
        else
            EXPECT_TRUE((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))
                << text << " at " << i;
    }
    // Random (version 4) uuid in its RFC 4122 variant.
    EXPECT_EQ(text[offset + 14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[offset + 19]), std::string::npos) << text;
}

} // namespace

TEST(Guid, CreateGivesTheTextFormWithAndWithoutBraces) {
    for (bool braces : {true, false}) {
        std::string text = "previous content is replaced";
        Guid::create(text, braces);
        expectWellFormed(text, braces);
    }
}

TEST(Guid, CreateNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        Guid::create(text, false);
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

TEST(Guid, ParsedTextEqualsItsBytes) {
    std::string text;
    Guid::create(text, false);
    std::vector<unsigned char> bytes;
    // A hex pair advances i twice, once in the body and once in the loop header, while a dash
    // advances it once. Pairs stay aligned because the dashes sit between whole bytes.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '-') continue;
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
        ++i;
    }
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(Guid(text), Guid(bytes.data()));
    EXPECT_FALSE(Guid(text) != Guid(bytes.data()));
}

TEST(Guid, ParsingRules) {
    struct Case {
        const char* text;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"AB-cd", {0xAB, 0xCD}},
        {"abc", {0xAB}}, // a trailing half byte is dropped
        {"", {}},
        {"zz9-", {0x00}}, // non-hex counts as 0, only "-" is skipped
        {"00112233-4455-6677-8899-aabbccddeeff",
         {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}},
    };
    for (const Case& c : cases) EXPECT_EQ(Guid(std::string(c.text)).bytes(), c.bytes) << c.text;

    // Braces are not skipped: "{" pairs with the first digit.
    const Guid braced(std::string("{00112233-4455-6677-8899-aabbccddeeff}"));
    // 38 characters less 4 dashes leave 34 digits, hence 17 bytes. "{0" reads as 0x00 and the next
    // pair "01" as 0x01, so the digits have moved by half a byte.
    ASSERT_EQ(braced.bytes().size(), 17u);
    EXPECT_EQ(braced.bytes()[0], 0x00);
    EXPECT_EQ(braced.bytes()[1], 0x01);
}

TEST(Guid, ComparisonRespectsLength) {
    std::vector<unsigned char> sixteen(16, 0x5A);
    std::vector<unsigned char> seventeen = sixteen;
    seventeen.push_back(0x5A);
    EXPECT_NE(Guid(sixteen), Guid(seventeen));
    EXPECT_EQ(Guid(sixteen), Guid(sixteen));
    EXPECT_EQ(Guid(), Guid(std::vector<unsigned char>(16, 0)));

    Guid copy;
    copy = Guid(seventeen);
    EXPECT_EQ(copy, Guid(seventeen));
    EXPECT_EQ(Guid(copy).bytes(), seventeen);
}
