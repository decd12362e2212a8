#include "G3D/Any.h"
#include "G3D/BumpMapPreprocess.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/TextInput.h"
#include "G3D/UprightFrame.h"
#include <gtest/gtest.h>
#include <cmath>

using G3D::TextInput;
using G3D::Token;

namespace {

// "kind:text" per token, kinds S(ymbol) I(nteger) F(loat) Q(uoted) B(oolean).
std::string tokens(const std::string& text) {
    TextInput ti(TextInput::FROM_STRING, text);
    std::string out;
    while (ti.hasMore()) {
        const Token t = ti.read();
        const char* kind = "?";
        switch (t.extendedType()) {
            case Token::SYMBOL_TYPE: kind = "S"; break;
            case Token::INTEGER_TYPE: kind = "I"; break;
            case Token::FLOATING_POINT_TYPE: kind = "F"; break;
            case Token::DOUBLE_QUOTED_TYPE:
            case Token::SINGLE_QUOTED_TYPE: kind = "Q"; break;
            case Token::BOOLEAN_TYPE: kind = "B"; break;
            default: break;
        }
        out += std::string(out.empty() ? "" : " ") + kind + ":" + t.string();
    }
    return out;
}

TEST(TextInput, TokensOfShaderText) {
    const std::pair<const char*, const char*> cases[] = {
        {"#for (int i = 0; i < N; ++i)", "S:# S:for S:( S:int S:i S:= I:0 S:; S:i S:< S:N S:; S:++ S:i S:)"},
        {"x <= y << 2 :: a->b", "S:x S:<= S:y S:<< I:2 S::: S:a S:-> S:b"},
        {"1.5 -2 +3 0x8E87 1e3 .5", "F:1.5 I:-2 I:+3 I:0x8E87 F:1e3 F:.5"},
        // A sign belongs to a number only when a digit follows it at once.
        {"i - 1", "S:i S:- I:1"},
        {"a // comment\n/* block\n */ b", "S:a S:b"},
        {"\"a\\tb\" 'c'", "Q:a\tb Q:c"},
        {"true false truth", "B:true B:false S:truth"},
        {"0:12(5): error", "I:0 S:: I:12 S:( I:5 S:) S:: S:error"},
        {"/* never closed", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(tokens(text), expected) << text;
}

TEST(TextInput, PositionsAndNumbers) {
    TextInput ti(TextInput::FROM_STRING, "a\n  0x10 -2.5");
    EXPECT_EQ(ti.read().line(), 1);
    const Token hex = ti.read();
    EXPECT_EQ(hex.line(), 2);
    EXPECT_EQ(hex.character(), 3);
    EXPECT_EQ(hex.bytePosition(), 4u);
    EXPECT_EQ(hex.number(), 16.0);
    EXPECT_EQ(ti.readNumber(), -2.5);
    EXPECT_FALSE(ti.hasMore());
}

TEST(TextInput, ReadersRefuseTheWrongTokenWithoutConsumingIt) {
    TextInput ti(TextInput::FROM_STRING, "foo 7");
    EXPECT_THROW(ti.readNumber(), TextInput::WrongTokenType);
    EXPECT_THROW(ti.readSymbol("bar"), TextInput::WrongSymbol);
    EXPECT_EQ(ti.readSymbol(), "foo");
    EXPECT_THROW(ti.readSymbol(), TextInput::WrongTokenType);
    EXPECT_EQ(ti.readInteger(), 7);
    try {
        ti.readSymbol(">");
        FAIL() << "the end of the text is no symbol";
    } catch (const G3D::ParseError& e) {
        EXPECT_NE(e.message.find("end of input"), std::string::npos) << e.message;
    }
    TextInput open(TextInput::FROM_STRING, "\"never closed");
    EXPECT_THROW(open.read(), TextInput::TokenException);
}

TEST(TextInput, RawTextUpToADelimiterRewindsPeekedTokens) {
    TextInput ti(TextInput::FROM_STRING, "< dir/my file.glsl > rest");
    ti.readSymbol("<");
    EXPECT_EQ(ti.peek().string(), "dir");
    EXPECT_EQ(ti.readUntilDelimiterAsString('>'), "dir/my file.glsl ");
    ti.readSymbol(">");
    EXPECT_EQ(ti.readSymbol(), "rest");
}

TEST(ColorNames, RadiometricFamiliesAndCaseReadAsColours) {
    EXPECT_EQ(G3D::Color3(G3D::Any::parse("color3(1, 0, 0)")), G3D::Color3(1, 0, 0));
    EXPECT_EQ(G3D::Color3(G3D::Any::parse("Radiance3(0, 1, 0)")), G3D::Color3(0, 1, 0));
    EXPECT_EQ(G3D::Color4(G3D::Any::parse("COLOR4(0, 0, 1, 0.5)")), G3D::Color4(0, 0, 1, 0.5f));
    EXPECT_THROW(G3D::Color3(G3D::Any::parse("Vector3(1, 0, 0)")), G3D::ParseError);
}

TEST(BumpMapPreprocess, TextFormRoundTripsAndRefusesStrangers) {
    const G3D::BumpMapPreprocess b(true, 0.5f, true);
    EXPECT_EQ(G3D::BumpMapPreprocess(G3D::Any::parse(b.toAny().unparse())), b);
    EXPECT_EQ(G3D::BumpMapPreprocess(G3D::Any::parse("BumpMapPreprocess { }")), G3D::BumpMapPreprocess());
    EXPECT_THROW(G3D::BumpMapPreprocess(G3D::Any::parse("BumpMapPreprocess { lowpass = true; }")), G3D::ParseError);
}

TEST(UprightFrame, YawTurnsAboutYAndPitchAboutTheTurnedX) {
    const G3D::UprightFrame f(G3D::Any::parse("UprightFrame { translation = Vector3(1, 2, 3); yaw = 1.5707963; }"));
    const G3D::CoordinateFrame c = f.toCoordinateFrame();
    const G3D::Vector3 x = c.rotation * G3D::Vector3(1, 0, 0);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
    EXPECT_EQ(c.translation, G3D::Vector3(1, 2, 3));
}

} // namespace
