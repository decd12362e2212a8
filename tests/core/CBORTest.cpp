/*
 * Tests the CBOR writer and reader against fixed byte strings, against each other and against
 * Python's cbor2. Writer cases run a callback on a CBOROutput and compare its buffer as hex text.
 * Reader cases follow the reader's protocol: readHeader loads one header byte, then a decoder or
 * skipItem takes the rest of that item, and taking a wrong number of bytes puts the next header
 * out of step. Several tests therefore check positions or that no data is left. Damaged input must
 * end in a thrown const char*. Log output is captured by swapping global stream pointers.
 */
#include "CBORInput.h"
#include "CBOROutput.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "TempDir.h"
#include "QuillTestPaths.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Writer = std::function<void(CBOROutput&)>;

// Tokens are split at white space and then cut into pairs of digits. The loop condition amounts to
// i < tok.size(), so an odd last digit becomes a byte of its own: A0F gives A0 and 0F. A token
// that does not start with a hex digit makes std::stoul throw.
Bytes hex(const std::string& s) {
    Bytes b;
    std::istringstream in(s);
    std::string tok;
    while (in >> tok) {
        for (size_t i = 0; i + 1 < tok.size() + 1; i += 2)
            b.push_back((unsigned char)std::stoul(tok.substr(i, 2), nullptr, 16));
    }
    return b;
}

Bytes bytesOf(const CBOROutput& o) { return Bytes(o.getCArray(), o.getCArray() + o.size()); }

