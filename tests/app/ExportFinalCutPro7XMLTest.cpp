// The edit XML export, held to the format by an outside reader: the
// schema kept in the tests, Python's xml.etree against the timeline, links
// to the files the image export wrote, and a read back through our own
// reader.
#include "Clip.h"
#include "ExportFinalCutPro7XMLJob.h"
#include "ExportProjectXMLJob.h"
#include "ExportRunFixture.h"
#include "FinalCut7XMLRules.h"
#include "ProjectSettings.h"
#include "Track.h"
#include "UI/FinalCutPro7Import/FinalCut7XML.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <fstream>
#include <limits>
#include "QuillTestPaths.h"

namespace {

std::string replaceExtension(std::string text, const std::string& extension) {
    for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 1))
        text.replace(at + 1, 3, extension);
    return text;
}

struct AudioClip {
    const char* label;
    const char* file;
    int64_t in, out, clipIn;
    float volume;
};

class ExportFinalCutPro7XML : public ExportRunFixture {
protected:
    void SetUp() override {
        options.exportFinalCutProXMLGroupBox = true;
        options.finalCutFileNameLineEdit = "Story_edit";
        options.imageGroupBox = true;
    }
    std::string xmlPath() const { return out.path() + "/Story_edit.xml"; }
    // The second "Shot 1" takes another file name, which the run reports.
    static std::string renamed(int panels) {
        return panels < 7 ? std::string()
                          : "Panels \"Shot 1\" and \"Shot 1\" both give the file name \"Shot_1_image.png\"; \"Shot "
                            "1\" was written as \"Shot_1-2_image.png\".\n";
    }
    int emptyTracks = 0;

    // Twelve panels, some with names a file name cannot hold as they are,
    // one sharing another's name; custom durations 10, 11 ... 21 frames at
    // 24 fps; two audio tracks.
    void makeEdit() {
        makePanels(12);
        Project& p = project.project();
        const char* names[12] = {"Shot 1", "Shot 2.a", "100% cut", "Сцена 4", "場面 5",  "Shot.6.",
                                 "Shot 1", "Shot 8",   "a b c",    "Shot 10", "Shot 11", "Last."};
        for (int i = 0; i < 12; ++i) {
            p.panels()[size_t(i)]->setName(names[i]);
            p.settings()->setCustomTimingPanelDuration(p.panels()[size_t(i)]->uuid(), 10 + i);
        }
        p.settings()->setFramesPerSecond(24);
        p.settings()->setFixedPlaybackFrameInterval(12);
        p.settings()->setPlaybackType(ProjectPlaybackType::Custom);
        p.settings()->updateTimingPanelDurationsList();
        emptyTracks = int(p.tracks().size());
        const std::string dialogue = out.file("media/dialogue take.wav"), music = out.file("media/music%1.wav");
        for (const std::string& f : {dialogue, music}) std::ofstream(f) << "RIFF";
        const std::vector<std::vector<AudioClip>> tracks = {
            {{"Dialogue", "dialogue", 1500000, 3000000, 250000, 1.0f},
             {"Dialogue", "dialogue", 4000000, 5020000, 0, 1.0f}},
            {{"Music", "music", 0, 10000000, 1000000, 0.5f}, {"Dialogue", "music", 10000000, 11000000, 0, 1.0f}}};
        for (const auto& clips : tracks) {
            auto track = std::make_shared<Track>("Audio");
            p.addTrack(track, -1);
            for (const AudioClip& a : clips) {
                auto clip = std::make_shared<Clip>("", "");
                clip->setLabel(a.label);
                clip->setFullFilepath(std::string(a.file) == "dialogue" ? dialogue : music);
                clip->setTimelineIn(a.in);
                clip->setTimelineOut(a.out);
                clip->setClipIn(a.clipIn);
                clip->setDuration(20000000);
                clip->setVolume(a.volume);
                track->addClip(clip->uuid());
                p.addClip(clip);
            }
        }
    }

    // A track of its own holding one sound from 0 to `length` us, at 24 fps.
    std::shared_ptr<Clip> addSound(const char* label, const char* file, int64_t length) {
        Project& p = project.project();
        p.settings()->setFramesPerSecond(24);
        const std::string wav = out.file(file);
        std::ofstream(wav) << "RIFF";
        auto track = std::make_shared<Track>("Audio");
        p.addTrack(track, -1);
        auto clip = std::make_shared<Clip>("", "");
        clip->setLabel(label);
        clip->setFullFilepath(wav);
        clip->setTimelineIn(0);
        clip->setTimelineOut(length);
        clip->setDuration(length);
        track->addClip(clip->uuid());
        p.addClip(clip);
        return clip;
    }

