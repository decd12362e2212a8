#pragma once
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QIODevice;
class QXmlStreamReader;

// A Final Cut Pro 7 XML ("xmeml") sequence as plain texts, shared by the
// imports: the first sequence of the file, its tracks in document order and
// their clip items by uuid. Values stay as the file spells them; the imports
// convert what they use.
struct FinalCut7XMLProject {
    QString id;
    QString name;
    QString uuid;
    // Frames per second of every time in the file.
    QString timebase;
    QString width;
    QString height;
    // The time base is a drop-frame rate (29.97 for 30).
    bool ntsc = false;
    bool accepted = false;
};

struct FinalCut7XMLTrack {
    // The file's own enabled and locked are not read.
    bool enable = true;
    bool locked = true;
    // 1 video, 2 audio, 0 neither.
    int type = 0;
    std::deque<QString> clipUuids;
};

struct FinalCut7XMLClip {
    QString name;
    // Frames at the sequence's time base; -1 marks an edge inside a
    // transition.
    QString timeStart;
    QString timeEnd;
    // Frames at the item's own rate.
    QString clipIn;
    QString clipOut;
    QString duration;
    QString stillframe;
    // The media path, percent-decoded, with its "file://localhost" prefix.
    QString pathurl;
    // The value of a "Scale" parameter (percent), when the item has one.
    QString scale;
    QString uuid;
    std::deque<QString> uuids;
    // A generator item: it makes its picture itself and has no media.
    bool generator = false;
    // The item's own rate, when it gives one: its in, out and duration are
    // frames of it.
    QString timebase;
    // -1 when the item does not say, else whether its rate is NTSC.
    int ntsc = -1;
    // The channel of its file the item plays ("sourcetrack"), 0 when not
    // given.
    int sourceTrack = 0;
    // The id of its file element.
    QString fileId;
    int matchType = 5;
    std::string panelUuid;
    std::string imagePath;
};

struct FinalCut7XMLData {
    FinalCut7XMLData();
    std::shared_ptr<FinalCut7XMLProject> project;
    std::deque<std::shared_ptr<FinalCut7XMLTrack>> tracks;
    std::map<QString, std::shared_ptr<FinalCut7XMLClip>> clips;

    // The clips of track `index` in track order, unknown uuids left out.
    std::deque<std::shared_ptr<FinalCut7XMLClip>> trackClips(size_t index) const;
    // The sequence's frames per second; 0 when the file gives none.
    int framesPerSecond() const;

    // A clip item's start or end as frames of the sequence: editors write
    // them at the sequence's rate whatever the item's own. -1 (an edge
    // inside a transition) and a text that is no number give -1.
    int64_t sequenceFrames(const QString& time) const;
    // A clip item's in, out or duration (frames of the item's own rate) as
    // frames of the sequence; -1 as above.
    int64_t sourceFrames(const FinalCut7XMLClip& clip, const QString& time) const;
    // A start or end in microseconds, at the sequence's exact rate (an
    // NTSC time base of 24 is 24000/1001 frames a second).
    int64_t sequenceMicroseconds(const QString& time) const;
    // An in, out or duration in microseconds, at the item's exact rate.
    int64_t microseconds(const FinalCut7XMLClip& clip, const QString& time) const;
};

// Asked when the root's version is neither 4 nor 5: text and informative
// text of the question; true to read the file all the same.
using FinalCut7XMLVersionPrompt = std::function<bool(const QString& text, const QString& informative)>;

// Reads the document from the reader's position to its end into `data`.
// Without a prompt, a file of another version is read without asking.
void parseFinalCut7XML(QXmlStreamReader& reader, FinalCut7XMLData& data,
                       const FinalCut7XMLVersionPrompt& prompt = nullptr);
// Writes the model to the diagnostic stream.
void logFinalCut7XML(const FinalCut7XMLData& data);

// Opens, checks and parses the file at `path`. False with `error` saying
// what failed and what to do: a file that cannot be read, no xmeml sequence, a refused version, or a sequence without a
// usable time base. XML that breaks off after a usable sequence is read up
// to the break: true, with `error` holding "XML error: " and the reader's
// text (empty for a clean read).
bool readFinalCut7XMLFile(const QString& path, FinalCut7XMLData& data, QString& error,
                          const FinalCut7XMLVersionPrompt& prompt = nullptr);
// The same on bytes already read.
bool readFinalCut7XML(const QByteArray& bytes, FinalCut7XMLData& data, QString& error,
                      const FinalCut7XMLVersionPrompt& prompt = nullptr);