// Each byte becomes two digits and a space, which with the terminator fills the four-byte buffer
// exactly. The trailing space does not matter, as both sides of a comparison pass through here.
std::string hexOf(const Bytes& b) {
    std::string s;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// Captures QuillCore's `out` and Shellkit's `err` while alive.
struct CapturedLog {
    std::ostringstream text, trace;
    // These initialisers run before the constructor body, so the old pointers are saved before
    // they are replaced. Captures may nest as long as they end in reverse order.
    std::ostream* oldOut = out;
    std::ostream* oldErr = Shellkit::err;
    CapturedLog() {
        out = &text;
        Shellkit::err = &trace;
    }
    // Both pointers must be put back here: text and trace are destroyed with this object, and
    // later log output would otherwise go to dead streams.
    ~CapturedLog() {
        out = oldOut;
        Shellkit::err = oldErr;
    }
};

// A path in a folder of the test binary's own, removed when it ends.
std::string tempPath(const std::string& name) {
    static const quilltest::TempDir folder("quill-cbor");
    return folder.file(name);
}

// Runs the cbor2 check script; returns its exit status and fills `output`.
int runScript(const std::string& mode, const std::string& path, std::string& output) {
    // The shell runs this line. The single quotes keep spaces in the path together but would not
    // survive a quote inside it, and 2>&1 sends the script's error text into output, where a
    // failing test can print it.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR "/cbor_check.py " + mode +
                            " '" + path + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    // -1 covers both a pipe that could not be opened and, below, a child that did not exit
    // normally. It cannot be mistaken for an exit status, which lies between 0 and 255.
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A header byte holds the major type in its top three bits and, below, either a value up to 23 or
// a code from 24 to 27 for an argument of 1, 2, 4 or 8 bytes. writeInt and the 8-bit writers pick
// the shortest form, while the 16, 32 and 64-bit ones keep their width: 5 as uint16 is 19 00 05. A
// negative n is stored as -1 - n, so -25 becomes 24, written 38 18.
TEST(CBOROutput, ItemBytesInEitherStreamByteOrder) {
    struct Case {
        const char* what;
        Writer write;
        // Expected bytes as hex text. For writeInt the number is the raw argument, so 255 as
        // NegativeInt is 38 FF, the value -256. String limits count source bytes: a limit of 3 on
        // an a plus a three-byte character would split the character, so just the a is written. A
        // sequence already cut in the source instead turns into one replacement character, EF BF
        // BD, for each stray byte.
        const char* bytes;
    } cases[] = {
        {"null", [](CBOROutput& o) { o.writeNull(); }, "F6"},
        {"bool false", [](CBOROutput& o) { o.writeBool(false); }, "F4"},
        {"bool8 true", [](CBOROutput& o) { o.writeBool8(true); }, "F5"},
        {"uint8 23", [](CBOROutput& o) { o.writeUInt8(23); }, "17"},
        {"uint8 255", [](CBOROutput& o) { o.writeUInt8(255); }, "18 FF"},
        {"int8 24", [](CBOROutput& o) { o.writeInt8(24); }, "18 18"},
        {"int8 -1", [](CBOROutput& o) { o.writeInt8(-1); }, "20"},
        {"int8 -24", [](CBOROutput& o) { o.writeInt8(-24); }, "37"},
        {"int8 -25", [](CBOROutput& o) { o.writeInt8(-25); }, "38 18"},
        {"int8 -128", [](CBOROutput& o) { o.writeInt8(-128); }, "38 7F"},
        {"uint16 5", [](CBOROutput& o) { o.writeUInt16(5); }, "19 00 05"},
        {"int16 1", [](CBOROutput& o) { o.writeInt16(1); }, "19 00 01"},
        {"int16 -1", [](CBOROutput& o) { o.writeInt16(-1); }, "39 00 00"},
        {"int16 min", [](CBOROutput& o) { o.writeInt16(-32768); }, "39 7F FF"},
        {"uint32 1", [](CBOROutput& o) { o.writeUInt32(1); }, "1A 00 00 00 01"},
        {"int32 -1", [](CBOROutput& o) { o.writeInt32(-1); }, "3A 00 00 00 00"},
        {"int32 min", [](CBOROutput& o) { o.writeInt32(std::numeric_limits<int>::min()); }, "3A 7F FF FF FF"},
        {"int32 max", [](CBOROutput& o) { o.writeInt32(std::numeric_limits<int>::max()); }, "1A 7F FF FF FF"},
        {"uint64 2^32", [](CBOROutput& o) { o.writeUInt64(4294967296ull); }, "1B 00 00 00 01 00 00 00 00"},
        {"int64 -256", [](CBOROutput& o) { o.writeInt64(-256); }, "3B 00 00 00 00 00 00 00 FF"},
        {"int64 min", [](CBOROutput& o) { o.writeInt64(std::numeric_limits<long long>::min()); },
         "3B 7F FF FF FF FF FF FF FF"},
        {"writeInt 23", [](CBOROutput& o) { o.writeInt(23, CBORMajorType::UnsignedInt); }, "17"},
        {"writeInt 24", [](CBOROutput& o) { o.writeInt(24, CBORMajorType::UnsignedInt); }, "18 18"},
        {"writeInt 255", [](CBOROutput& o) { o.writeInt(255, CBORMajorType::NegativeInt); }, "38 FF"},
        {"writeInt 256 map", [](CBOROutput& o) { o.writeInt(256, CBORMajorType::Map); }, "B9 01 00"},
        {"writeInt 65535", [](CBOROutput& o) { o.writeInt(65535, CBORMajorType::UnsignedInt); }, "19 FF FF"},
        {"writeInt 65536 array", [](CBOROutput& o) { o.writeInt(65536, CBORMajorType::Array); }, "9A 00 01 00 00"},
        {"writeInt 2^32 text", [](CBOROutput& o) { o.writeInt(4294967296ull, CBORMajorType::TextString); },
         "7B 00 00 00 01 00 00 00 00"},
        {"float 1", [](CBOROutput& o) { o.writeFloat(1.0f); }, "FA 3F 80 00 00"},
        {"float32 -4", [](CBOROutput& o) { o.writeFloat32(-4.0f); }, "FA C0 80 00 00"},
        {"double 1", [](CBOROutput& o) { o.writeDouble(1.0); }, "FB 3F F0 00 00 00 00 00 00"},
        {"float64 -4.1", [](CBOROutput& o) { o.writeFloat64(-4.1); }, "FB C0 10 66 66 66 66 66 66"},
        {"bytes", [](CBOROutput& o) { o.writeBytes("\x01\x02\x03\x04", 4); }, "44 01 02 03 04"},
        {"bytes empty", [](CBOROutput& o) { o.writeBytes(nullptr, 0); }, "40"},
        {"string", [](CBOROutput& o) { o.writeString(std::string("IETF")); }, "64 49 45 54 46"},
        {"string stops at NUL", [](CBOROutput& o) { o.writeString(std::string("ab\0cd", 5)); }, "62 61 62"},
        {"string max length", [](CBOROutput& o) { o.writeString(std::string("abcdef"), 3); }, "63 61 62 63"},
        {"string max beyond length", [](CBOROutput& o) { o.writeString(std::string("ab"), 10); }, "62 61 62"},
        {"string max length and NUL", [](CBOROutput& o) { o.writeString(std::string("a\0bc", 4), 3); }, "61 61"},
        {"string negative max", [](CBOROutput& o) { o.writeString(std::string("ab"), -1); }, "60"},
        {"char string", [](CBOROutput& o) { o.writeString("\xc3\xbc"); }, "62 C3 BC"},
        // Text strings are UTF-8 whatever the source held.
        {"Latin-1 byte", [](CBOROutput& o) { o.writeString(std::string("\xe9t\xe9")); }, "67 EF BF BD 74 EF BF BD"},
        {"lone continuation", [](CBOROutput& o) { o.writeString("a\x80"); }, "64 61 EF BF BD"},
        {"overlong slash", [](CBOROutput& o) { o.writeString(std::string("\xc0\xaf")); }, "66 EF BF BD EF BF BD"},
        {"surrogate half", [](CBOROutput& o) { o.writeString(std::string("\xed\xa0\x80")); },
         "69 EF BF BD EF BF BD EF BF BD"},
        {"cut sequence at the end", [](CBOROutput& o) { o.writeString(std::string("a\xe6\x97")); },
         "67 61 EF BF BD EF BF BD"},
        {"max length inside a character", [](CBOROutput& o) { o.writeString(std::string("a\xe6\x97\xa5"), 3); },
         "61 61"},
        {"max length after a character",
         [](CBOROutput& o) {
             // The literal is split because a hex escape runs on through every hex digit, so a
             // directly following b would be read into the last escape. The limit of 3 covers
             // exactly the first character.
             o.writeString(std::string("\xe6\x97\xa5"
                                       "b"),
                           3);
         },
         "63 E6 97 A5"},
        {"emoji kept", [](CBOROutput& o) { o.writeString("\xf0\x9f\x98\x80"); }, "64 F0 9F 98 80"},
        {"string32 is plain", [](CBOROutput& o) { o.writeString32("a"); }, "61 61"},
        {"string32 std", [](CBOROutput& o) { o.writeString32(std::string("a")); }, "61 61"},
        {"stringEven is plain", [](CBOROutput& o) { o.writeStringEven("a"); }, "61 61"},
        {"stringEven std", [](CBOROutput& o) { o.writeStringEven(std::string("a")); }, "61 61"},
        {"list of 24", [](CBOROutput& o) { o.writeListStart(24); }, "98 18"},
        {"map start and end",
         [](CBOROutput& o) {
             // The end calls write nothing: the count in the header already tells where a
             // container ends, so the single byte A1 is all that comes out.
             o.writeMapStart(1);
             o.writeMapEnd();
             o.writeListEnd();
         },
         "A1"},
        {"vector2", [](CBOROutput& o) { o.writeVector2(G3D::Vector2(1, -4)); }, "82 FA 3F 80 00 00 FA C0 80 00 00"},
        {"vector3", [](CBOROutput& o) { o.writeVector3(G3D::Vector3(1, 0, 1)); },
         "83 FA 3F 80 00 00 FA 00 00 00 00 FA 3F 80 00 00"},
        {"color3", [](CBOROutput& o) { o.writeColor3(G3D::Color3(0, 1, 0)); },
         "83 FA 00 00 00 00 FA 3F 80 00 00 FA 00 00 00 00"},
        {"vector4", [](CBOROutput& o) { o.writeVector4(G3D::Vector4(1, 0, 0, 1)); },
         "84 FA 3F 80 00 00 FA 00 00 00 00 FA 00 00 00 00 FA 3F 80 00 00"},
        {"color4", [](CBOROutput& o) { o.writeColor4(G3D::Color4(0, 0, 1, 0)); },
         "84 FA 00 00 00 00 FA 00 00 00 00 FA 3F 80 00 00 FA 00 00 00 00"},
    };
    // CBOR numbers are big-endian. The stream's own byte order setting must not reach them, so
    // each case has to give the same bytes under both.
    for (G3D::G3DEndian endian : {G3D::G3D_LITTLE_ENDIAN, G3D::G3D_BIG_ENDIAN}) {
        for (const Case& c : cases) {
            CBOROutput o;
            o.setEndian(endian);
            c.write(o);
            EXPECT_EQ(hexOf(bytesOf(o)), hexOf(hex(c.bytes)))
                << c.what << (endian == G3D::G3D_BIG_ENDIAN ? " (big)" : "");
        }
    }
}

TEST(CBOROutput, MkHeaderMasksTheInfo) {
    EXPECT_EQ(CBOROutput::mkHeader(CBORMajorType::Map, 0), 0xA0);
    EXPECT_EQ(CBOROutput::mkHeader(CBORMajorType::SimpleFloat, 26), 0xFA);
    // 37 is 0x25, whose bit 5 would fall into the major type and turn the item into a negative
    // integer. Keeping the low five bits leaves 5.
    EXPECT_EQ(CBOROutput::mkHeader(CBORMajorType::UnsignedInt, 32 + 5), 0x05);
}

TEST(CBOROutput, CommitChecksTheItemCount) {
    const std::string failText =
        "  FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL! FAIL!";
    struct Case {
        const char* what;
        Writer write;
        std::string line; // empty: no complaint
    } cases[] = {
        {"map of two pairs",
         [](CBOROutput& o) {
             o.writeMapStart(2);
             o.writeString("a");
             o.writeInt32(1);
             o.writeString("b");
             o.writeNull();
         },
         ""},
        {"second value missing",
         [](CBOROutput& o) {
             // Two pairs promise four items, and the map itself is the one item expected at top
             // level, which makes 5. Written are the map, a, 1 and b, so 4.
             o.writeMapStart(2);
             o.writeString("a");
             o.writeInt32(1);
             o.writeString("b");
         },
         "5 4" + failText + "\n"},
        {"nested containers and vectors",
         [](CBOROutput& o) {
             o.writeMapStart(2);
             o.writeString("v");
             // Vector and colour helpers write a list header followed by their numbers, so they
             // must keep promised and written items in step themselves. Otherwise the count of the
             // map around them would be off.
             o.writeVector3(G3D::Vector3(1, 2, 3));
             o.writeString("l");
             o.writeListStart(2);
             o.writeColor4(G3D::Color4());
             o.writeBytes("x", 1);
             o.writeListEnd();
             o.writeMapEnd();
         },
         ""},
        {"two top-level items",
         [](CBOROutput& o) {
             // A document is one top-level item, so a second one is a wrong count too, although
             // each item is complete in itself.
             o.writeNull();
             o.writeNull();
         },
         "1 2" + failText + "\n"},
        {"nothing written", [](CBOROutput&) {}, "1 0" + failText + "\n"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        CBOROutput o;
        c.write(o);
        // Taken before commit, so the comparison below shows that a wrong count does not change
        // the buffer. It does not change the result either: commit still returns true and just
        // logs.
        const Bytes before = bytesOf(o);
        EXPECT_TRUE(o.commit(false)) << c.what;
        EXPECT_EQ(log.text.str(), c.line) << c.what;
        EXPECT_EQ(log.trace.str().empty(), c.line.empty()) << c.what << ": backtrace only after a wrong count";
        EXPECT_EQ(o.expectedItems, 0u) << c.what;
        EXPECT_EQ(o.writtenItems, 0u) << c.what;
        EXPECT_EQ(bytesOf(o), before) << c.what << ": bytes are kept either way";
    }
}

TEST(CBOROutput, CommitToMemoryCopiesWithoutCountCheck) {
    CapturedLog log;
    CBOROutput o;
    o.writeListStart(3);
    o.writeUInt8(1);
    // Before a commit, expectedItems holds just what containers promised, here 3, without the
    // top-level item. writtenItems counts the list header and the one value, so 2.
    EXPECT_EQ(o.expectedItems, 3u);
    EXPECT_EQ(o.writtenItems, 2u);
    unsigned char dst[2] = {0, 0};
    // This overload is given no size, so dst must have room for the whole buffer, here two bytes.
    // The list lacks two of its items, yet nothing is logged.
    o.commit(dst);
    EXPECT_EQ(dst[0], 0x83);
    EXPECT_EQ(dst[1], 0x01);
    EXPECT_EQ(o.expectedItems, 0u);
    EXPECT_EQ(o.writtenItems, 0u);
    EXPECT_EQ(log.text.str(), "");
}

TEST(CBOROutput, FileRoundTripThroughReader) {
    const std::string path = tempPath("doc.cbor");
    {
        CapturedLog log;
        CBOROutput o(path);
        o.writeMapStart(6);
        o.writeString("name");
        o.writeString("Pencil");
        o.writeString("size");
        o.writeInt32(-5);
        o.writeString("pos");
        o.writeVector3(G3D::Vector3(1.5f, -2, 3));
        o.writeString("unknown");
        // A value the reader below passes over. It nests a map and a byte string inside a list, so
        // skipping by the header alone would land in the middle of it.
        o.writeListStart(2);
        o.writeMapStart(1);
        o.writeString("x");
        o.writeDouble(2.5);
        o.writeBytes("abc", 3);
        o.writeString("on");
        o.writeBool(true);
        o.writeString("big");
        // -(2^32 + 1) is stored as the argument 2^32, one more than 32 bits can hold, so a reader
        // that narrows would give a different number.
        o.writeInt64(-4294967297ll);
        ASSERT_TRUE(o.commit());
        EXPECT_EQ(log.text.str(), "");
    }
    CBORInput in(path);
    std::map<std::string, std::string> got;
    in.readHeader();
    ASSERT_EQ(in.header & 0xE0, 0xA0);
    const unsigned long long pairs = in.readLength();
    ASSERT_EQ(pairs, 6u);
    G3D::Vector3 pos;
    for (unsigned long long i = 0; i < pairs; ++i) {
        in.readHeader();
        const std::string key = in.readString();
        in.readHeader();
        // Where the reading code depends on the type of the value, the type is tested along with
        // the key. A known key with another type then falls through to skipItem, and the loop
        // stays in step.
        if (key == "name" && in.header >= 0x60 && in.header <= 0x7F) {
            got[key] = in.readString();
        } else if (key == "size") {
            got[key] = std::to_string(in.readInt());
        } else if (key == "pos" && in.header == 0x83) {
            // For 0x83 the count is in the header byte itself, so this call takes no further byte.
            in.readLength();
            in.readHeader();
            pos.x = in.readFloat();
            in.readHeader();
            pos.y = in.readFloat();
            in.readHeader();
            pos.z = in.readFloat();
        } else if (key == "on") {
            got[key] = in.header == 0xF5 ? "true" : "?";
        } else if (key == "big") {
            got[key] = std::to_string(in.readInt64());
        } else {
            in.skipItem();
        }
    }
    EXPECT_FALSE(in.hasMore());
    EXPECT_EQ(got, (std::map<std::string, std::string>{
                       {"name", "Pencil"}, {"size", "-5"}, {"on", "true"}, {"big", "-4294967297"}}));
    EXPECT_EQ(pos, G3D::Vector3(1.5f, -2, 3));
    std::filesystem::remove(path);
}

// The values of RFC 8949 Appendix A that the writer can express, keyed by the
// names tests/scripts/cbor_check.py expects. Half floats come out as singles.
TEST(CBOROutput, Cbor2DecodesTheAppendixValues) {
    // The bytes column pins the exact encoding, while the Python script judges the decoded meaning
    // independently. The lowest value, -2^64, does not fit long long, so it goes through writeInt
    // as a raw argument.
    struct Item {
        const char* name;
        Writer write;
        const char* bytes;
    };
    const std::vector<Item> items = {
        {"uint_0", [](CBOROutput& o) { o.writeInt(0, CBORMajorType::UnsignedInt); }, "00"},
        {"uint_1", [](CBOROutput& o) { o.writeUInt8(1); }, "01"},
        {"uint_10", [](CBOROutput& o) { o.writeInt8(10); }, "0A"},
        {"uint_23", [](CBOROutput& o) { o.writeInt(23, CBORMajorType::UnsignedInt); }, "17"},
        {"uint_24", [](CBOROutput& o) { o.writeInt(24, CBORMajorType::UnsignedInt); }, "18 18"},
        {"uint_25", [](CBOROutput& o) { o.writeUInt8(25); }, "18 19"},
        {"uint_100", [](CBOROutput& o) { o.writeInt(100, CBORMajorType::UnsignedInt); }, "18 64"},
        {"uint_1000", [](CBOROutput& o) { o.writeUInt16(1000); }, "19 03 E8"},
        {"uint_1000000", [](CBOROutput& o) { o.writeUInt32(1000000); }, "1A 00 0F 42 40"},
        {"uint_1000000000000", [](CBOROutput& o) { o.writeInt64(1000000000000ll); }, "1B 00 00 00 E8 D4 A5 10 00"},
        {"uint_max64", [](CBOROutput& o) { o.writeUInt64(~0ull); }, "1B FF FF FF FF FF FF FF FF"},
        {"nint_min64", [](CBOROutput& o) { o.writeInt(~0ull, CBORMajorType::NegativeInt); },
         "3B FF FF FF FF FF FF FF FF"},
        {"nint_-1", [](CBOROutput& o) { o.writeInt8(-1); }, "20"},
        {"nint_-10", [](CBOROutput& o) { o.writeInt8(-10); }, "29"},
        {"nint_-100", [](CBOROutput& o) { o.writeInt8(-100); }, "38 63"},
        {"nint_-1000", [](CBOROutput& o) { o.writeInt16(-1000); }, "39 03 E7"},
        {"float_0.0", [](CBOROutput& o) { o.writeFloat(0.0f); }, "FA 00 00 00 00"},
        {"float_-0.0", [](CBOROutput& o) { o.writeFloat(-0.0f); }, "FA 80 00 00 00"},
        {"float_1.0", [](CBOROutput& o) { o.writeFloat(1.0f); }, "FA 3F 80 00 00"},
        {"double_1.1", [](CBOROutput& o) { o.writeDouble(1.1); }, "FB 3F F1 99 99 99 99 99 9A"},
        {"float_1.5", [](CBOROutput& o) { o.writeFloat(1.5f); }, "FA 3F C0 00 00"},
        {"float_65504.0", [](CBOROutput& o) { o.writeFloat(65504.0f); }, "FA 47 7F E0 00"},
        {"float_100000.0", [](CBOROutput& o) { o.writeFloat(100000.0f); }, "FA 47 C3 50 00"},
        {"float_max", [](CBOROutput& o) { o.writeFloat(std::numeric_limits<float>::max()); }, "FA 7F 7F FF FF"},
        {"double_1.0e+300", [](CBOROutput& o) { o.writeDouble(1.0e+300); }, "FB 7E 37 E4 3C 88 00 75 9C"},
        {"float_2^-24", [](CBOROutput& o) { o.writeFloat(5.960464477539063e-8f); }, "FA 33 80 00 00"},
        {"float_2^-14", [](CBOROutput& o) { o.writeFloat(0.00006103515625f); }, "FA 38 80 00 00"},
        {"float_-4.0", [](CBOROutput& o) { o.writeFloat(-4.0f); }, "FA C0 80 00 00"},
        {"double_-4.1", [](CBOROutput& o) { o.writeDouble(-4.1); }, "FB C0 10 66 66 66 66 66 66"},
        {"float_inf", [](CBOROutput& o) { o.writeFloat(INFINITY); }, "FA 7F 80 00 00"},
        {"float_nan", [](CBOROutput& o) { o.writeFloat(NAN); }, "FA 7F C0 00 00"},
        {"float_-inf", [](CBOROutput& o) { o.writeFloat(-INFINITY); }, "FA FF 80 00 00"},
        {"double_inf", [](CBOROutput& o) { o.writeDouble(INFINITY); }, "FB 7F F0 00 00 00 00 00 00"},
        {"false", [](CBOROutput& o) { o.writeBool(false); }, "F4"},
        {"true", [](CBOROutput& o) { o.writeBool(true); }, "F5"},
        {"null", [](CBOROutput& o) { o.writeNull(); }, "F6"},
        {"bytes_empty", [](CBOROutput& o) { o.writeBytes("", 0); }, "40"},
        {"bytes_01020304", [](CBOROutput& o) { o.writeBytes("\x01\x02\x03\x04", 4); }, "44 01 02 03 04"},
        {"text_empty", [](CBOROutput& o) { o.writeString(""); }, "60"},
        {"text_a", [](CBOROutput& o) { o.writeString("a"); }, "61 61"},
        {"text_IETF", [](CBOROutput& o) { o.writeString("IETF"); }, "64 49 45 54 46"},
        {"text_quote", [](CBOROutput& o) { o.writeString("\"\\"); }, "62 22 5C"},
        {"text_u_umlaut", [](CBOROutput& o) { o.writeString("\xc3\xbc"); }, "62 C3 BC"},
        {"text_water", [](CBOROutput& o) { o.writeString("\xe6\xb0\xb4"); }, "63 E6 B0 B4"},
        {"text_surrogates", [](CBOROutput& o) { o.writeString("\xf0\x90\x85\x91"); }, "64 F0 90 85 91"},
        {"array_empty",
         [](CBOROutput& o) {
             o.writeListStart(0);
             o.writeListEnd();
         },
         "80"},
        {"array_123",
         [](CBOROutput& o) {
             o.writeListStart(3);
             o.writeUInt8(1);
             o.writeUInt8(2);
             o.writeUInt8(3);
         },
         "83 01 02 03"},
        {"array_nested",
         [](CBOROutput& o) {
             o.writeListStart(3);
             o.writeUInt8(1);
             o.writeListStart(2);
             o.writeUInt8(2);
             o.writeUInt8(3);
             o.writeListStart(2);
             o.writeUInt8(4);
             o.writeUInt8(5);
         },
         "83 01 82 02 03 82 04 05"},
        {"array_25",
         [](CBOROutput& o) {
             o.writeListStart(25);
             // 25 no longer fits the header's low bits, so the list opens with 98 19. Among the
             // elements, 1 to 23 take one byte each, while 24 and 25 take two: 18 18 and 18 19.
             for (int i = 1; i <= 25; ++i) o.writeInt(i, CBORMajorType::UnsignedInt);
         },
         "98 19 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 18 18 19"},
        {"map_empty", [](CBOROutput& o) { o.writeMapStart(0); }, "A0"},
        {"map_ints",
         [](CBOROutput& o) {
             o.writeMapStart(2);
             o.writeUInt8(1);
             o.writeUInt8(2);
             o.writeUInt8(3);
             o.writeUInt8(4);
         },
         "A2 01 02 03 04"},
        {"map_a1_b23",
         [](CBOROutput& o) {
             o.writeMapStart(2);
             o.writeString("a");
             o.writeUInt8(1);
             o.writeString("b");
             o.writeListStart(2);
             o.writeUInt8(2);
             o.writeUInt8(3);
         },
         "A2 61 61 01 61 62 82 02 03"},
        {"array_a_map",
         [](CBOROutput& o) {
             o.writeListStart(2);
             o.writeString("a");
             o.writeMapStart(1);
             o.writeString("b");
             o.writeString("c");
         },
         "82 61 61 A1 61 62 61 63"},
        {"map_five",
         [](CBOROutput& o) {
             o.writeMapStart(5);
             for (const char* k : {"a", "b", "c", "d", "e"}) {
                 o.writeString(k);
                 o.writeString(std::string(1, char(k[0] - 'a' + 'A')));
             }
         },
         "A5 61 61 61 41 61 62 61 42 61 63 61 43 61 64 61 44 61 65 61 45"},
    };

    // Collects each item a second time, now as the values of one map in a file, for the script to
    // decode.
    CBOROutput doc(tempPath("appendix.cbor"));
    doc.writeMapStart(items.size());
    for (const Item& item : items) {
        CBOROutput alone;
        item.write(alone);
        EXPECT_EQ(hexOf(bytesOf(alone)), hexOf(hex(item.bytes))) << item.name;
        // The item itself is not promised by any container, hence the one extra: array_123 expects
        // 3 and writes 4, the header and three numbers.
        EXPECT_EQ(alone.writtenItems, alone.expectedItems + 1) << item.name;
        doc.writeString(item.name);
        item.write(doc);
    }
    CapturedLog log;
    ASSERT_TRUE(doc.commit());
    EXPECT_EQ(log.text.str(), "");

    std::string output;
    EXPECT_EQ(runScript("check", doc.getFilename(), output), 0) << output;
    std::filesystem::remove(doc.getFilename());
}

TEST(CBORInput, ReadsCbor2Encodings) {
    const std::string path = tempPath("from-cbor2.cbor");
    std::string output;
    ASSERT_EQ(runScript("encode", path, output), 0) << output;

    using Check = std::function<void(CBORInput&)>;
    // These helpers build one check each. v is captured by value because it is gone once the
    // helper returns, long before the check runs.
    auto uintIs = [](unsigned long long v) {
        return Check([v](CBORInput& in) {
            ASSERT_EQ(in.header >> 5, 0);
            EXPECT_EQ(in.readInt64(), (long long)v);
        });
    };
    auto intIs = [](long long v) {
        return Check([v](CBORInput& in) {
            ASSERT_LE(in.header >> 5, 1);
            EXPECT_EQ(in.readInt(), int(v));
        });
    };
    auto textIs = [](const std::string& v) {
        return Check([v](CBORInput& in) {
            ASSERT_EQ(in.header & 0xE0, 0x60);
            EXPECT_EQ(in.readString(), v);
        });
    };
    auto headerIs = [](unsigned char h) { return Check([h](CBORInput& in) { EXPECT_EQ(in.header, h); }); };
    // Reads a list of integers whose header has already been read. It uses EXPECT because ASSERT
    // returns without a value and so compiles only in functions returning void.
    auto intList = [](CBORInput& in) {
        std::vector<int> v;
        EXPECT_EQ(in.header & 0xE0, 0x80);
        const unsigned long long n = in.readLength();
        for (unsigned long long i = 0; i < n; ++i) {
            in.readHeader();
            v.push_back(in.readInt());
        }
        return v;
    };
    const std::map<std::string, Check> checks = {
        {"uint_0", intIs(0)},
        {"uint_1", intIs(1)},
        {"uint_10", intIs(10)},
        {"uint_23", intIs(23)},
        {"uint_24", intIs(24)},
        {"uint_25", intIs(25)},
        {"uint_100", intIs(100)},
        {"uint_1000", intIs(1000)},
        {"uint_1000000", intIs(1000000)},
        {"uint_1000000000000", uintIs(1000000000000ull)},
        {"uint_max64",
         [](CBORInput& in) {
             // 2^64 - 1 does not fit the signed result of readInt64, so the argument is taken raw
             // through readLength, which looks at the argument and not at the type. The whole
             // nine-byte item is used up all the same.
             EXPECT_EQ(in.header, 0x1B);
             EXPECT_EQ(in.readLength(), ~0ull);
         }},
        {"nint_min64",
         [](CBORInput& in) {
             EXPECT_EQ(in.header, 0x3B);
             EXPECT_EQ(in.readLength(), ~0ull);
         }},
        {"nint_-1", intIs(-1)},
        {"nint_-10", intIs(-10)},
        {"nint_-100", intIs(-100)},
        {"nint_-1000", intIs(-1000)},
        {"text_empty", textIs("")},
        {"text_a", textIs("a")},
        {"text_IETF", textIs("IETF")},
        {"text_quote", textIs("\"\\")},
        {"text_u_umlaut", textIs("\xc3\xbc")},
        {"text_water", textIs("\xe6\xb0\xb4")},
        {"text_surrogates", textIs("\xf0\x90\x85\x91")},
        {"array_empty", [&](CBORInput& in) { EXPECT_TRUE(intList(in).empty()); }},
        {"array_123",
         [&](CBORInput& in) {
             EXPECT_EQ(intList(in), (std::vector<int>{1, 2, 3}));
         }},
        {"array_25",
         [&](CBORInput& in) {
             std::vector<int> v(25);
             for (int i = 0; i < 25; ++i) v[i] = i + 1;
             EXPECT_EQ(intList(in), v);
         }},
        {"array_nested",
         [&](CBORInput& in) {
             // The outer list mixes a number with lists, so it is walked by hand, with one
             // readHeader before each element.
             ASSERT_EQ(in.header, 0x83);
             in.readLength();
             in.readHeader();
             EXPECT_EQ(in.readInt(), 1);
             in.readHeader();
             EXPECT_EQ(intList(in), (std::vector<int>{2, 3}));
             in.readHeader();
             EXPECT_EQ(intList(in), (std::vector<int>{4, 5}));
         }},
        {"map_empty",
         [](CBORInput& in) {
             EXPECT_EQ(in.header, 0xA0);
             EXPECT_EQ(in.readLength(), 0u);
         }},
        {"map_ints",
         [](CBORInput& in) {
             ASSERT_EQ(in.header & 0xE0, 0xA0);
             ASSERT_EQ(in.readLength(), 2u);
             std::vector<int> v;
             for (int i = 0; i < 4; ++i) {
                 in.readHeader();
                 v.push_back(in.readInt());
             }
             EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4}));
         }},
        {"map_a1_b23",
         [&](CBORInput& in) {
             ASSERT_EQ(in.header & 0xE0, 0xA0);
             ASSERT_EQ(in.readLength(), 2u);
             in.readHeader();
             EXPECT_EQ(in.readString(), "a");
             in.readHeader();
             EXPECT_EQ(in.readInt(), 1);
             in.readHeader();
             EXPECT_EQ(in.readString(), "b");
             in.readHeader();
             EXPECT_EQ(intList(in), (std::vector<int>{2, 3}));
         }},
        // The rest is passed over as a reader does with keys it does not know.
        {"array_a_map", [](CBORInput& in) { in.skipItem(); }},
        {"map_five", [](CBORInput& in) { in.skipItem(); }},
        {"bytes_01020304",
         [](CBORInput& in) {
             // readString gives an empty string for a byte string and takes no bytes, so the
             // header still applies and skipItem can pass over the four bytes.
             EXPECT_EQ(in.readString(), "");
             in.skipItem();
         }},
        {"false", headerIs(0xF4)},
        {"true", headerIs(0xF5)},
        {"null", headerIs(0xF6)},
        {"float_100000.0", [](CBORInput& in) { EXPECT_EQ(in.readFloat(), 100000.0f); }},
        {"float_max", [](CBORInput& in) { EXPECT_EQ(in.readFloat(), std::numeric_limits<float>::max()); }},
        {"double_1.1",
         [](CBORInput& in) {
             EXPECT_EQ(in.header, 0xFB);
             // readFloat decodes singles but not doubles: it returns 0 and leaves the eight bytes
             // in place, which skipItem then takes.
             EXPECT_EQ(in.readFloat(), 0.0f);
             in.skipItem();
         }},
    };

    CBORInput in(path);
    in.readHeader();
    ASSERT_EQ(in.header & 0xE0, 0xA0);
    const unsigned long long pairs = in.readLength();
    // Together with the number of distinct keys checked at the end, this means that each check ran
    // exactly once.
    EXPECT_EQ(pairs, checks.size());
    std::set<std::string> seen;
    for (unsigned long long i = 0; i < pairs; ++i) {
        in.readHeader();
        const std::string key = in.readString();
        in.readHeader();
        auto it = checks.find(key);
        if (it == checks.end()) {
            ADD_FAILURE() << "unexpected key " << key;
            // The value is passed over so that one unknown key does not spoil the reading of those
            // after it.
            in.skipItem();
            continue;
        }
        SCOPED_TRACE(key);
        const long long before = in.getPosition();
        // An ASSERT that fails inside the check leaves the check and not this loop. Later keys may
        // then be out of step and fail as well, so the first failure is the one to look at.
        it->second(in);
        ASSERT_GE(in.getPosition(), before);
        seen.insert(key);
    }
    EXPECT_FALSE(in.hasMore()) << "the reader lost step with the data";
    EXPECT_EQ(seen.size(), checks.size());
    std::filesystem::remove(path);
}