    // Python reads the file and compares it with `video` and the audio the
    // timeline holds; xmllint holds it to the schema.
    void checkOutside(const QJsonArray& video, int duration) {
        QJsonArray audio;
        for (int i = 0; i < emptyTracks; ++i) audio.append(QJsonArray{});
        for (const QJsonArray& track :
             {QJsonArray{QJsonArray{"Dialogue", 36, 72, 6, 42}, QJsonArray{"Dialogue", 96, 120, 0, 24}},
              QJsonArray{QJsonArray{"Music", 0, 240, 24, 264}, QJsonArray{"Dialogue", 240, 264, 0, 24}}})
            audio.append(track);
        if (!options.finalCutEditAudioCheckBox) audio = QJsonArray{};
        const std::string expected = out.file("expected.json");
        QFile f(QString::fromStdString(expected));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"video", video}, {"audio", audio}, {"duration", duration}}).toJson());
        f.close();
        const QString xml = QString::fromStdString(xmlPath());
        int code = -1;
        const QString lint = tool("xmllint", {"--noout", "--relaxng", QUILL_TEST_DATA_DIR "/xmeml5.rng", xml}, &code);
        EXPECT_EQ(code, 0) << lint.toStdString();
        const QString check =
            tool(QUILL_SYSTEM_PYTHON,
                 {QUILL_TEST_SCRIPTS_DIR "/fcp7xml_check.py", xml, QString::fromStdString(expected)}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
    }
};

TEST(FinalCut7XMLRules, PathURLsAreThePercentEncodedPathAfterTheHost) {
    const std::pair<std::string, const char*> cases[] = {
        {"/home/ann/Edit/001-A.png", "file://localhost/home/ann/Edit/001-A.png"},
        {"/home/ann/My Edit/100%.png", "file://localhost/home/ann/My%20Edit/100%25.png"},
        {"C:/Edit/001-A.png", "file://localhost/C:/Edit/001-A.png"},
        {"C:\\Edit\\a~b_c.png", "file://localhost/C:\\Edit\\a~b_c.png"},
        {"/tmp/Сц.png", "file://localhost/tmp/%D0%A1%D1%86.png"},
        {"/tmp/a#b?c&d.png", "file://localhost/tmp/a%23b%3Fc%26d.png"}};
    for (const auto& [path, url] : cases) EXPECT_EQ(FinalCut7XMLRules::pathUrl(path).toStdString(), url) << path;
}

