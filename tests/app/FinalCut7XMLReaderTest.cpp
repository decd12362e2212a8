// The edit XML reader on files as editing programs write them (committed
// fixtures written after the format's description), its version question,
// its refusals, and the rules the imports build on it.
#include "FinalCut7XMLRules.h"
#include "InflatedFields.h"
#include "QuillCoreStreams.h"
#include "TempDir.h"
#include "UI/FinalCutPro7Import/FinalCut7XML.h"
#include <QFileInfo>
#include <QXmlStreamReader>
#include <fstream>
#include <set>
#include <sstream>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

namespace {

// Ends in a slash, so a test appends just the file name. The folder macro has to be a string
// literal, because the two pieces are joined when the file is compiled.
const QString fixtures = QStringLiteral(QUILL_TEST_DATA_DIR "/fcp7/");

// Uses EXPECT and not ASSERT because gtest's fatal macros can't be used in a function that returns
// a value. After a failed read the test carries on with whatever the data holds, so callers assert
// the sizes before they index.
FinalCut7XMLData readFixture(const char* name) {
    FinalCut7XMLData data;
    QString error;
    EXPECT_TRUE(readFinalCut7XMLFile(fixtures + name, data, error)) << error.toStdString();
    return data;
}

// Builds a file with one sequence and one video track, 64 by 48. The version is put straight after
// "xmeml" inside the root tag, so it must bring its own leading blank, as in " version=\"5\"", or
// be empty for a root without the attribute. One arg call fills all three places together, so a
// "%20" in the items stays as text and is not taken for a place to fill.
QByteArray document(const QString& version, const QString& timebase, const QString& items) {
    return QStringLiteral("<?xml version=\"1.0\"?><xmeml%1><sequence id=\"S\"><name>Cut</name><media><video>"
                          "<format><samplecharacteristics><rate><timebase>%2</timebase></rate><width>64</width>"
                          "<height>48</height></samplecharacteristics></format><track>%3</track></video></media>"
                          "</sequence></xmeml>")
        .arg(version, timebase, items)
        .toUtf8();
}

TEST(FinalCut7XMLReader, AnEditorsSequenceGivesItsOwnClipItemsAndTimes) {
    std::ostringstream log;
    std::ostream* const was = out;
    // The reader logs to the global stream, so it is pointed at a local one for this single read.
    // It has to be put back before the test ends, or it would point to a stream that no longer
    // exists. The read in between has no fatal assertion that could leave the test early.
    out = &log;
    const FinalCut7XMLData data = readFixture("editor-sequence.xml");
    out = was;
    // Each kind of track is named in the log as it is entered.
    EXPECT_NE(log.str().find("isVideoTrack\n"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("isAudioTrack\n"), std::string::npos) << log.str();
    EXPECT_EQ(data.project->name, "Reel 1 cut");
    EXPECT_EQ(data.project->id, "sequence-1");
    // The rate is the whole time base even for an NTSC sequence: 30 here, with the NTSC flag kept
    // beside it.
    EXPECT_EQ(data.framesPerSecond(), 30);
    EXPECT_TRUE(data.project->ntsc);
    EXPECT_EQ(data.project->width, "1280");
    EXPECT_EQ(data.project->height, "720");
    // Fatal, since the lines below index the tracks. Type 1 is a video track and type 2 an audio
    // track; a later test shows 0 for a track of neither kind.
    ASSERT_EQ(data.tracks.size(), 3u);
    EXPECT_EQ(data.tracks[0]->type, 1);
    EXPECT_EQ(data.tracks[1]->type, 2);
    // A track's own enabled and locked are not read: every track is
    // enabled and locked as made, the switched-off third one too.
    for (const auto& track : data.tracks) {
        EXPECT_TRUE(track->enable);
        EXPECT_TRUE(track->locked);
    }

    // The nested sequence's item and the transition are not clips of the
    // track; a filter's start and end do not move its clip item.
    const auto video = data.trackClips(0);
    const struct {
        const char *name, *start, *end, *path, *scale;
    } want[] = {{"boards_010.png", "0", "48", "/Volumes/Edit Drive/Boards/boards_010.png", "50"},
                {"boards_020.jpg", "60", "-1", "/Volumes/Edit Drive/Boards/boards_020.jpg", ""},
                {"boards_030.png", "-1", "200", "/Volumes/Edit Drive/Boards/boards_030.png", ""},
                {"alt take.png", "200", "230", "/Volumes/Edit Drive/Boards/boards_010.png", ""},
                {"Nested shots", "230", "300", "", ""},
                {"boards_040.png", "300", "400", "/Volumes/Edit Drive/Boards/inner.png", ""}};
    ASSERT_EQ(video.size(), std::size(want));
    for (size_t i = 0; i < video.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(video[i]->name, want[i].name);
        EXPECT_EQ(video[i]->timeStart, want[i].start);
        EXPECT_EQ(video[i]->timeEnd, want[i].end);
        // An empty wanted path means no URL whatever, so the host part is added just when the path
        // has a first character.
        EXPECT_EQ(video[i]->pathurl, want[i].path[0] ? "file://localhost" + QString(want[i].path) : QString());
        EXPECT_EQ(video[i]->scale, want[i].scale);
    }
    // The in point counts frames in the clip's source and says nothing of its place on the track:
    // this item starts at 0 on the track and at 1000 in its source.
    EXPECT_EQ(video[0]->clipIn, "1000");
    EXPECT_EQ(video[0]->stillframe, "TRUE");
    EXPECT_EQ(video[1]->uuid, "A1B2C3D4-0000-4000-8000-000000000020");

    // Both channels of the stereo pair name the one file.
    for (size_t t : {1u, 2u}) {
        const auto audio = data.trackClips(t);
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(audio[0]->name, "Dialogue take 3");
        EXPECT_EQ(audio[0]->timeStart, "15");
        EXPECT_EQ(audio[0]->timeEnd, "315");
        EXPECT_EQ(audio[0]->clipIn, "30");
        EXPECT_EQ(audio[0]->pathurl, "file://localhost/Volumes/Edit Drive/Audio/dialogue_03.wav");
        // Sound has no still flag, so the text stays empty. Code that tests for "TRUE" or "FALSE"
        // has to expect this third value.
        EXPECT_EQ(audio[0]->stillframe, "");
    }
}

TEST(FinalCut7XMLReader, ItemsKeepTheirNamesUuidsAndStillFlags) {
    // Five items, one question each: an empty name with an id to fall back on, a uuid used twice
    // with the second one inside an item history, a movie marked as not still, a PNG marked as not
    // still, and a path with blanks around it. The second item names file "f" by its id alone.
    const QByteArray bytes =
        document(" version=\"5\"", "25",
                 "<clipitem id=\"Shot 1\"><name></name><start>0</start><end>5</end><uuid>ABC</uuid>"
                 "<file id=\"f\"><pathurl>file://localhost/C:/My%20Edit/001-A.JPG</pathurl></file></clipitem>"
                 "<clipitem id=\"b\"><start>5</start><end>9</end><itemhistory><uuid>ABC</uuid></itemhistory>"
                 "<file id=\"f\"/></clipitem>"
                 "<clipitem id=\"c\"><start>9</start><end>12</end><file id=\"g\"><pathurl>x.mov</pathurl>"
                 "<media><video><stillframe>FALSE</stillframe></video></media></file></clipitem>"
                 "<clipitem id=\"d\"><start>12</start><end>13</end><file id=\"h\"><pathurl>y.png</pathurl>"
                 "<stillframe>FALSE</stillframe></file></clipitem>"
                 "<clipitem id=\"e\"><start>13</start><end>14</end><file id=\"i\"><pathurl> z%20.png </pathurl>"
                 "</file></clipitem>");
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XML(bytes, data, error)) << error.toStdString();
    const auto clips = data.trackClips(0);
    ASSERT_EQ(clips.size(), 5u);
    // The name element is there but empty, so the id stands in for it.
    EXPECT_EQ(clips[0]->name, "Shot 1");
    EXPECT_EQ(clips[0]->uuid, "ABC");
    EXPECT_EQ(clips[0]->pathurl, "file://localhost/C:/My Edit/001-A.JPG");
    // The file gives no still flag here. The image ending decides, and its upper case does not
    // matter.
    EXPECT_EQ(clips[0]->stillframe, "TRUE");
    // The second "ABC" is taken: a new key, both list it.
    EXPECT_NE(clips[1]->uuid, "ABC");
    // The new key is written without braces, which QUuid's default text form would have.
    EXPECT_FALSE(clips[1]->uuid.contains('{'));
    // The key and the list are separate: the key tells clips apart and may be made up, while the
    // list keeps the uuid as the file gave it.
    EXPECT_EQ(clips[1]->uuids, std::deque<QString>{"ABC"});
    EXPECT_EQ(clips[1]->pathurl, clips[0]->pathurl);
    EXPECT_EQ(clips[2]->stillframe, "FALSE");
    // The file says FALSE, yet a PNG comes out as a still. The movie above keeps its FALSE.
    EXPECT_EQ(clips[3]->stillframe, "TRUE");
    // The path is the element's whole text, decoded: blanks around it stay.
    EXPECT_EQ(clips[4]->pathurl, " z .png ");
}

// What the sequence itself says, not what other elements of the file that
// share its element names say.
TEST(FinalCut7XMLReader, TheSequenceIsReadFromItsOwnElements) {
    // The first sequence gives a rate but no format, and holds two more kinds of name, in a filter
    // and in a marker. The second sequence is complete. A reader that took the last value met
    // would give "Second cut", S-2 and 30 frames a second, so each mix-up shows as a wrong value
    // below.
    const QByteArray bytes =
        "<xmeml version=\"5\"><sequence id=\"first\"><name>First cut</name><uuid>S-1</uuid>"
        "<rate><timebase>24</timebase></rate><media><video><track>"
        "<clipitem id=\"a\"><start>0</start><end>5</end><filter><effect><name>Basic Motion</name>"
        "<parameter><name>Scale</name><value>100</value></parameter></effect></filter></clipitem>"
        "</track></video></media><marker><name>Reel change</name><in>3</in></marker></sequence>"
        "<sequence id=\"second\"><name>Second cut</name><uuid>S-2</uuid><media><video><format>"
        "<samplecharacteristics><rate><timebase>30</timebase></rate></samplecharacteristics></format>"
        "<track><clipitem id=\"b\"><start>0</start><end>9</end></clipitem></track></video></media>"
        "</sequence></xmeml>";
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XML(bytes, data, error)) << error.toStdString();
    // A marker's name is not the sequence's, nor a second sequence's.
    EXPECT_EQ(data.project->id, "first");
    EXPECT_EQ(data.project->name, "First cut");
    EXPECT_EQ(data.project->uuid, "S-1");
    // The rate the sequence gives itself when its format gives none.
    EXPECT_EQ(data.framesPerSecond(), 24);
    // The second sequence's track is not mixed into the first's.
    ASSERT_EQ(data.tracks.size(), 1u);
    const auto clips = data.trackClips(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->timeEnd, "5");
    // Written without blanks between elements, the value still follows
    // its parameter's name.
    EXPECT_EQ(clips[0]->scale, "100");