namespace {

// Reads one header from `bytes`, applies `op`, returns how many bytes it took.
template <class Op>
long long consumed(const Bytes& bytes, Op op) {
    // The position counts from the header byte, so a decoder that does not accept the type and
    // takes nothing yields 1.
    CBORInput in(bytes.data(), (long long)bytes.size());
    in.readHeader();
    op(in);
    return in.getPosition();
}

} // namespace

TEST(CBORInput, IntegerDecoders) {
    // readInt keeps the low 32 bits of the value: 4294967303 is 2^32 + 7 and gives 7, and
    // 4294967295 gives -1. The argument codes 28 and 31 count as 0, so 1C reads 0 and 3F reads -1
    // - 0 = -1. Headers of other types give 0 and their payload is left unread, which is why the
    // single float has a length of 1.
    struct Case {
        const char* bytes;
        int asInt;
        long long asInt64;
        long long length; // bytes taken
    } cases[] = {
        {"17", 23, 23, 1},
        {"20", -1, -1, 1},
        {"38 18", -25, -25, 2},
        {"39 03 E7", -1000, -1000, 3},
        {"3A 00 00 00 00", -1, -1, 5},
        {"1A FF FF FF FF", -1, 4294967295ll, 5},
        {"3A FF FF FF FF", 0, -4294967296ll, 5},
        {"1B 00 00 00 01 00 00 00 00", 0, 4294967296ll, 9},
        {"1B 00 00 00 01 00 00 00 07", 7, 4294967303ll, 9},
        {"3B 7F FF FF FF FF FF FF FF", 0, std::numeric_limits<long long>::min(), 9},
        {"1C", 0, 0, 1},
        {"3F", -1, -1, 1},
        {"60", 0, 0, 1},
        {"FA 3F 80 00 00", 0, 0, 1},
    };
    for (const Case& c : cases) {
        int i = 99;
        long long l = 99;
        EXPECT_EQ(consumed(hex(c.bytes), [&](CBORInput& in) { i = in.readInt(); }), c.length) << c.bytes;
        EXPECT_EQ(i, c.asInt) << c.bytes;
        EXPECT_EQ(consumed(hex(c.bytes), [&](CBORInput& in) { l = in.readInt64(); }), c.length) << c.bytes;
        EXPECT_EQ(l, c.asInt64) << c.bytes;
    }
}

