// The export run's movie: the video page's choices as the movie plug-in's
// settings, the dialog's MP4 choice written by the plug-in as ffprobe reads
// it, and a plug-in that is missing or incomplete.
#include "ApplicationPlugins.h"
#include "CanvasGLSettings.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "ExportMovieJob.h"
#include "ExportRunFixture.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "MovieExportBase.h"
#include "ProjectSettings.h"
#include "ScriptedWorkspaceBoxes.h"
#include "ServicesTestSupport.h"
#include "Track.h"
#include "WorkerWait.h"
#include "UI/Dialogs/QExportDialog.h"
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include "QuillTestPaths.h"

namespace fs = std::filesystem;

namespace {

// Clip media whose samples are there from the start.
class ReadyMedia : public ClipDataBase {
public:
    // Two values are stored for each frame, one per channel, so 88200 frames give 176400 values.
    // The formula yields a repeating ramp from -4000 to 3999, which fits 16 bits and is not
    // silence.
    ReadyMedia(const std::string& path, int64_t frames) : m_values(size_t(frames) * 2) {
        for (size_t i = 0; i < m_values.size(); ++i) m_values[i] = int16_t((i * 37) % 8000 - 4000);
        setFilePath(path);
        // The base class reads through this pointer into the vector's own storage, so the vector
        // must not be resized afterwards. The size beside it counts single values, not frames or
        // bytes.
        m_buffer = m_values.data();
        m_bufferSize = int64_t(m_values.size());
        m_loaded = true;
    }

private:
    std::vector<int16_t> m_values;
};

class ExportMovie : public ExportRunFixture {
protected:
    void SetUp() override {
        // The first track is looked up anew on each turn because removing it changes the list.
        // Ending with no tracks means a test has sound only if it adds some.
        Project& p = project.project();
        while (!p.tracks().empty()) p.removeTrack(p.tracks().front()->uuid());
        p.settings()->setFramesPerSecond(24);
        // Each panel lasts 6 frames, so the three panels made next give a movie of 18 frames, or
        // 0.75 seconds at 24 fps. The frame counts expected below rest on this.
        p.settings()->setFixedPlaybackFrameInterval(6);
        makePanels(3);
        app.setProjectPanelManager(manager.get(), false);
        options.videoGroupBox = true;
        options.videoNameLineEdit = "movie";
    }
    // This runs before the fixture's members are destroyed, so the application lets go of its
    // plain pointer while the manager still exists.
    void TearDown() override { app.setProjectPanelManager(nullptr, true); }

    // One clip of two seconds of sound on one track.
    void addSound() {
        Project& p = project.project();
        auto track = std::make_shared<Track>("Audio 1");
        p.addTrack(track, -1);
        // No sound file is written: the path only serves as a name, and the samples come from
        // memory. At 44100 frames a second, 88200 frames are the two seconds that the clip covers
        // on the timeline.
        std::shared_ptr<ClipDataBase> media = std::make_shared<ReadyMedia>(out.path() + "/take.wav", 88200);
        p.addClipData(media);
        auto clip = std::make_shared<Clip>("local", "take.wav");
        // The clip carries the same path as the media added to the project, which is what ties the
        // two together. The track in turn knows the clip only by its uuid.
        clip->setFullFilepath(media->filePath());
        clip->setTimelineOut(2'000'000);
        p.addClip(clip);
        track->addClip(clip->uuid());
    }

    // Runs the worker with the movie job alone; each run asks `plugins` for
    // its writer.
    std::unique_ptr<QExportProgressBarThread> runMovie(ApplicationPlugins& plugins) {
        ExportContext c;
        c.options = options;
        c.project = &project.project();
        c.manager = manager.get();
        // The callback holds a reference, so the plug-ins must outlive the worker that is
        // returned. Callers keep to this by creating them first.
        c.movieExporter = [&plugins] { return plugins.createMovieExport(); };
        std::vector<std::unique_ptr<ExportJob>> jobs;
        jobs.push_back(std::make_unique<ExportMovieJob>());
        auto worker = std::make_unique<QExportProgressBarThread>(std::move(c), std::move(jobs));
        worker->start();
        quilltest::finishWorker(*worker);
        // Panel loads may still be pending when the worker has finished. Waiting here keeps them
        // from running on into the checks or the next run.
        manager->waitForLoads();
        return worker;
    }

