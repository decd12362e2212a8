// Drag payloads arrive from other programs too: every count and length in a
// valid payload, in turn claiming far more than the bytes behind it, is
// refused or read as far as the bytes go, in memory in proportion to them.
#include "ColorSwatch.h"
#include "InflatedFields.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/Stage/StageEntriesDragPayload.h"
#include "UI/Palettes/TimelineDragPayloads.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
// The pointer borrows the string's own buffer, so it holds only while that string lives unchanged.
// The length travels separately as b.size(), so a zero byte inside a payload doesn't cut it short.
const unsigned char* data(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
// uuid('a') gives "{aaaaaaaa-0000-0000-0000-000000000000}", 38 characters. Letters past f are
// passed as well, so the text has a uuid's shape and length but isn't always hexadecimal.
const std::string uuid(char c) { return "{" + std::string(8, c) + "-0000-0000-0000-000000000000}"; }
} // namespace

// Each block writes a valid payload and hands it to inflateEveryField with a reader to run on byte
// strings. A read may succeed or fail here; what is fixed is that a failed one leaves an error
// text.
TEST(DragPayloadSizes, FieldsClaimingHugeSizesCostWhatThePayloadHolds) {
    const std::string layers = LayersDragPayload::write({{uuid('a'), uuid('b'), true}, {uuid('c'), uuid('d'), false}});
    // The result must be above zero, so a run that reports nothing fails instead of passing
    // without a check.
    EXPECT_GT(inflateEveryField("layers", layers,
                                [](const std::string& b) {
                                    std::vector<LayersDragPayload::Entry> entries;
                                    // Declared inside the reader, so it starts empty on each call
                                    // and a text found after a refusal comes from that read alone.
                                    std::string error;
                                    if (!LayersDragPayload::read(data(b), b.size(), entries, error))
                                        EXPECT_FALSE(error.empty());
                                }),
              0);
    const std::string panels = PanelsDragPayload::write(std::vector<std::string>{uuid('e'), uuid('f')});
    EXPECT_GT(inflateEveryField("panels", panels,
                                [](const std::string& b) {
                                    std::vector<PanelsDragPayload::Record> records;
                                    std::string error;
                                    if (!PanelsDragPayload::read(data(b), b.size(), records, error))
                                        EXPECT_FALSE(error.empty());
                                }),
              0);
    const std::string brushes = BrushesDragPayload::write({{uuid('g'), true}, {uuid('h'), false}});
    EXPECT_GT(inflateEveryField("brushes", brushes,
                                [](const std::string& b) {
                                    // The reader fills a map, so entries with equal keys would
                                    // fold into one. The two written above have different keys and
                                    // opposite flags.
                                    std::map<std::string, bool> entries;
                                    std::string error;
                                    if (!BrushesDragPayload::read(data(b), b.size(), entries, error))
                                        EXPECT_FALSE(error.empty());
                                }),
              0);
    using namespace TimelineDragPayloads;
    // Two records of two texts each. The unqualified names from here on come from the using
    // directive above.
    const std::string clips = writeClips({{uuid('i'), uuid('j')}, {uuid('k'), uuid('l')}});
    EXPECT_GT(inflateEveryField("clips", clips,
                                [](const std::string& b) {
                                    std::vector<ClipRecord> records;
                                    std::string error;
                                    if (!readClips(data(b), b.size(), records, error)) EXPECT_FALSE(error.empty());
                                }),
              0);
    // A track payload is written from a single text, so the reader below fills one string and not
    // a list.
    const std::string track = writeTrack(uuid('m'));
    EXPECT_GT(inflateEveryField("track", track,
                                [](const std::string& b) {
                                    std::string trackUuid, error;
                                    if (!readTrack(data(b), b.size(), trackUuid, error)) EXPECT_FALSE(error.empty());
                                }),
              0);
}

// The outliner's, the asset list's and the colour payloads, which hold texts
// behind a count or none: a count past the bytes is refused before anything
// is reserved for it, and a text runs only to the payload's end.
TEST(DragPayloadSizes, StageAssetAndColourPayloadsCostWhatTheyHold) {
    // Three texts make the list. Unlike the test above, this one also checks what the reader
    // leaves in its output.
    const std::string entries = StageEntriesDragPayload::write({uuid('a'), uuid('b'), uuid('c')});
    EXPECT_GT(inflateEveryField("stage entries", entries,
                                [](const std::string& b) {
                                    std::vector<std::string> uuids;
                                    std::string error;
                                    if (!StageEntriesDragPayload::read(data(b), b.size(), uuids, error)) {
                                        EXPECT_FALSE(error.empty());
                                        // A refused payload must not leave a half-read list
                                        // behind, which a caller could take for a short but good
                                        // one.
                                        EXPECT_TRUE(uuids.empty());
                                    }
                                    // Checked after success and refusal alike: each text needs at
                                    // least one byte of payload, so 10 bytes can never give 11
                                    // entries.
                                    EXPECT_LE(uuids.size(), b.size());
                                }),
              0);
    const std::string assets = AssetsDragPayload::write({{"Model", uuid('d')}, {"Image", uuid('e')}});
    EXPECT_GT(inflateEveryField("assets", assets,
                                [](const std::string& b) {
                                    std::vector<AssetsDragPayload::Record> records;
                                    std::string error;
                                    if (!AssetsDragPayload::read(data(b), b.size(), records, error)) {
                                        EXPECT_FALSE(error.empty());
                                        EXPECT_TRUE(records.empty());
                                    }
                                    // A record holds two texts, hence two bytes at the least: 5
                                    // records need 10 bytes. Counting records alone would let
                                    // through twice as many.
                                    EXPECT_LE(records.size() * 2, b.size());
                                    // Stands outside the branch, so the key is also read from
                                    // payloads that the full read refused, and it may not be
                                    // longer than they are.
                                    EXPECT_LE(AssetsDragPayload::readKey(b.data(), b.size()).size(), b.size());
                                }),
              0);
    ColorSwatch swatch("Sky", G3D::Color3(0.2f, 0.4f, 0.9f));
    // The constructor takes only a name and a colour, so the uuid is set separately before the
    // swatch is written.
    swatch.setUuid(uuid('f'));
    EXPECT_GT(inflateEveryField("colour", ColorDragPayload::write(swatch),
                                [](const std::string& b) {
                                    ColorDragPayload payload;
                                    std::string error;
                                    if (!ColorDragPayload::read(data(b), b.size(), payload, error))
                                        EXPECT_FALSE(error.empty());
                                    // The sum is bounded, not each text alone, so the same bytes
                                    // can't be counted for both: a 40-byte payload can't give a
                                    // 38-byte uuid and a 10-byte label.
                                    EXPECT_LE(payload.uuid.size() + payload.label.size(), b.size());
                                }),
              0);
}