TEST(CBORInput, LengthFloatAndStringDecoders) {
    // readLength ignores the major type and decodes the argument alone: 97 is 0x80 + 23. The codes
    // 28 and 31, seen in 5C and 9F, give 0, so an indefinite length reads as an empty container.
    struct LengthCase {
        const char* bytes;
        unsigned long long value;
        long long length;
    } lengths[] = {
        {"97", 23, 1},
        {"B8 18", 24, 2},
        {"B9 01 00", 256, 3},
        {"9A 00 01 00 00", 65536, 5},
        {"7B 00 00 00 01 00 00 00 00", 4294967296ull, 9},
        {"9F", 0, 1},
        {"5C", 0, 1},
    };
    for (const LengthCase& c : lengths) {
        unsigned long long v = 99;
        EXPECT_EQ(consumed(hex(c.bytes), [&](CBORInput& in) { v = in.readLength(); }), c.length) << c.bytes;
        EXPECT_EQ(v, c.value) << c.bytes;
    }

    // Just the single form, FA, is decoded. Doubles, half floats and integers give 0 with one byte
    // taken, so a caller that wants to go on must still skip the payload.
    struct FloatCase {
        const char* bytes;
        float value;
        long long length;
    } floats[] = {
        {"FA 3F 80 00 00", 1.0f, 5},
        {"FA C0 80 00 00", -4.0f, 5},
        {"FB 3F F0 00 00 00 00 00 00", 0.0f, 1},
        {"F9 3C 00", 0.0f, 1},
        {"01", 0.0f, 1},
    };
    for (const FloatCase& c : floats) {
        float v = 99;
        EXPECT_EQ(consumed(hex(c.bytes), [&](CBORInput& in) { v = in.readFloat(); }), c.length) << c.bytes;
        EXPECT_EQ(v, c.value) << c.bytes;
    }

    // length counts stored bytes, not those of the result. In 63 61 00 62 the value ends at the
    // zero byte, yet all three text bytes are taken, so the reader stays in step. In 63 71 ED 6E
    // the ED lacks its following bytes and becomes a three-byte replacement, giving a five-byte
    // result from four bytes read.
    struct StringCase {
        const char* bytes;
        std::string value;
        long long length;
    } strings[] = {
        {"60", "", 1},
        {"62 C3 BC", "\xc3\xbc", 3},
        {"63 61 00 62", "a", 4},
        {"A1 61 61", "", 1},
        {"42 61 62", "", 1},
        {"7F 61 61", "", 1},
        // Bytes that are not UTF-8 read as the writer would write them.
        {"63 71 ED 6E", "q\xef\xbf\xbdn", 4},
        {"62 61 80", "a\xef\xbf\xbd", 3},
    };
    for (const StringCase& c : strings) {
        std::string v = "?";
        EXPECT_EQ(consumed(hex(c.bytes), [&](CBORInput& in) { v = in.readString(); }), c.length) << c.bytes;
        EXPECT_EQ(v, c.value) << c.bytes;
    }
}

