/*
 * Checks how a BrushPreset is saved to and loaded from CBOR, copied, reset, turned into adjusted
 * texture images and read from the older binary format. The CBOR tests write a record into memory,
 * load it into another preset and compare fields or whole byte strings; hand-written records show
 * what a load leaves alone. The legacy tests write the fields one by one in the order loadLegacy
 * reads them, and look at the BrushTextures store that receives the tip images.
 */
#include "BrushPreset.h"
#include "BrushTestSupport.h"
#include "BrushTextures.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

namespace {

std::vector<unsigned char> bytesOf(CBOROutput& o) {
    return std::vector<unsigned char>(o.getCArray(), o.getCArray() + o.size());
}

std::vector<unsigned char> saved(BrushPreset& p) {
    CBOROutput o;
    p.save(o);
    return bytesOf(o);
}

// Loads a preset record written by `write` into `p`.
bool loadRecord(BrushPreset& p, const std::function<void(CBOROutput&)>& write) {
    CBOROutput o;
    write(o);
    auto bytes = bytesOf(o);
    CBORInput in(bytes.data(), (long long)bytes.size());
    return p.load(in);
}

// One channel makes the buffer w x h bytes, so a 4 x 4 image holds 16, all set to the same value.
std::shared_ptr<SimpleImage> greyImage(int w, int h, unsigned char value) {
    auto img = std::make_shared<SimpleImage>(w, h, 1);
    std::memset(img->data, value, img->size);
    return img;
}

} // namespace

TEST(BrushPreset, DefaultRecordHasTheSeventeenPairsInOrderAndLoadsBackEqual) {
    LogCapture log;
    BrushPreset p("Soft Round");
    auto bytes = saved(p);

    CBORInput in(bytes.data(), (long long)bytes.size());
    in.readHeader();
    // CBOR keeps counts up to 23 in the first byte itself, so the map header is 0xA0 + 17 = 0xB1
    // with no length bytes after it.
    ASSERT_EQ(in.header, 0xB1); // map of 17
    std::vector<std::string> keys;
    for (int i = 0; i < 17; ++i) {
        // A header has to be read before its item. The first call covers the key; the second
        // covers the value, which skipItem then passes over whole, be it a float or a nested map,
        // so the next round starts on a key.
        in.readHeader();
        keys.push_back(in.readString());
        in.readHeader();
        in.skipItem();
    }
    EXPECT_FALSE(in.hasMore());
    const std::vector<std::string> expected = {
        "label",     "abbreviatedLabel", "uuid",          "radius",  "shape",         "rotation",         "flow",
        "position",  "fallOff",          "opacity",       "spacing", "stabilisation", "lockTransparency", "behind",
        "smoothing", "sampleTexture",    "patternTexture"};
    EXPECT_EQ(keys, expected);

    BrushPreset q;
    CBORInput again(bytes.data(), (long long)bytes.size());
    ASSERT_TRUE(q.load(again));
    EXPECT_EQ(q.label(), "Soft Round");
    EXPECT_EQ(q.uuid(), p.uuid());
    EXPECT_EQ(q.radius(), 3.0f);
    EXPECT_EQ(q.shape(), 1.0f);
    EXPECT_EQ(q.flow(), 0.6f);
    EXPECT_EQ(q.fallOff(), 0.6f);
    EXPECT_EQ(q.opacity(), 1.0f);
    EXPECT_EQ(q.spacing(), 0.2f);
    EXPECT_TRUE(q.smoothing());
    EXPECT_TRUE(q.sampleTextureActive());
    EXPECT_TRUE(q.patternTextureActive());
    EXPECT_EQ(q.patternTextureScale(), 1.0f);
    // Saving the loaded preset again and comparing the bytes also covers the fields that have no
    // check of their own above.
    EXPECT_EQ(saved(q), bytes);
}