    static QJsonObject probe(const std::string& file) {
        // Counting frames makes ffprobe decode the whole stream and report the number it really
        // read, instead of trusting the container's header. If the tool prints no valid JSON, the
        // result is an empty object and the comparisons fail without a crash.
        const QString json = tool("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-show_format", "-of",
                                              "json", QString::fromStdString(file)});
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
    // Gives the first stream of the type, or an empty object if there is none. Its fields then
    // read as an empty text or 0, so a missing stream shows up as failed expectations.
    static QJsonObject stream(const QJsonObject& probed, const QString& type) {
        for (const auto& s : probed["streams"].toArray())
            if (s.toObject()["codec_type"].toString() == type) return s.toObject();
        return {};
    }

    FakeApplication app;
};

} // namespace

TEST(ExportMovieJob, TheVideoPageBecomesThePluginsSettings) {
    using V = MovieVideoFormat;
    using A = MovieAudioFormat;
    // An untouched record supplies the expected values for the last row, so that row stays right
    // if the defaults change.
    const MovieExportBaseSettings defaults;
    // Bitrate indexes 0 to 3 stand for 96, 128, 160 and 192 kbit/s, and the rate is filled in even
    // when the movie is silent or its sound is PCM. With sound on, the sound format follows from
    // the video type: AAC for H.264 and PCM for the other two.
    const struct {
        int type;
        bool audio;
        int audioRate;
        int32_t video, sound, kbits;
    } rows[] = {
        {0, true, 0, int32_t(V::H264), int32_t(A::Aac), 96},
        {0, false, 3, int32_t(V::H264), int32_t(A::NoAudio), 192},
        {1, true, 1, int32_t(V::ProRes422), int32_t(A::Pcm16), 128},
        {1, false, 2, int32_t(V::ProRes422), int32_t(A::NoAudio), 160},
        {2, true, 3, int32_t(V::QuickTimeAnimation), int32_t(A::Pcm16), 192},
        {2, false, 0, int32_t(V::QuickTimeAnimation), int32_t(A::NoAudio), 96},
        // Indexes the dialog never offers keep the record's own values.
        {5, true, 9, defaults.videoFormat, int32_t(A::NoAudio), defaults.audioBitrate},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + (r.audio ? " with sound" : " silent"));
        ExportOptions o;
        o.videoFileTypeComboBox = r.type;
        o.videoAudioExportCheckBox = r.audio;
        o.videoAudioBitrateComboBox = r.audioRate;
        o.videoBitrateSpinBox = 2500;
        const auto s = ExportMovieJob::settings(o);
        EXPECT_EQ(s->videoFormat, r.video);
        EXPECT_EQ(s->audioFormat, r.sound);
        EXPECT_EQ(s->audioBitrate, r.kbits);
        EXPECT_EQ(s->videoBitrate, 2500);
    }
    // With neither button chosen both flags stay false, which leaves the movie to cover all
    // panels.
    const struct { bool current, selected; } scopes[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& scope : scopes) {
        ExportOptions o;
        o.currentPanelRadioButton = scope.current;
        o.selectedPanelsRadioButton = scope.selected;
        const auto s = ExportMovieJob::settings(o);
        EXPECT_EQ(s->currentPanelOnly, scope.current);
        EXPECT_EQ(s->selectedPanelsOnly, scope.selected);
    }
    // The size fields as numbers; text that is none is 0.
    ExportOptions o;
    o.videoResolutionXLineEdit = "1280";
    o.videoResolutionYLineEdit = "wide";
    o.videoPanelNameCheckBox = true;
    CanvasGLSettings canvas;
    // Both are switched off first, so finding them on afterwards proves that the call sets them
    // and does not merely leave them alone.
    canvas.drawCanvasLayers = canvas.drawStageLayer = false;
    ExportMovieJob::renderSettings(o, canvas);
    EXPECT_TRUE(canvas.drawCanvasLayers);
    EXPECT_TRUE(canvas.drawStageLayer);
    EXPECT_FALSE(canvas.drawViewState) << "a tool's replacement layers stay out of the frames";
    EXPECT_EQ(canvas.width(), 1280);
    EXPECT_EQ(canvas.height(), 0);
    EXPECT_TRUE(canvas.showPanelName());
    EXPECT_FALSE(canvas.showPanelDialogue());
}