TEST(CBORInput, SkipItemTakesExactlyTheItem) {
    // Each byte string ends in FF, a byte beyond the item that must stay unread, and length leaves
    // it out. In the int64 case the first FF still belongs to the number: one header byte plus
    // eight make 9.
    struct Case {
        const char* what;
        const char* bytes;
        long long length;
    } cases[] = {
        {"array of two maps", "82 A1 61 61 01 A1 61 62 02 FF", 9},
        {"small int", "05 FF", 1},
        {"int64", "3B 00 00 00 00 00 00 00 FF FF", 9},
        {"text", "63 61 62 63 FF", 4},
        {"bytes", "42 00 00 FF", 3},
        {"single", "FA 3F 80 00 00 FF", 5},
        {"double", "FB 3F F0 00 00 00 00 00 00 FF", 9},
        {"true", "F5 FF", 1},
        {"empty map", "A0 FF", 1},
        {"map with vector", "A1 61 76 83 FA 00 00 00 00 FA 00 00 00 00 FA 00 00 00 00 FF", 19},
        // Items we never write but a foreign writer may: skipped whole.
        {"tag", "C1 1A 00 00 00 00 FF", 6},
        {"tag of a tag in a map", "A1 61 74 C1 D8 20 63 61 62 63 FF", 10},
        {"half float", "F9 3C 00 FF", 3},
        {"simple value", "F8 20 FF", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consumed(hex(c.bytes), [](CBORInput& in) { in.skipItem(); }), c.length) << c.what;
    }
}