TEST(BrushPreset, ChangedSettingsSurviveARoundTrip) {
    LogCapture log;
    BrushPreset p("Ink");
    p.setAbbreviatedLabel("In");
    p.setRadius(12.5f);
    p.setRadiusDynamics(BrushDynamicsMode::PenPressure);
    p.setRotationDynamics(BrushDynamicsMode::Direction);
    p.setRotationFlipY(true);
    p.setFlowJitter(0.25f);
    p.setPositionYJitter(1.5f);
    p.setFallOffMin(0.1f);
    p.setStabilisation(300);
    p.setBehind(true);
    p.setSmoothing(false);
    // Only a uuid is given here, with no image. The uuid must still be written and come back,
    // since it is what ties the preset to its texture.
    p.setSampleTexture("tip-uuid", nullptr);
    p.setSampleTextureContrast(-0.5f);
    p.setPatternTexture("paper-uuid", nullptr);
    p.setPatternTextureMode(BrushPatternBlendMode::HardMix);
    p.setPatternTextureScale(2.0f);

    auto bytes = saved(p);
    BrushPreset q;
    CBORInput in(bytes.data(), (long long)bytes.size());
    ASSERT_TRUE(q.load(in));
    EXPECT_EQ(q.abbreviatedLabel(), "In");
    EXPECT_EQ(q.radius(), 12.5f);
    EXPECT_EQ(q.radiusDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(q.rotationDynamics(), BrushDynamicsMode::Direction);
    EXPECT_TRUE(q.rotationFlipY());
    EXPECT_FALSE(q.rotationFlipX());
    EXPECT_EQ(q.flowJitter(), 0.25f);
    EXPECT_EQ(q.positionYJitter(), 1.5f);
    EXPECT_EQ(q.fallOffMin(), 0.1f);
    EXPECT_EQ(q.stabilisation(), 300);
    EXPECT_TRUE(q.behind());
    EXPECT_FALSE(q.smoothing());
    EXPECT_EQ(q.sampleTextureUuid(), "tip-uuid");
    EXPECT_EQ(q.sampleTextureContrast(), -0.5f);
    EXPECT_EQ(q.patternTextureUuid(), "paper-uuid");
    EXPECT_EQ(q.patternTextureMode(), BrushPatternBlendMode::HardMix);
    EXPECT_EQ(q.patternTextureScale(), 2.0f);
    EXPECT_EQ(saved(q), bytes);
}

// Each case writes a small record, checks the preset after the load and names a text the log must
// contain. Every load must return true: an unknown key or a value of the wrong type is skipped and
// does not fail the record.
TEST(BrushPreset, PartialAndMistypedRecordsKeepWhatTheyDoNotName) {
    struct Case {
        const char* name;
        std::function<void(CBOROutput&)> write;
        std::function<void(const BrushPreset&)> check;
        const char* logged;
    } cases[] = {
        {"radius map with only a value",
         [](CBOROutput& o) {
             // The record is {"radius": {"value": 9.0}}. A sub-map updates just the entries it
             // holds, so the dynamics and minimum set before the load must survive it.
             o.writeMapStart(1);
             o.writeString("radius");
             o.writeMapStart(1);
             o.writeString("value");
             o.writeFloat(9.0f);
         },
         [](const BrushPreset& p) {
             EXPECT_EQ(p.radius(), 9.0f);
             EXPECT_EQ(p.radiusDynamics(), BrushDynamicsMode::PenPressure);
             EXPECT_EQ(p.radiusMin(), 0.25f);
         },
         "BrushPreset::loadRadius b 9"},
        {"opacity as a double",
         [](CBOROutput& o) {
             // The key is known, but opacity is accepted as a 32-bit float only. A double falls
             // through to the unknown-key path, so 0.5 is dropped and 0.75 stays.
             o.writeMapStart(1);
             o.writeString("opacity");
             o.writeDouble(0.5);
         },
         [](const BrushPreset& p) { EXPECT_EQ(p.opacity(), 0.75f); }, "BrushPreset::load - Unknown Key: opacity"},
        {"opacity as an integer",
         [](CBOROutput& o) {
             o.writeMapStart(1);
             o.writeString("opacity");
             o.writeInt(1, CBORMajorType::UnsignedInt);
         },
         [](const BrushPreset& p) { EXPECT_EQ(p.opacity(), 0.75f); }, "BrushPreset::load - Unknown Key: opacity"},
        {"unknown key holding a nested map",
         [](CBOROutput& o) {
             // The three pairs are foo, spacing and label. The value of foo is {"bar": [1.0,
             // "x"]}, and the skip has to consume all of it; stopping early would make the loader
             // take "x" or another inner item for the next key.
             o.writeMapStart(3);
             o.writeString("foo");
             o.writeMapStart(1);
             o.writeString("bar");
             o.writeListStart(2);
             o.writeFloat(1.0f);
             o.writeString("x");
             o.writeString("spacing");
             o.writeFloat(0.5f);
             o.writeString("label");
             o.writeString("After foo");
         },
         [](const BrushPreset& p) {
             EXPECT_EQ(p.spacing(), 0.5f);
             EXPECT_EQ(p.label(), "After foo");
         },
         "BrushPreset::load - Unknown Key: foo"},
        {"unknown key inside a sub-map",
         [](CBOROutput& o) {
             // An unknown key in a sub-map is skipped in the same way, and the pair behind it
             // still loads. The log line names the sub-map as well as the key.
             o.writeMapStart(1);
             o.writeString("flow");
             o.writeMapStart(2);
             o.writeString("speed");
             o.writeFloat(1.0f);
             o.writeString("value");
             o.writeFloat(0.3f);
         },
         [](const BrushPreset& p) { EXPECT_EQ(p.flow(), 0.3f); }, "BrushPreset::load::flow - Unknown Key: speed"},
        {"non-text key skipped with its value",
         [](CBOROutput& o) {
             // The first pair is 7: "spacing", the second "spacing": 0.9. If only the key 7 were
             // skipped, its text value would be read as a key and the pairs would be out of step
             // from there on.
             o.writeMapStart(2);
             o.writeInt(7, CBORMajorType::UnsignedInt);
             o.writeString("spacing");
             o.writeString("spacing");
             o.writeFloat(0.9f);
         },
         [](const BrushPreset& p) { EXPECT_EQ(p.spacing(), 0.9f); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        BrushPreset p;
        // These values differ from the defaults, so a field that was kept can be told from one
        // that was reset: opacity would be 1.0 by default, not 0.75.
        p.setRadiusDynamics(BrushDynamicsMode::PenPressure);
        p.setRadiusMin(0.25f);
        p.setOpacity(0.75f);
        EXPECT_TRUE(loadRecord(p, c.write));
        c.check(p);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

TEST(BrushPreset, ARecordThatIsNotAMapIsSkippedAndRefused) {
    LogCapture log;
    BrushPreset p("Kept");
    CBOROutput o;
    o.writeListStart(2);
    o.writeFloat(1.0f);
    o.writeFloat(2.0f);
    o.writeString("next");
    auto bytes = bytesOf(o);
    CBORInput in(bytes.data(), (long long)bytes.size());
    EXPECT_FALSE(p.load(in));
    EXPECT_TRUE(log.contains("BrushPreset::load Kept"));
    // The refused list must still be consumed with both its floats, leaving the input at the item
    // behind it. A caller can then go on reading after a false result.
    in.readHeader();
    EXPECT_EQ(in.readString(), "next");
}

TEST(BrushPreset, CopiesShareOrDuplicateTexturesAndKeepTheUuid) {
    LogCapture log;
    BrushPreset src("Textured");
    src.setSampleTexture("tip", greyImage(4, 4, 10));
    src.setPatternTexture("paper", greyImage(8, 8, 20));
    src.setPreview(greyImage(2, 2, 30));

    // With false as the second argument the copy points at the same tip and pattern images as the
    // source. The preview is a separate image even so.
    BrushPreset shared(src, false);
    EXPECT_EQ(shared.sampleTexture().get(), src.sampleTexture().get());
    EXPECT_EQ(shared.patternTexture().get(), src.patternTexture().get());
    EXPECT_NE(shared.preview().get(), src.preview().get());
    EXPECT_EQ(shared.uuid(), src.uuid());

    BrushPreset deep;
    // Assignment duplicates the tip image: a different object with the same 16 bytes. The uuids of
    // the preset and its texture are carried over, so the copy still counts as the same brush by
    // uuid.
    deep = src;
    ASSERT_TRUE(deep.sampleTexture());
    EXPECT_NE(deep.sampleTexture().get(), src.sampleTexture().get());
    EXPECT_EQ(0, std::memcmp(deep.sampleTexture()->data, src.sampleTexture()->data, 16));
    EXPECT_EQ(deep.uuid(), src.uuid());
    EXPECT_EQ(deep.sampleTextureUuid(), "tip");
    EXPECT_TRUE(log.contains("BrushPreset::set "));
}

TEST(BrushPreset, ResetToDefaultKeepsIdentity) {
    LogCapture log;
    BrushPreset p("Named");
    const std::string uuid = p.uuid();
    p.setRadius(40.0f);
    p.setSampleTexture("tip", greyImage(2, 2, 1));
    // The reset clears the tip image together with its uuid and puts the radius back from 40 to 3,
    // while label and preset uuid stay, so references by uuid remain valid.
    p.resetToDefault();
    EXPECT_EQ(p.radius(), 3.0f);
    EXPECT_FALSE(p.sampleTexture());
    EXPECT_EQ(p.sampleTextureUuid(), "");
    EXPECT_EQ(p.label(), "Named");
    EXPECT_EQ(p.uuid(), uuid);
}

TEST(BrushPreset, AdjustedTexturesFollowTheirSettings) {
    LogCapture log;
    BrushPreset p;
    auto tip = greyImage(4, 4, 100);
    p.setSampleTexture("tip", tip);
    EXPECT_EQ(p.sampleTextureAdjusted().get(), tip.get()); // nothing to adjust: shared
    EXPECT_EQ(p.sampleTextureAdjustedAverage(), 100);

    // A brighter tip setting darkens the tip image; a brighter pattern
    // setting brightens the pattern.
    p.setSampleTextureBrightness(0.5f);
    // The setting 0.5 reaches the image code as -50 and turns grey 100 into 50. The adjustment
    // works on a copy, which is why the original tip still reads 100 further down.
    auto darker = p.sampleTextureAdjusted();
    ASSERT_TRUE(darker);
    EXPECT_EQ(darker->data[0], 50);
    EXPECT_EQ(p.sampleTextureAdjustedAverage(), 50);
    EXPECT_TRUE(log.contains("brightness -50 contrast 0"));
    EXPECT_EQ(tip->data[0], 100);

    p.setPatternTexture("paper", greyImage(64, 64, 100));
    p.setPatternTextureBrightness(0.5f);
    auto brighter = p.patternTextureAdjusted();
    ASSERT_TRUE(brighter);
    EXPECT_EQ(brighter->data[0], 150);

    p.setPatternTextureInvert(true);
    // The brightness set before still applies: 100 is raised to 150, and inverted that is 255 -
    // 150 = 205.
    EXPECT_EQ(p.patternTextureAdjusted()->data[0], 205);

    p.setPatternTextureScale(0.5f);
    ASSERT_TRUE(p.patternTextureAdjusted());
    // Scaling applies to the pixel size, 64 x 0.5 = 32.
    EXPECT_EQ(p.patternTextureAdjusted()->width, 32);
    EXPECT_EQ(p.patternTextureAdjusted()->channels(), 1);

    // 64 x 0.001 is well under one pixel, so there is no image to make and the result is null.
    // Callers have to test for that even when a pattern is set.
    p.setPatternTextureScale(0.001f);
    EXPECT_FALSE(p.patternTextureAdjusted());
    // A negative scale (from a preset file) is no size either.
    p.setPatternTextureScale(-0.5f);
    EXPECT_FALSE(p.patternTextureAdjusted());
}

// The adjusted images are made by the image library's own grey operations:
// a scaled pattern is its smooth resample, and a contrast above 100 inverts
// the stretch rather than thresholding.
TEST(BrushPreset, AdjustedTexturesAreTheImageLibrarysResampleAndContrast) {
    LogCapture log;
    auto paper = std::make_shared<SimpleImage>(16, 16, 1);
    // The pixels have to vary, because a flat image would come out the same from almost any
    // resampling. Values climb by 37 per pixel and wrap at 256, with 11 more per row: the first
    // row begins 0, 37, 74 and the second starts at (592 + 11) % 256 = 91.
    for (uint64_t i = 0; i < paper->size; ++i) paper->data[i] = (unsigned char)((i * 37 + (i / 16) * 11) % 256);

    BrushPreset p;
    p.setPatternTexture("paper", paper);
    p.setPatternTextureScale(1.5f);
    const std::shared_ptr<SimpleImage> scaled = p.patternTextureAdjusted();
    // The size is 16 x 1.5 = 24 on each side.
    const std::shared_ptr<SimpleImage> expected = paper->resampleImage(24, 24, false, false, true);
    ASSERT_TRUE(scaled);
    ASSERT_TRUE(expected);
    // The sizes must match before memcmp, which reads expected->size bytes from both buffers.
    ASSERT_EQ(scaled->size, expected->size);
    EXPECT_EQ(std::memcmp(scaled->data, expected->data, expected->size), 0);

    struct Case {
        float contrast;
        unsigned char in, out;
    } cases[] = {
        {1.5f, 100, 181}, // 150: (100 - 127) x 100 / -50 + 127 = 181
        {1.0f, 127, 0},   // 100: below 128 goes to 0
        {1.0f, 128, 255}, //       from 128 up to 255
        {-0.5f, 27, 77},  // -50: (27 - 127) x 50 / 100 + 127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contrast);
        BrushPreset q;
        q.setPatternTexture("flat", greyImage(4, 4, c.in));
        q.setPatternTextureContrast(c.contrast);
        ASSERT_TRUE(q.patternTextureAdjusted());
        EXPECT_EQ(q.patternTextureAdjusted()->data[5], c.out);
    }
}

namespace {

// One brush of the older binary format, little-endian.
void writeLegacyBrush(G3D::BinaryOutput& b, const std::string& label, bool tipPresent, G3D::uint64 tipBytes,
                      unsigned char tipValue) {
    // The format has no keys or field lengths, so position alone gives a value its meaning. One
    // field of the wrong width would shift everything behind it, in this brush and the ones that
    // follow.
    b.writeString(label);
    b.writeString("Ab");
    b.writeString("ignored");
    // Ten 4-byte words, with integers at indexes 1, 5 and 9 and floats elsewhere. Index 0 comes
    // back as the radius 7, index 1 as its dynamics and index 9 as the rotation dynamics 4. Small
    // integers pass through the float array exactly.
    const float words1[10] = {7.0f, 1, 0.1f, 0.2f, 0.9f, 0, 0.3f, 0.4f, 1.5f, 4};
    for (int i = 0; i < 10; ++i) {
        if (i == 1 || i == 5 || i == 9)
            b.writeInt32(int(words1[i]));
        else
            b.writeFloat32(words1[i]);
    }
    b.writeUInt8(1);
    b.writeUInt8(0);
    b.writeFloat32(0.5f); // rotationJitter
    b.writeFloat32(0.8f); // flow
    b.writeInt32(1);      // flowDynamics
    for (int i = 0; i < 2; ++i) b.writeFloat32(0.0f);
    b.writeInt32(0); // positionDynamics
    for (int i = 0; i < 2; ++i) b.writeFloat32(0.0f);
    b.writeFloat32(0.7f); // fallOff
    b.writeFloat32(0.0f);
    b.writeFloat32(0.0f);
    b.writeFloat32(0.9f);  // opacity
    b.writeFloat32(0.15f); // spacing
    b.writeInt32(5);       // stabilisation
    b.writeUInt8(1);
    b.writeUInt8(0);
    b.writeUInt8(1);
    // A presence byte comes first, and only when it is 1 do width, height, a 64-bit byte count and
    // the pixels follow. For 2 x 2 pixels, 4 bytes mean one channel.
    b.writeUInt8(tipPresent ? 1 : 0);
    if (tipPresent) {
        b.writeUInt32(2);
        b.writeUInt32(2);
        b.writeUInt64(tipBytes);
        for (G3D::uint64 i = 0; i < tipBytes; ++i) b.writeUInt8(tipValue);
    }
    b.writeUInt8(1);
    b.writeUInt8(1);
    b.writeFloat32(0.25f);
    b.writeFloat32(0.0f);
    b.writeUInt8(0); // no pattern
    // The pattern's settings follow even though no pattern image is present; 0.5 is read back as
    // its opacity and 3 as the Overlay mode.
    b.writeUInt8(1);
    b.writeFloat32(0.5f);
    b.writeInt32(3);
    b.writeUInt8(0);
    b.writeFloat32(1.0f);
    b.writeFloat32(0.0f);
    b.writeFloat32(0.0f);
}

} // namespace

TEST(BrushPreset, LegacyRecordsFillEveryFieldAndShareIdenticalTips) {
    LogCapture log;
    G3D::BinaryOutput b("<memory>", G3D::G3D_LITTLE_ENDIAN);
    writeLegacyBrush(b, "Old A", true, 4, 200);
    writeLegacyBrush(b, "Old B", true, 4, 200);
    // This tip is marked present but has a byte count of 0, so width and height are written and no
    // pixels follow.
    writeLegacyBrush(b, "Old C", true, 0, 0);
    G3D::BinaryInput in(b.getCArray(), b.size(), G3D::G3D_LITTLE_ENDIAN);
    auto textures = std::make_shared<BrushTextures>();

    // The three loads share one input, so each must stop exactly at the end of its own record for
    // the next to start in the right place.
    BrushPreset a, bb, c;
    a.loadLegacy(in, textures);
    bb.loadLegacy(in, textures);
    c.loadLegacy(in, textures);
    EXPECT_FALSE(in.hasMore());

    EXPECT_EQ(a.label(), "Old A");
    EXPECT_EQ(a.abbreviatedLabel(), "Ab");
    EXPECT_EQ(a.radius(), 7.0f);
    EXPECT_EQ(a.radiusDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(a.rotationDynamics(), BrushDynamicsMode(4));
    EXPECT_TRUE(a.rotationFlipX());
    EXPECT_EQ(a.flow(), 0.8f);
    EXPECT_EQ(a.flowDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(a.stabilisation(), 5);
    EXPECT_TRUE(a.lockTransparency());
    EXPECT_TRUE(a.smoothing());
    EXPECT_TRUE(a.sampleTextureInvert());
    EXPECT_EQ(a.sampleTextureBrightness(), 0.25f);
    EXPECT_EQ(a.patternTextureMode(), BrushPatternBlendMode::Overlay);

    ASSERT_TRUE(a.sampleTexture());
    // Old A and Old B carry the same pixels, so the second load gets the uuid and the very image
    // object of the first. The store ends up with one entry, labelled after the brush that brought
    // it in.
    EXPECT_EQ(a.sampleTextureUuid(), bb.sampleTextureUuid());
    EXPECT_EQ(a.sampleTexture().get(), bb.sampleTexture().get());
    EXPECT_EQ(textures->size(), 1u);
    std::string label;
    EXPECT_TRUE(textures->getLabel(a.sampleTextureUuid(), label));
    EXPECT_EQ(label, "Old A - Tip");

    EXPECT_FALSE(c.sampleTexture()); // byte count 0: no image, the record goes on
    EXPECT_TRUE(c.sampleTextureActive());
    EXPECT_EQ(c.patternTextureOpacity(), 0.5f);
}

// A legacy record read where no texture store is open keeps its tip,
// under a uuid of its own.
TEST(BrushPreset, LegacyRecordWithoutATextureStoreKeepsItsTip) {
    LogCapture log;
    G3D::BinaryOutput b("<memory>", G3D::G3D_LITTLE_ENDIAN);
    writeLegacyBrush(b, "Old A", true, 4, 200);
    G3D::BinaryInput in(b.getCArray(), b.size(), G3D::G3D_LITTLE_ENDIAN);
    std::shared_ptr<BrushTextures> none;
    BrushPreset a;
    a.loadLegacy(in, none);
    EXPECT_FALSE(in.hasMore());
    ASSERT_TRUE(a.sampleTexture());
    EXPECT_EQ(a.sampleTexture()->size, 4u);
    EXPECT_FALSE(a.sampleTextureUuid().empty());
}

// The image is 2 x 2, so its byte count should be 4 times the channels. A count of 5 doesn't
// divide by 4, and 20 would mean five channels; both are dropped quietly. A count of 1 << 40
// exceeds the input and throws.
TEST(BrushPreset, LegacyImagesThatCannotBeRealAreRefused) {
    struct Case {
        const char* name;
        G3D::uint64 claimed;
        size_t present;
        bool throws;
    } cases[] = {
        {"count beyond the data", 1ull << 40, 4, true},
        {"count not a whole number of channels", 5, 5, false},
        {"more than four channels", 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        G3D::BinaryOutput t("<memory>", G3D::G3D_LITTLE_ENDIAN);
        t.writeString("X");
        t.writeString("");
        t.writeString("");
        // Zero has the same four bytes as an integer or a float, so whole runs of fields can be
        // written as Int32. The ten words, two flag bytes and fourteen words match the layout in
        // writeLegacyBrush up to its three flags.
        for (int i = 0; i < 10; ++i) t.writeInt32(0);
        t.writeUInt16(0);
        for (int i = 0; i < 14; ++i) t.writeInt32(0);
        t.writeUInt8(0);
        t.writeUInt8(0);
        t.writeUInt8(0);
        t.writeUInt8(1);
        t.writeUInt32(2);
        t.writeUInt32(2);
        t.writeUInt64(c.claimed);
        for (size_t i = 0; i < c.present; ++i) t.writeUInt8(1);
        for (int i = 0; i < 2; ++i) t.writeUInt8(0);
        for (int i = 0; i < 2; ++i) t.writeFloat32(0);
        t.writeUInt8(0);
        t.writeUInt8(0);
        t.writeFloat32(0);
        t.writeInt32(0);
        t.writeUInt8(0);
        for (int i = 0; i < 3; ++i) t.writeFloat32(0);
        G3D::BinaryInput in(t.getCArray(), t.size(), G3D::G3D_LITTLE_ENDIAN);
        auto textures = std::make_shared<BrushTextures>();
        BrushPreset p;
        if (c.throws) {
            EXPECT_THROW(p.loadLegacy(in, textures), const char*);
        } else {
            p.loadLegacy(in, textures);
            // The preset gets no tip, yet the bytes of the image must have been read past, or the
            // settings behind it would be misread and input would be left over.
            EXPECT_FALSE(p.sampleTexture());
            EXPECT_FALSE(in.hasMore());
        }
        // This holds after the throw as well: a refused image leaves no entry in the store.
        EXPECT_EQ(textures->size(), 0u);
    }
}