    // A track outside the video and audio elements is of the kind met
    // last, of none before either.
    FinalCut7XMLData loose;
    // One track lies straight in the sequence before any video or audio element, the other after
    // an audio element that is already closed. The rate is needed because a sequence without one
    // is refused.
    ASSERT_TRUE(readFinalCut7XML("<xmeml version=\"5\"><sequence><rate><timebase>24</timebase></rate><track>"
                                 "<clipitem id=\"a\"/></track><media><audio/><track/></media></sequence></xmeml>",
                                 loose, error))
        << error.toStdString();
    ASSERT_EQ(loose.tracks.size(), 2u);
    EXPECT_EQ(loose.tracks[0]->type, 0);
    // A track of no kind still keeps its clips.
    EXPECT_EQ(loose.tracks[0]->clipUuids.size(), 1u);
    EXPECT_EQ(loose.tracks[1]->type, 2);
}

// The reader streams the file: its size alone refuses nothing.
TEST(FinalCut7XMLReader, AFileOverSixtyFourMiBIsReadLikeAnyOther) {
    quilltest::TempDir dir("quill-fcp7-long");
    const QString path = QString::fromStdString(dir.path() + "/long.xml");
    {
        // The small document is split before its media element and the filler goes in between,
        // inside the sequence, so the reader has to get through all of it to reach the track. The
        // enclosing block closes the stream, which puts the last bytes on disk before the size is
        // asked and the file is read.
        const QByteArray whole =
            document(" version=\"5\"", "25", "<clipitem id=\"a\"><start>0</start><end>5</end></clipitem>");
        const qsizetype cut = whole.indexOf("<media>");
        std::ofstream f(path.toStdString(), std::ios::binary);
        f.write(whole.constData(), cut);
        // Each filler line is 6 + 1018 + 8 = 1032 bytes. Written 66576 times that makes 68706432
        // bytes, above the 67108864 of 64 MiB. Shortening the line or the count can drop the file
        // below the limit the test is about.
        const std::string pad = "<note>" + std::string(1018, ' ') + "</note>\n";
        for (int k = 0; k < 65 * 1024 + 16; ++k) f << pad;
        f.write(whole.constData() + cut, whole.size() - cut);
    }
    ASSERT_GT(QFileInfo(path).size(), 64ll * 1024 * 1024);
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XMLFile(path, data, error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(data.framesPerSecond(), 25);
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.trackClips(0).size(), 1u);
}