TEST(CBORInput, DamagedDataThrowsInsteadOfOverreading) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CBORInput&)> op;
    };
    auto skip = [](CBORInput& in) { in.skipItem(); };
    auto str = [](CBORInput& in) { in.readString(); };
    // Builds arrays of one element inside each other, closed by an empty array: three levels are
    // 81 81 80. levels must be at least 1, since the last byte is overwritten.
    auto nested = [](int levels) {
        Bytes b(levels, 0x81);
        b.back() = 0x80;
        return b;
    };
    // Counts near 2^64 probe the arithmetic. 2^63 pairs doubled into items wrap to 0 in 64 bits
    // and would pass for an empty map, and a position plus a length of 2^64 - 1 would wrap to just
    // before where it started. A2 61 61 01 promises four items with three bytes left, although its
    // two pairs alone would seem to fit.
    const Case cases[] = {
        {"string longer than the data", hex("65 61 62"), str},
        {"string of 2^64-1 bytes", hex("7B FF FF FF FF FF FF FF FF 61"), str},
        {"string of 2^63 bytes", hex("7B 80 00 00 00 00 00 00 00"), str},
        {"skipped text too long", hex("7A 00 00 10 00 61"), skip},
        {"skipped bytes of 2^64-1", hex("5B FF FF FF FF FF FF FF FF"), skip},
        {"array of 2^64-1 items", hex("9B FF FF FF FF FF FF FF FF 00 00"), skip},
        {"array longer than the data", hex("83 01 02"), skip},
        {"map of 2^63 pairs", hex("BB 80 00 00 00 00 00 00 00 00 00"), skip},
        {"map of 2^64-1 pairs", hex("BB FF FF FF FF FF FF FF FF 00"), skip},
        {"map count twice the bytes", hex("A2 61 61 01"), skip},
        {"nested too deeply", nested(CBORInput::maxNesting + 1), skip},
        {"tags nested too deeply", Bytes(CBORInput::maxNesting + 2, 0xC1), skip},
        {"tag with nothing after it", hex("C1"), skip},
        {"short argument", hex("1A 00 00"), [](CBORInput& in) { in.readInt(); }},
        {"short length", hex("99 00"), [](CBORInput& in) { in.readLength(); }},
        {"short single", hex("FA 3F 80"), [](CBORInput& in) { in.readFloat(); }},
        {"skipped short double", hex("FB 00"), skip},
        {"header past the end", hex("01"), [](CBORInput& in) { in.readHeader(); }},
    };
    for (const Case& c : cases) {
        CBORInput in(c.bytes.data(), (long long)c.bytes.size());
        // Each case has at least one byte, so this first header must read without an error. It
        // stands outside the try block, so the throw that counts has to come from op.
        in.readHeader();
        bool threw = false;
        try {
            c.op(in);
        } catch (const char*) {
            threw = true;
        }
        EXPECT_TRUE(threw) << c.what;
    }

    // The deepest nesting allowed still reads.
    const Bytes deepest = nested(CBORInput::maxNesting);
    EXPECT_EQ(consumed(deepest, [](CBORInput& in) { in.skipItem(); }), (long long)deepest.size());
}