TEST_F(ExportMovie, TheMp4ChoiceIsH264AndAacAtTheDialogsSizeAndRates) {
    addSound();
    ApplicationPlugins plugins(QUILL_BIN_DIR, false);
    options.videoFileTypeComboBox = 0;
    options.videoResolutionXLineEdit = "320";
    options.videoResolutionYLineEdit = "180";
    options.videoBitrateSpinBox = 2000;
    options.videoAudioBitrateComboBox = 1;
    options.projectNameLineEdit = "Ep1";
    // All three panels give 3 x 6 = 18 frames, the current one alone 6.
    const struct {
        const char* what;
        bool current;
        const char* frames;
    } scopes[] = {{"all panels", false, "18"}, {"current panel", true, "6"}};
    for (const auto& scope : scopes) {
        SCOPED_TRACE(scope.what);
        // These options are plain fields that do not exclude each other as real radio buttons do,
        // so both are set on every pass.
        options.currentPanelRadioButton = scope.current;
        options.allPanelsRadioButton = !scope.current;
        const auto worker = runMovie(plugins);
        EXPECT_EQ(worker->errorText(), "");
        EXPECT_TRUE(worker->success());
        EXPECT_EQ(worker->progress(), worker->progressMax());
        // The name joins the project name and the video name with an underscore. The extension is
        // not among the options set here.
        const std::string file = out.path() + "/Ep1_movie.mp4";
        const QJsonObject probed = probe(file);
        const QJsonObject video = stream(probed, "video"), audio = stream(probed, "audio");
        EXPECT_EQ(video["codec_name"].toString(), "h264");
        EXPECT_EQ(video["profile"].toString(), "High");
        EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p");
        EXPECT_EQ(video["width"].toInt(), 320);
        EXPECT_EQ(video["height"].toInt(), 180);
        EXPECT_EQ(video["r_frame_rate"].toString(), "24/1");
        EXPECT_EQ(video["nb_read_frames"].toString(), scope.frames);
        EXPECT_EQ(audio["codec_name"].toString(), "aac");
        EXPECT_EQ(audio["sample_rate"].toString(), "44100");
        EXPECT_EQ(audio["channels"].toInt(), 2);
        // The encoder's average is near the rate asked for.
        EXPECT_NEAR(audio["bit_rate"].toString().toDouble(), 128000, 40000);
        // Both passes write to the same name. Without this, a second run that wrote nothing could
        // be judged by the first run's movie.
        fs::remove(file);
    }
}