TEST(FinalCut7XMLReader, OtherVersionsAreReadOnlyWhenTheQuestionSaysSo) {
    // Versions 5 and 4 are read without a question, so their answer column is not used. Version 6
    // and a root without a version ask, and the answer decides whether the file is read.
    const struct {
        const char* version;
        bool asked, answer, read;
    } cases[] = {{" version=\"5\"", false, false, true},
                 {" version=\"4\"", false, false, true},
                 {" version=\"6\"", true, true, true},
                 {" version=\"6\"", true, false, false},
                 {"", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        bool asked = false;
        FinalCut7XMLData data;
        QString error;
        const bool read = readFinalCut7XML(
            document(c.version, "25", "<clipitem id=\"a\"><start>0</start><end>1</end></clipitem>"), data, error,
            [&](const QString& text, const QString& informative) {
                asked = true;
                // Just the opening is compared, so text may follow it without breaking the test.
                EXPECT_TRUE(text.startsWith("Selected file is not a genuine 'Final Cut Pro 7 XML' File."));
                EXPECT_EQ(informative, "Are you sure you wish to continue?");
                return c.answer;
            });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(read, c.read);
        // After a "no" the data holds no clips, so a refused file leaves nothing half read for the
        // caller to pick up.
        EXPECT_EQ(data.clips.size(), c.read ? 1u : 0u);
        if (!read) {
            // Declining counts as a failure with a message, not as a silent stop.
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(FinalCut7XMLReader, FilesWithoutAUsableSequenceAreRefusedWithAReason) {
    // The version is 5 wherever there is an xmeml root, so no question comes between the file and
    // its refusal. The last file breaks off inside the sequence's tag: with no sequence read, the
    // XML error is the reason given, not the missing sequence.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {{"time base 0", document(" version=\"5\"", "0", ""), "no usable frame rate"},
                 {"no time base", document(" version=\"5\"", "", ""), "no usable frame rate"},
                 {"not xmeml", "<?xml version=\"1.0\"?><fcpxml version=\"1.8\"/>", "no \"xmeml\" root"},
                 {"no sequence", "<xmeml version=\"5\"><clip id=\"a\"/></xmeml>", "holds no sequence"},
                 {"cut off before the sequence", "<?xml version=\"1.0\"?><xmeml version=\"5\"><seq", "XML error"}};
    for (const auto& c : cases) {
        FinalCut7XMLData data;
        QString error;
        EXPECT_FALSE(readFinalCut7XML(c.bytes, data, error)) << c.what;
        // Compares a part of the message, so the wording around it is free to change.
        EXPECT_TRUE(error.contains(c.says)) << c.what << ": " << error.toStdString();
    }
    FinalCut7XMLData data;
    QString error;
    // A file that can't be opened fails through the same error text, which names the path.
    EXPECT_FALSE(readFinalCut7XMLFile("/nonexistent/edit.xml", data, error));
    EXPECT_TRUE(error.contains("/nonexistent/edit.xml")) << error.toStdString();
}

// Broken XML after a usable sequence is not a refusal: the imports take
// what was read and keep the reader's text for their own messages.
TEST(FinalCut7XMLReader, XMLThatBreaksOffAfterTheSequenceIsReadUpToTheBreak) {
    QByteArray bytes = document(" version=\"5\"", "25",
                                "<clipitem id=\"a\"><start>0</start><end>1</end></clipitem>"
                                "<clipitem id=\"b\"><start>1</start><end>2</end></clipitem><clipitem id=\"c\">");
    // Five characters in is "<clip", so the break falls inside the third item's tag name and the
    // two finished items before it remain.
    bytes.truncate(bytes.indexOf("<clipitem id=\"c\">") + 5);
    FinalCut7XMLData data;
    // Filled beforehand to show that the old text is replaced and not added to.
    QString error = "stale";
    // True together with a text in error is a possible outcome, so a caller that looks at the
    // return value alone misses that the file was broken.
    ASSERT_TRUE(readFinalCut7XML(bytes, data, error)) << error.toStdString();
    EXPECT_TRUE(error.startsWith("XML error: ")) << error.toStdString();
    EXPECT_GT(error.size(), QString("XML error: ").size()) << "the reader's own text follows";
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.trackClips(0).size(), 2u);

    FinalCut7XMLData clean;
    // The same error string goes in with the last read's text still in it; a read without trouble
    // empties it.
    ASSERT_TRUE(readFinalCut7XML(document(" version=\"5\"", "25", ""), clean, error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(FinalCut7XMLReader, ACutOffClipItemIsDroppedAndTheRestKept) {
    QByteArray bytes = document(" version=\"5\"", "25",
                                "<clipitem id=\"a\"><start>0</start><end>1</end></clipitem>"
                                "<clipitem id=\"b\"><start>1</start>");
    // The element "<start>1</start>" is 16 characters long, so the cut comes right after it, and
    // the second item has its start but no end tag. An item counts once it is closed, which is why
    // one clip is left.
    bytes.truncate(bytes.indexOf("<start>1</start>") + 16);
    QXmlStreamReader reader(bytes);
    FinalCut7XMLData data;
    // This entry point works on a reader that the caller owns, so the XML error is asked of the
    // reader afterwards and not returned as text.
    parseFinalCut7XML(reader, data);
    EXPECT_TRUE(reader.hasError());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.trackClips(0).size(), 1u);
}

// Track layouts the imports meet: gaps, transitions on either side,
// overlaps and unknown uuids.
TEST(FinalCut7XMLRules, TrackItemsBecomePanelsWithBlankGaps) {
    using Item = FinalCut7XMLRules::TrackItem;
    // An item is a flag for a known uuid, a start and an end, with -1 for an edge in a transition.
    // A missing start takes the end before it: {0, 50} then {-1, 80} gives 50 and 30 frames. A
    // missing end takes the next start: {0, -1} then {250, 300} gives 250 and 50. Where both sides
    // of one cut are missing, the time is split in half: 100 to 300 gives 100 each. With nothing
    // to measure against, the panel lasts 0.
    const struct {
        const char* what;
        std::vector<Item> items;
        const char* panels; // "B12" blank of 12 frames, "0:48" item 0 of 48 frames
    } cases[] = {
        {"first starts late", {{true, 100, 150}}, "B100 0:50"},
        {"a gap between", {{true, 0, 48}, {true, 60, 120}}, "0:48 B12 1:60"},
        {"start in a transition", {{true, 0, 50}, {true, -1, 80}}, "0:50 1:30"},
        {"end in a transition", {{true, 0, -1}, {true, 250, 300}}, "0:250 1:50"},
        {"both sides", {{true, 100, -1}, {true, -1, 300}}, "B100 0:100 1:100"},
        {"last ends in a transition", {{true, 0, 10}, {true, 10, -1}}, "0:10 1:0"},
        {"unknown uuid keeps the end", {{true, 0, 10}, {false, 0, 0}, {true, 10, 20}}, "0:10 2:10"},
        // An overlap still makes its blank panel, which lasts nothing.
        {"overlap", {{true, 0, 50}, {true, 40, 60}}, "0:50 B0 1:20"},
        {"transitions everywhere", {{true, 0, -1}, {true, -1, -1}}, "0:0 1:0"},
        {"ends before it starts", {{true, 10, 4}, {true, 12, 20}}, "B10 0:0 B2 1:8"},
        {"times beyond an int", {{true, 0, INT64_MAX}, {true, -5, 3}}, "0:2147483647 B0 1:3"},
        // An end in a transition runs to the next start, over a gap too.
        {"end in a transition before a gap", {{true, 0, -1}, {true, 314, 400}}, "0:314 1:86"},
        {"shared edge", {{true, 0, -1}, {true, -1, 80}}, "0:40 1:40"},
    };
    for (const auto& c : cases) {
        // Item numbers are places in the input, so an unknown item makes no panel but keeps its
        // number: items 0 and 2 remain. An item from 10 to 4 lasts 0 frames and leaves the
        // position at 10, so the next one at 12 gets a blank of 2. An overlapping item keeps its
        // own length, 40 to 60 giving 20, and a length beyond an int is held at 2147483647.
        std::string got;
        for (const auto& p : FinalCut7XMLRules::planSequencePanels(c.items)) {
            if (!got.empty()) got += " ";
            got += p.blank ? "B" + std::to_string(p.frames) : std::to_string(p.item) + ":" + std::to_string(p.frames);
        }
        EXPECT_EQ(got, c.panels) << c.what;
    }
}

TEST(FinalCut7XMLRules, PanelNamesDropImageEndingsAndStayDistinct) {
    // Image endings are taken off one after another, so "take.jpeg.png" becomes "take". It stops
    // at the first ending that is not an image's: "x.b.png" keeps its ".b", and "a.b" stays whole.
    const std::pair<const char*, const char*> names[] = {
        {"shot.png", "shot"}, {"take.jpeg", "take"},  {"take.jpeg.png", "take"}, {"x.b.png", "x.b"},
        {"a.b", "a.b"},       {"Scene 1", "Scene 1"}, {"Сцена.png", "Сцена"}};
    for (const auto& [clip, panel] : names) EXPECT_EQ(FinalCut7XMLRules::panelNameFromClipName(clip), panel) << clip;
    // The set is passed on from call to call, and each name handed out is added to it. The third
    // "shot" finds both "shot" and "shot_copy" taken and gets the suffix twice. Names that differ
    // in case count as distinct.
    std::set<std::string> used;
    EXPECT_EQ(FinalCut7XMLRules::distinctName("shot", used), "shot");
    EXPECT_EQ(FinalCut7XMLRules::distinctName("shot", used), "shot_copy");
    EXPECT_EQ(FinalCut7XMLRules::distinctName("shot", used), "shot_copy_copy");
    EXPECT_EQ(FinalCut7XMLRules::distinctName("Shot", used), "Shot");
}

TEST(FinalCut7XMLRules, MediaIsFoundByItsNameLiterallyWithoutRegardToCase) {
    quilltest::TempDir dir("quill-fcp7-media");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the search.
    for (const char* f : {"track01.wav", "[a]b.wav", "Shot 1.PNG"}) std::ofstream(dir.file(f)) << "x";
    // The recorded folder is ignored and the last part of the path is looked up in the given one,
    // with slashes or backslashes between the parts. Taken as patterns, "*.wav" and "track0?.wav"
    // would find track01.wav, and "[a]b.wav" would miss the file of that very name. A path that
    // ends in a slash has no name to look for.
    const struct {
        const char* path;
        bool found;
        const char* name;
    } cases[] = {{"file://localhost/C:/Old/Track01.WAV", true, "track01.wav"},
                 {"C:\\Old\\shot 1.png", true, "Shot 1.PNG"},
                 {"/old/[a]b.wav", true, "[a]b.wav"},
                 {"/old/ab.wav", false, ""},
                 {"/old/*.wav", false, ""},
                 {"/old/track0?.wav", false, ""},
                 {"/old/", false, ""}};
    for (const auto& c : cases) {
        // The name comes back as spelled on disk. When nothing is found it is left as it was, so
        // callers must go by the return value and not by an empty name.
        std::string name = "unchanged";
        EXPECT_EQ(FinalCut7XMLRules::findFileNameInDirectory(dir.path(), c.path, name), c.found) << c.path;
        EXPECT_EQ(name, c.found ? c.name : "unchanged") << c.path;
    }
}

// An item named again by its id starts as the first one and changes what it
// gives; a file named before its description gets its path all the same.
TEST(FinalCut7XMLReader, ItemsAndFilesGivenByIdAreTheOnesTheyName) {
    const FinalCut7XMLData data = readFixture("references.xml");
    const auto items = data.trackClips(0);
    const struct {
        const char *name, *start, *end, *path;
    } want[] = {{"shot.png", "0", "24", "file://localhost/Volumes/Edit/shot.png"},
                {"shot.png", "24", "36", "file://localhost/Volumes/Edit/shot.png"},
                {"other.png", "36", "60", "file://localhost/Volumes/Edit/other.png"},
                {"other.png", "60", "66", "file://localhost/Volumes/Edit/other.png"}};
    ASSERT_EQ(items.size(), std::size(want));
    // Reusing an item's id must not reuse its key: two clips with one uuid would be the same clip
    // to anything that looks them up by it.
    std::set<QString> keys;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->name, want[i].name);
        EXPECT_EQ(items[i]->timeStart, want[i].start);
        EXPECT_EQ(items[i]->timeEnd, want[i].end);
        EXPECT_EQ(items[i]->pathurl, want[i].path);
        EXPECT_EQ(items[i]->stillframe, "TRUE");
        keys.insert(items[i]->uuid);
    }
    EXPECT_EQ(keys.size(), items.size()) << "each use is a clip of its own";
    // A bare reference is the item it names, played again right after the
    // item before it.
    FinalCut7XMLData bare;
    QString error;
    // The second item gives nothing but the id. It starts at 5, where the item before it ends, and
    // keeps that item's length of 5, so it ends at 10 and does not lie on top of the first.
    ASSERT_TRUE(readFinalCut7XML(document(" version=\"5\"", "24",
                                          "<clipitem id=\"a\"><name>A</name><start>0</start><end>5</end></clipitem>"
                                          "<clipitem id=\"a\"/>"),
                                 bare, error));
    const auto two = bare.trackClips(0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1]->name, "A");
    EXPECT_EQ(two[1]->timeStart, "5");
    EXPECT_EQ(two[1]->timeEnd, "10");
}

// An item's in, out and duration are frames of its own rate, the
// sequence's where it gives none; its start and end are the sequence's
// whatever its own. NTSC rates are exact.
TEST(FinalCut7XMLReader, InsAndOutsAreFramesOfTheItemsOwnRateStartsAndEndsOfTheSequences) {
    FinalCut7XMLData data;
    // A fresh data object already has its project, so the rate can be set without reading a file.
    data.project->timebase = "24";
    FinalCut7XMLClip clip;
    // For an item, ntsc -1 means it says nothing and the sequence's setting holds; 0 means not
    // NTSC. At 30, frame 15 is 500000 microseconds, which is 12 frames of a sequence at 24, but
    // read as a sequence time it is 15/24 or 625000. NTSC is 1000/1001 of the base: 502 * 1001 /
    // 24000 gives 20.937583 seconds, where a rounded 23.976 would give 20.937604.
    const struct {
        const char* what;
        const char* timebase;
        int ntsc;
        bool sequenceNtsc;
        const char* time;
        int64_t frames, us, sequenceUs;
    } cases[] = {
        {"the sequence's rate", "", -1, false, "48", 48, 2000000, 2000000},
        {"an item at 30", "30", 0, false, "15", 12, 500000, 625000},
        {"an item at 48", "48", -1, false, "96", 48, 2000000, 4000000},
        {"an NTSC sequence", "", -1, true, "502", 502, 20937583, 20937583},
        {"an item not NTSC in an NTSC sequence", "24", 0, true, "24", 24, 1000000, 1001000},
        {"an edge in a transition", "30", 0, false, "-1", -1, -33333, -41666},
        {"no number", "30", 0, false, "x", -1, 0, 0},
    };
    for (const auto& c : cases) {
        clip.timebase = c.timebase;
        clip.ntsc = c.ntsc;
        data.project->ntsc = c.sequenceNtsc;
        // The result is rounded to the nearest sequence frame. One second is 23.976 frames of an
        // NTSC sequence and comes out as 24, and -1 at 30 is -0.8 frames and comes out as -1.
        EXPECT_EQ(data.sourceFrames(clip, c.time), c.frames) << c.what;
        EXPECT_EQ(data.microseconds(clip, c.time), c.us) << c.what;
        EXPECT_EQ(data.sequenceMicroseconds(c.time), c.sequenceUs) << c.what;
        // Qt reads "x" as 0, so the wanted -1 is spelled out. In frames, text that is no number
        // looks the same as an edge in a transition; in microseconds the first is 0 and the second
        // negative.
        const int64_t asWritten = QString(c.time).toLongLong();
        EXPECT_EQ(data.sequenceFrames(c.time), QString(c.time) == "x" ? -1 : asWritten) << c.what;
    }
}

TEST(FinalCut7XMLRules, RecordedMediaPathsAreLocalPaths) {
    // An empty host and "localhost" both mean this machine, and a drive letter loses the slash
    // before it. Another host, another scheme or a bare name gives an empty path, which callers
    // have to take as "not a local file".
    const std::pair<const char*, const char*> cases[] = {
        {"file://localhost/home/ann/My Edit/a.png", "/home/ann/My Edit/a.png"},
        {"file:///home/ann/a.png", "/home/ann/a.png"},
        {"file://localhost/C:/Edit/a.png", "C:/Edit/a.png"},
        {"file://otherhost/home/a.png", ""},
        {"http://localhost/a.png", ""},
        {"a.png", ""}};
    for (const auto& [url, path] : cases) EXPECT_EQ(FinalCut7XMLRules::localMediaPath(url), path) << url;
}

TEST(FinalCut7XMLRules, PathPartsAndTimes) {
    // A colon also ends the folder part, so "C:b.wav" gives the bare name.
    EXPECT_EQ(FinalCut7XMLRules::fileNameOf("file://localhost/a/b.wav"), "b.wav");
    EXPECT_EQ(FinalCut7XMLRules::fileNameOf("C:b.wav"), "b.wav");
    EXPECT_EQ(FinalCut7XMLRules::fileNameOf("b.wav"), "b.wav");
    // The folder keeps its closing slash, so a name can be appended to it directly. A slash at the
    // end of the input is skipped first, so "/a/b/" gives "/a/" and not itself, and a bare name
    // has no folder.
    EXPECT_EQ(FinalCut7XMLRules::parentFolderOf("/a/b/c.xml"), "/a/b/");
    EXPECT_EQ(FinalCut7XMLRules::parentFolderOf("/a/b/"), "/a/");
    EXPECT_EQ(FinalCut7XMLRules::parentFolderOf("c.xml"), "");
    // Fractions are cut off, not rounded: 1/24 of a second is 41666. A base of 0 gives 0 instead
    // of a division by zero. INT64_MAX seconds would overflow as microseconds, so the result is
    // held at the largest whole second that fits, 9223372036854000000.
    const struct {
        int64_t frames;
        int base;
        int64_t us;
    } times[] = {
        {50, 25, 2000000}, {1, 24, 41666}, {-1, 25, -40000}, {5, 0, 0}, {INT64_MAX, 1, INT64_MAX / 1000000 * 1000000}};
    for (const auto& t : times) EXPECT_EQ(FinalCut7XMLRules::microsecondsOf(t.frames, t.base), t.us) << t.frames;
}

} // namespace

// Every number of the committed files in turn made huge or negative (rates,
// times, sizes, counts): read in memory in proportion to the file.
TEST(FinalCut7XMLReader, HugeNumbersCostWhatTheFileHolds) {
    for (const char* name : {"editor-sequence.xml", "board-export.xml", "audio-only.xml"}) {
        SCOPED_TRACE(name);
        // Opened as binary so that the bytes are the file's own, with no line ends changed.
        std::ifstream in((fixtures + name).toStdString(), std::ios::binary);
        const std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(valid.empty());
        EXPECT_GT(inflateEveryNumber(name, valid,
                                     [](const std::string& b) {
                                         // The bytes are copied into the reader's own array, so
                                         // nothing depends on how long the changed text lives.
                                         QXmlStreamReader reader(QByteArray(b.data(), qsizetype(b.size())));
                                         FinalCut7XMLData data;
                                         parseFinalCut7XML(reader, data);
                                         // The clip lists are asked for as well, since parsing
                                         // alone would not run the code that gathers them. Their
                                         // content is not compared: a changed number may give odd
                                         // clips, and what counts is that the work gets done.
                                         for (size_t t = 0; t < data.tracks.size(); ++t) data.trackClips(t);
                                     }),
                  0);
    }
}