TEST(FinalCut7XMLRules, AudioRangesKeepTheirLengthWhateverTheTruncation) {
    const struct {
        int64_t in, out, clipIn;
        int fps;
        FinalCut7XMLRules::AudioFrames want;
    } cases[] = {{1500000, 3000000, 250000, 25, {37, 75, 6, 44, 0}},
                 {41666, 83333, 41667, 24, {1, 2, 1, 2, 0}},
                 {41665, 83332, 41667, 24, {0, 1, 1, 2, 0}},
                 {1000000, 2000000, 0, 0, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        const auto f = FinalCut7XMLRules::audioFrames(c.in, c.out, c.clipIn, 0, c.fps);
        EXPECT_EQ(f.start, c.want.start);
        EXPECT_EQ(f.end, c.want.end);
        EXPECT_EQ(f.in, c.want.in);
        EXPECT_EQ(f.out, c.want.out);
        EXPECT_EQ(f.out - f.in, f.end - f.start);
    }
    const auto stills = FinalCut7XMLRules::stillFrames({10, 2000, 0});
    ASSERT_EQ(stills.size(), 3u);
    EXPECT_EQ(stills[1].start, 10);
    EXPECT_EQ(stills[1].end, 2010);
    EXPECT_EQ(stills[1].out - stills[1].in, 2000);
    EXPECT_GT(stills[1].duration, stills[1].out);
    EXPECT_EQ(stills[2].start, stills[2].end);
}

TEST(FinalCut7XMLRules, IdsAreGivenOnce) {
    FinalCut7XMLRules::UniqueIds ids;
    EXPECT_EQ(ids.take("Shot 1"), "Shot 1");
    EXPECT_EQ(ids.take("Shot 1"), "Shot 1 (2)");
    EXPECT_EQ(ids.take("Shot 1 (2)"), "Shot 1 (2) (2)");
    EXPECT_EQ(ids.takeNumbered("A", "-", 1), "A-1");
    EXPECT_EQ(ids.takeNumbered("A", "-", 1), "A-2");
    EXPECT_EQ(ids.takeNumbered("A", "-", 2), "A-3");
}

// Fixed and Custom timing, all panels or a subset, PNG or PSD images: the
// stills follow the panels' own lengths one after the other.
TEST_F(ExportFinalCutPro7XML, TwelvePanelsAndTwoTracksReadAsTheTimelineShowsThem) {
    makeEdit();
    const struct {
        const char* what;
        int playback, count, fileType;
        bool audio;
    } cases[] = {{"custom, all", 1, -1, 0, true},
                 {"fixed, all, no audio", 0, -1, 0, false},
                 {"fixed, first two", 0, 2, 0, false},
                 {"custom, first five, psd", 1, 5, 2, false},
                 {"fixed but audio: custom", 0, 3, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.finalCutEditPlaybackTypeComboBox = c.playback;
        options.finalCutEditAudioCheckBox = c.audio;
        options.fileTypeComboBox = c.fileType;
        const auto worker = exportPanels(c.count);
        const int n = c.count < 0 ? 12 : c.count;
        std::string why = renamed(n);
        if (c.fileType != 0) why = replaceExtension(why, c.fileType == 1 ? "jpg" : "psd");
        EXPECT_EQ(worker->errorText(), why);
        const bool custom = c.playback == 1 || c.audio;
        QJsonArray video;
        int at = 0;
        for (int i = 0; i < n; ++i) {
            const int length = custom ? 10 + i : 12;
            video.append(
                QJsonArray{QString::fromStdString(project.project().panels()[size_t(i)]->name()), at, at + length});
            at += length;
        }
        // The sequence lasts as long as the whole project, whichever panels
        // are exported: 12 x 12 frames fixed, 10 + 11 ... + 21 custom.
        checkOutside(video, custom ? 186 : 144);
        const std::string text = [&] {
            std::ifstream f(xmlPath());
            return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        }();
        EXPECT_NE(text.find(c.fileType == 2 ? "Shot_2_a_image.psd</name>" : "Shot_2_a_image."), std::string::npos);
        // Each still's file is one frame long, in the file and in its media.
        size_t oneFrame = 0;
        for (size_t at = text.find("<duration>1</duration>"); at != std::string::npos;
             at = text.find("<duration>1</duration>", at + 1))
            ++oneFrame;
        EXPECT_EQ(oneFrame, size_t(2 * n));
        // The second "Shot 1" links the image written under its own name.
        if (n > 6) {
            EXPECT_NE(text.find("Shot_1-2_image.png"), std::string::npos);
        }
    }
}

// What we write reads back through our reader as it was: names, order and
// lengths of the panels, and audio clip times within one frame.
TEST_F(ExportFinalCutPro7XML, ReadsBackThroughTheImportReader) {
    makeEdit();
    const auto worker = exportPanels();
    ASSERT_EQ(worker->errorText(), renamed(12));
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XMLFile(QString::fromStdString(xmlPath()), data, error)) << error.toStdString();
    EXPECT_EQ(data.framesPerSecond(), 24);
    ASSERT_EQ(data.tracks.size(), size_t(3 + emptyTracks));
    Project& p = project.project();
    const auto stills = data.trackClips(0);
    ASSERT_EQ(stills.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(stills[i]->name.toStdString(), p.panels()[i]->name());
        EXPECT_EQ(stills[i]->timeEnd.toInt() - stills[i]->timeStart.toInt(), 10 + int(i));
        // A reader that times a clip by its source range finds the same
        // length, and the source holds that range.
        EXPECT_EQ(stills[i]->clipOut.toInt() - stills[i]->clipIn.toInt(), 10 + int(i));
        EXPECT_GT(stills[i]->duration.toInt(), stills[i]->clipOut.toInt());
        EXPECT_EQ(stills[i]->stillframe, "TRUE");
        EXPECT_TRUE(QFile::exists(stills[i]->pathurl.mid(int(strlen("file://localhost")))));
    }
    EXPECT_EQ(stills[0]->uuid.toStdString(), uuidToXMLId(p.panels()[0]->uuid()));
    const int64_t frame = 1000000 / 24 + 1;
    for (size_t t = size_t(emptyTracks); t < size_t(emptyTracks) + 2; ++t) {
        EXPECT_EQ(data.tracks[t + 1]->type, 2);
        const auto clips = data.trackClips(t + 1);
        const auto& uuids = p.tracks()[t]->clips();
        ASSERT_EQ(clips.size(), uuids.size());
        for (size_t i = 0; i < clips.size(); ++i) {
            const Clip& original = *p.clips().at(uuids[i]);
            EXPECT_EQ(clips[i]->name.toStdString(), original.label());
            auto us = [](const QString& frames) { return FinalCut7XMLRules::microsecondsOf(frames.toLongLong(), 24); };
            EXPECT_NEAR(double(us(clips[i]->timeStart)), double(original.timelineIn()), double(frame));
            EXPECT_NEAR(double(us(clips[i]->timeEnd)), double(original.timelineOut()), double(frame));
            EXPECT_NEAR(double(us(clips[i]->clipIn)), double(original.clipIn()), double(frame));
            EXPECT_TRUE(QFile::exists(clips[i]->pathurl.mid(int(strlen("file://localhost")))));
        }
    }
}

// The sequence starts at one hour: its timecode's frame number is that
// hour at the sequence's rate.
TEST_F(ExportFinalCutPro7XML, TheTimecodesHourIsCountedInFramesOfTheSequencesRate) {
    makePanels(2);
    Project& p = project.project();
    for (const auto& [fps, frame] : {std::pair{24, "86400"}, {25, "90000"}, {30, "108000"}, {60, "216000"}}) {
        SCOPED_TRACE(fps);
        p.settings()->setFramesPerSecond(fps);
        ASSERT_EQ(exportPanels()->errorText(), "");
        QFile f(QString::fromStdString(xmlPath()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader r(&f);
        QString string, number;
        while (r.readNextStartElement()) {
            if (r.name() == u"xmeml" || r.name() == u"sequence") continue;
            if (r.name() != u"timecode") {
                r.skipCurrentElement();
                continue;
            }
            while (r.readNextStartElement()) {
                if (r.name() == u"string")
                    string = r.readElementText();
                else if (r.name() == u"frame")
                    number = r.readElementText();
                else
                    r.skipCurrentElement();
            }
            break;
        }
        EXPECT_EQ(string, "01:00:00:00");
        EXPECT_EQ(number, frame);
    }
}

// A sound of exactly 122 frames at 24 fps lasts 5083333 us, a third of a
// microsecond short of its last frame's end: the edit still gives it 122
// frames, and they read back as the same microseconds.
TEST_F(ExportFinalCutPro7XML, ASoundEndingOnAFrameKeepsItsLastFrame) {
    makePanels(2);
    Project& p = project.project();
    const int tracksBefore = int(p.tracks().size());
    const std::shared_ptr<Clip> clip = addSound("Beat", "media/beat.wav", 122 * 1000000 / 24);
    const auto worker = exportPanels();
    ASSERT_EQ(worker->errorText(), "");
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XMLFile(QString::fromStdString(xmlPath()), data, error)) << error.toStdString();
    const auto clips = data.trackClips(size_t(tracksBefore) + 1);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->timeStart.toStdString(), "0");
    EXPECT_EQ(clips[0]->timeEnd.toStdString(), "122");
    EXPECT_EQ(clips[0]->clipOut.toStdString(), "122");
    EXPECT_EQ(clips[0]->duration.toStdString(), "122");
    EXPECT_EQ(FinalCut7XMLRules::microsecondsOf(clips[0]->timeEnd.toLongLong(), 24), clip->timelineOut());
}

// A volume that is no number still gets its level filters, with a level an
// editor can read: unchanged gain.
TEST_F(ExportFinalCutPro7XML, AVolumeThatIsNoNumberIsWrittenAsUnchangedGain) {
    makePanels(1);
    addSound("Hum", "media/hum.wav", 1000000)->setVolume(std::numeric_limits<float>::quiet_NaN());
    options.finalCutEditAudioCheckBox = true;
    const auto worker = exportPanels();
    ASSERT_EQ(worker->errorText(), "");
    std::ifstream f(xmlPath());
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t levels = text.find("<parameterid>level</parameterid>");
    ASSERT_NE(levels, std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find("<value>", levels), 16), "<value>1</value>");
    EXPECT_EQ(text.find("<value>nan"), std::string::npos);
}

TEST_F(ExportFinalCutPro7XML, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    makePanels(2);
    options.imageGroupBox = false;
    // A folder stands where the file should be.
    std::filesystem::create_directories(xmlPath());
    const auto worker = exportPanels();
    EXPECT_NE(worker->errorText().find(xmlPath()), std::string::npos) << worker->errorText();
    EXPECT_TRUE(std::filesystem::is_directory(xmlPath()));
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"Story_edit.xml"});
}

} // namespace
