#include "EngineDataParser.h"
#include "EngineDataWriter.h"
#include "QuillCoreStreams.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {

// What the writer produces, the parser reads back: strings whose UTF-16
// bytes look like delimiters, nested dictionaries, arrays and numbers.
TEST(EngineDataWriterTest, ParserReadsWhatItWrites) {
    std::ostringstream log;
    std::ostream* saved = out;
    out = &log;
    EngineDataWriter w;
    w.beginDictionary();
    w.key("Text");
    // U+0028, U+005C, U+2829 and U+5C29 all hold '(' ')' or '\' bytes.
    w.string("a(b)\\c\xE2\xA0\xA9\xE5\xB0\xA9\xF0\x9F\x98\x80\r");
    w.key("Inner");
    w.beginDictionary();
    w.key("FontSize");
    w.number(12);
    w.key("Half");
    w.number(0.5);
    w.key("Neg");
    w.number(-0.25);
    w.key("On");
    w.boolean(true);
    w.endDictionary();
    w.key("RunArray");
    w.beginArray();
    w.beginDictionary();
    w.key("N");
    w.integer(3);
    w.endDictionary();
    w.beginDictionary();
    w.key("N");
    w.integer(-4);
    w.endDictionary();
    w.endArray();
    w.key("RunLengthArray");
    w.beginArray();
    w.integer(1);
    w.integer(22);
    w.endArray();
    w.endDictionary();

    EngineDataParser parser(w.data().data(), w.data().size());
    auto root = parser.parseDictionary();
    out = saved;
    // The trailing carriage return belongs to Photoshop's text form.
    EXPECT_EQ(root["Text"].text, "a(b)\\c\xE2\xA0\xA9\xE5\xB0\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(root["Inner"].dict["FontSize"].toFloat(), 12.0f);
    EXPECT_EQ(root["Inner"].dict["Half"].toFloat(), 0.5f);
    EXPECT_EQ(root["Inner"].dict["Neg"].toFloat(), -0.25f);
    EXPECT_TRUE(root["Inner"].dict["On"].toBool());
    ASSERT_EQ(root["RunArray"].array.size(), 2u);
    EXPECT_EQ(root["RunArray"].array[1].dict["N"].toInt(), -4);
    ASSERT_EQ(root["RunLengthArray"].type, PTValueType::Array);
    ASSERT_EQ(root["RunLengthArray"].array.size(), 2u);
    EXPECT_EQ(root["RunLengthArray"].array[1].toInt(), 22);
}

} // namespace