TEST_F(ExportMovie, TheDialogsMp4ChoiceIsWrittenByThePlugin) {
    addSound();
    // Stored dialog choices would otherwise carry over from an earlier run and decide what the
    // dialog starts with.
    QSettings().remove("UI/Export");
    auto files = std::make_shared<FakeFileAccessUtils>();
    ScriptedBoxes boxes;
    QExportDialog d(nullptr, &project.project(), files, &boxes);
    // As the workspace builds it: kinds this build cannot write are greyed.
    for (const auto& job : makeExportJobs())
        if (!job->available()) d.setUnavailable(job->groupBoxName(), job->unavailableReason());
    d.show();
    // Focus and key presses need a window that is really on screen, so the test stops here if it
    // does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, 60000));
    d.tabWidget->setCurrentIndex(1);
    ASSERT_TRUE(d.videoGroupBox->isEnabled());
    d.videoGroupBox->setChecked(true);
    d.exportParentDirectoryLineEdit->setText(QString::fromStdString(out.path()));
    // Starting from the third entry gives the Home key something to do. Were the first entry
    // already current, the check after it would pass even if the key had no effect.
    d.videoFileTypeComboBox->setCurrentIndex(2);
    d.videoFileTypeComboBox->setFocus();
    QTest::keyClick(d.videoFileTypeComboBox, Qt::Key_Home);
    EXPECT_EQ(d.videoFileTypeComboBox->currentText(), "MP4 (H.264) / AAC");
    for (auto [edit, text] : {std::pair{d.videoResolutionXLineEdit, "320"},
                              {d.videoResolutionYLineEdit, "180"},
                              {d.videoNameLineEdit, "cut"}}) {
        // Selecting the old text makes the typed text replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    d.findChild<QPushButton*>("exportPushButton")->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The dialog's options replace the ones from the setup completely, so the movie is written
    // from what was typed and chosen here.
    options = d.options();
    ApplicationPlugins plugins(QUILL_BIN_DIR, false);
    const auto worker = runMovie(plugins);
    EXPECT_EQ(worker->errorText(), "");
    // The dialog's folder and name prefix, the typed name, the plug-in's
    // extension.
    const std::string file = ExportMovieJob::moviePath(options) + ".mp4";
    // Only the end of the name is compared, because the dialog may put a prefix of its own before
    // the typed name.
    EXPECT_TRUE(file.ends_with("cut.mp4")) << file;
    const QJsonObject probed = probe(file);
    EXPECT_EQ(stream(probed, "video")["codec_name"].toString(), "h264");
    EXPECT_EQ(stream(probed, "video")["width"].toInt(), 320);
    EXPECT_EQ(stream(probed, "video")["height"].toInt(), 180);
    EXPECT_EQ(stream(probed, "audio")["codec_name"].toString(), "aac");
}

TEST_F(ExportMovie, AMissingOrIncompletePluginIsNamedOnEveryExport) {
    // One folder stays empty and the other gets a library under the expected file name, so the
    // first fails when it is opened and the second only when its functions are looked up.
    quilltest::TempDir missing("quill-no-plugin"), incomplete("quill-half-plugin");
    // The stand-in plug-in decodes and exports scenes but writes no movies.
    fs::copy_file(std::string(QUILL_TEST_PLUGIN_DIR) + "/QuillTestMediaPlugin.so",
                  incomplete.file("QuillPluginLibAV.so"));
    const std::string absent = missing.file("QuillPluginLibAV.so"), half = incomplete.file("QuillPluginLibAV.so");
    // The messages differ between the first and the second export. A missing file is reported as
    // unopenable just once, while a library that did open adds a failed close only on the second
    // try.
    const struct {
        const char* what;
        std::string folder;
        std::vector<std::string> first, second;
    } rows[] = {
        {"missing",
         missing.path(),
         {"Can't open and load " + absent, "Can't close " + absent,
          "Can't find allocator or deleter symbol in " + absent},
         {"Can't close " + absent, "Can't find allocator or deleter symbol in " + absent}},
        {"without the movie functions",
         incomplete.path(),
         {"Can't find allocator or deleter symbol in " + half},
         {"Can't close " + half, "Can't find allocator or deleter symbol in " + half}},
    };
    options.videoFileTypeComboBox = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The same object serves both exports of a row, so the second one meets whatever state the
        // first failure left behind.
        ApplicationPlugins plugins(r.folder, false);
        for (const auto* lines : {&r.first, &r.second}) {
            // Each export has a capture of its own, so a line from the first cannot satisfy the
            // list for the second.
            OutCapture log;
            const auto worker = runMovie(plugins);
            EXPECT_EQ(worker->errorText(), "Movie Export LibAV Plugin failed to load.");
            for (const std::string& line : *lines) EXPECT_TRUE(log.has(line + "\n")) << line << " in\n" << log.text();
            // Opened once a run: later exports do not try again.
            EXPECT_EQ(log.has("Can't open and load"), lines == &r.first && r.folder == missing.path());
            // The job advances nothing of its own.
            EXPECT_EQ(worker->progress(), 0);
        }
        // A failed export must leave no file behind, not even an empty one.
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
}
