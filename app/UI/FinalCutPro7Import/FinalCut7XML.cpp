/*
 * Reads a Final Cut Pro 7 XML file into tracks that list clip uuids and a map that holds the clips
 * under those uuids, and converts their time texts to frames or microseconds. A Parser walks the
 * stream once: it waits for an accepted xmeml element, reads the first sequence, and gathers file
 * paths by id from wherever it meets them. Clips whose file is described later get their path from
 * resolveFiles, which therefore has to run after the walk. The read functions then judge whether
 * the result is usable, and keep what was read before an XML error when it is.
 */
#include "FinalCut7XML.h"
#include "FinalCut7XMLRules.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <ostream>
#include <set>

// The project exists from the start, because the parser and the log dereference it without a null
// check.
FinalCut7XMLData::FinalCut7XMLData() : project(std::make_shared<FinalCut7XMLProject>()) {}

// Resolves a track's uuids in track order. An index past the end gives an empty list, and a uuid
// without a clip is left out, so positions here need not match those in clipUuids. The clips are
// shared with the map, not copied.
std::deque<std::shared_ptr<FinalCut7XMLClip>> FinalCut7XMLData::trackClips(size_t index) const {
    std::deque<std::shared_ptr<FinalCut7XMLClip>> list;
    if (index >= tracks.size() || !tracks[index]) return list;
    for (const QString& uuid : tracks[index]->clipUuids) {
        const auto found = clips.find(uuid);
        if (found != clips.end() && found->second) list.push_back(found->second);
    }
    return list;
}

// Only a whole number counts: "30" gives 30, while "29.97" fails to convert and gives 0, as do an
// empty or negative time base. Callers take 0 as no usable rate.
int FinalCut7XMLData::framesPerSecond() const {
    const int fps = project ? project->timebase.trimmed().toInt() : 0;
    return fps > 0 ? fps : 0;
}

namespace {

struct Rate {
    int64_t timebase = 0;
    bool ntsc = false;
};

// The time base and the NTSC flag fall back to the project's separately. A clip that gives only
// time base 25 in an NTSC project is therefore read as 25 with NTSC. A negative clip.ntsc means
// the clip gave no flag.
Rate rateOf(const FinalCut7XMLProject* project, const FinalCut7XMLClip& clip) {
    Rate r;
    const int64_t own = clip.timebase.trimmed().toLongLong();
    r.timebase = own > 0 ? own : (project ? project->timebase.trimmed().toLongLong() : 0);
    r.ntsc = clip.ntsc >= 0 ? clip.ntsc == 1 : (project && project->ntsc);
    if (r.timebase < 0) r.timebase = 0;
    return r;
}

// Frames from files: held where products stay inside 64 bits.
constexpr int64_t frameLimit = int64_t(1) << 40;

// Returns false both for text that is no number and for -1, which the format uses for a time that
// is not set. Any other value is clamped to the limit instead of being refused.
bool frameText(const QString& text, int64_t& frames) {
    bool ok = false;
    frames = text.trimmed().toLongLong(&ok);
    if (!ok || frames == -1) return false;
    frames = std::clamp<int64_t>(frames, -frameLimit, frameLimit);
    return true;
}

} // namespace

namespace {

// Multiplies before dividing, so that whole frames lose no precision early. Frame 10 at 25 gives
// 400000; frame 30 at NTSC 30 gives 30 * 1001000 / 30 = 1001000. An unusable rate gives 0.
int64_t microsecondsAt(const Rate& rate, const QString& time) {
    int64_t frames = 0;
    // An explicit -1 stays minus one frame, so it comes out negative (-40000 at 25) and can be
    // told from unreadable text, which becomes 0.
    if (!frameText(time, frames)) frames = time.trimmed().toLongLong() == -1 ? -1 : 0;
    if (rate.timebase <= 0) return 0;
    // An NTSC second holds timebase * 1000 / 1001 frames.
    return rate.ntsc ? frames * 1001000 / rate.timebase : frames * 1000000 / rate.timebase;
}

} // namespace

// Sequence times already count sequence frames, so they need no conversion; -1 stands for an unset
// or unreadable time.
int64_t FinalCut7XMLData::sequenceFrames(const QString& time) const {
    int64_t frames = 0;
    return frameText(time, frames) ? frames : -1;
}

// Converts a time counted in the clip's own rate to sequence frames. At clip rate 24 and sequence
// rate 30, frame 48 gives (1440 + 12) / 24 = 60. Without a usable rate on either side, or with
// equal rates, the frame number is returned as it is.
int64_t FinalCut7XMLData::sourceFrames(const FinalCut7XMLClip& clip, const QString& time) const {
    int64_t frames = 0;
    if (!frameText(time, frames)) return -1;
    const Rate own = rateOf(project.get(), clip);
    const int64_t sequence = framesPerSecond();
    if (own.timebase <= 0 || sequence <= 0 || own.timebase == sequence) return frames;
    // Nearest sequence frame; NTSC scales both rates alike. Rates come
    // from files: the product is taken wide enough for any of them.
    const __int128 scaled = __int128(frames) * sequence;
    // Integer division cuts toward zero, so half the divisor is added to positive products and
    // subtracted from negative ones to round to the nearest frame.
    const __int128 half = own.timebase / 2;
    const __int128 wide = (scaled >= 0 ? scaled + half : scaled - half) / own.timebase;
    const int64_t result = int64_t(std::clamp<__int128>(wide, -frameLimit, frameLimit));
    // A converted time can land on -1, which callers would read as unset, so it moves to 0.
    return result == -1 ? 0 : result;
}

int64_t FinalCut7XMLData::sequenceMicroseconds(const QString& time) const {
    Rate sequence;
    sequence.timebase = framesPerSecond();
    sequence.ntsc = project && project->ntsc;
    return microsecondsAt(sequence, time);
}

int64_t FinalCut7XMLData::microseconds(const FinalCut7XMLClip& clip, const QString& time) const {
    return microsecondsAt(rateOf(project.get(), clip), time);
}

namespace {

// A sequence's parts are met in a fixed nesting; everything else is walked
// without recursion, so the depth of a file costs no stack.
class Parser {
public:
    // Keeps references to both arguments, so they must outlive the parser. The id and uuid tables
    // belong to one document; a second document needs a new parser.
    Parser(QXmlStreamReader& reader, FinalCut7XMLData& data) : r(reader), d(data) {}

    // Looks at start elements at whatever depth they occur. Until the project is accepted, only
    // xmeml matters; a refused prompt ends the walk with accepted still false, which parseChecked
    // then reports.
    void document(const FinalCut7XMLVersionPrompt& prompt) {
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            const QStringView name = r.name();
            if (!d.project->accepted) {
                if (name != u"xmeml") continue;
                const QStringView version = r.attributes().value(QStringLiteral("version"));
                // Versions 4 and 5 pass without a question, and without a prompt function every
                // version passes.
                if (version == u"5" || version == u"4" || !prompt ||
                    prompt(QStringLiteral("Selected file is not a genuine 'Final Cut Pro 7 XML' File.\n"
                                          "Compatibility may vary, see documentation for more infomation."),
                           QStringLiteral("Are you sure you wish to continue?")))
                    d.project->accepted = true;
                else
                    return;
                continue;
            }
            // Only the first sequence is read as the timeline. This loop walks through later ones,
            // so their tracks are ignored but their file elements are still recorded.
            if (name == u"sequence" && !m_sequenceRead) {
                m_sequenceRead = true;
                sequence();
            } else if (name == u"file") {
                // Master clips outside the sequence define files it refers to.
                file(nullptr);
            }
        }
    }

    bool sequenceRead() const { return m_sequenceRead; }

private:
    // Reads up to and including the element's end tag. Loops that count depth must therefore not
    // count an element read this way.
    QString text() { return r.readElementText(QXmlStreamReader::SkipChildElements); }

    // Walks the rest of the current element, keeping the files it defines.
    void skip() {
        // Depth starts at 1 for the element already entered, and its end tag brings it to 0. A
        // file element is consumed whole by file(), so it leaves the depth alone. atEnd also turns
        // true on an XML error, which ends the loop for a cut-off document.
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == u"file")
                    file(nullptr);
                else
                    ++depth;
            } else if (r.isEndElement()) {
                --depth;
            }
        }
    }

    void sequence() {
        FinalCut7XMLProject& p = *d.project;
        p.id = r.attributes().value(QStringLiteral("id")).toString();
        QString ownRate;
        // readNextStartElement steps through direct children only if each branch consumes its
        // child to the end tag. A branch that stopped early would make the loop treat
        // grandchildren as children of the sequence.
        while (r.readNextStartElement()) {
            const QStringView name = r.name();
            if (name == u"uuid")
                p.uuid = text();
            else if (name == u"name")
                p.name = text();
            else if (name == u"rate")
                rate(ownRate, p.ntsc);
            else if (name == u"media")
                media();
            else if (name == u"track")
                track(m_kind);
            else
                skip();
        }
        // The video format's time base wins, whichever comes first in the file: with 25 in the
        // sequence's rate and 30 in the format, the result is 30.
        if (p.timebase.isEmpty()) p.timebase = ownRate;
    }

    void rate(QString& timebase, bool& ntsc) {
        while (r.readNextStartElement()) {
            if (r.name() == u"timebase")
                timebase = text();
            else if (r.name() == u"ntsc")
                ntsc = text().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            else
                skip();
        }
    }

    void media() {
        while (r.readNextStartElement()) {
            if (r.name() == u"video") {
                *out << "isVideoTrack" << std::endl;
                // The assignment inside the call leaves the kind behind after the element ends,
                // for tracks found outside it. 1 is video, 2 is audio.
                kind(m_kind = 1);
            } else if (r.name() == u"audio") {
                *out << "isAudioTrack" << std::endl;
                kind(m_kind = 2);
            } else if (r.name() == u"track") {
                track(m_kind);
            } else
                skip();
        }
    }

    // Only the video kind reads a format element, so an audio format cannot replace the picture
    // size or frame rate.
    void kind(int type) {
        while (r.readNextStartElement()) {
            if (r.name() == u"track")
                track(type);
            else if (type == 1 && r.name() == u"format")
                format();
            else
                skip();
        }
    }

    // The video format: the first sample characteristics give the size and
    // the frame rate.
    void format() {
        FinalCut7XMLProject& p = *d.project;
        int depth = 1, characteristics = 0;
        bool taken = false;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const QStringView name = r.name();
                if (name == u"samplecharacteristics" && !taken) {
                    // Stores the depth outside the element, which is at least 1, so 0 can mean not
                    // inside one. When the end tag brings depth back to this value, reading of the
                    // fields stops; taken keeps a later block from starting it again.
                    characteristics = depth;
                    taken = true;
                } else if (characteristics &&
                           (name == u"width" || name == u"height" || name == u"timebase" || name == u"ntsc")) {
                    const QString value = text();
                    if (name == u"width")
                        p.width = value;
                    else if (name == u"height")
                        p.height = value;
                    else if (name == u"timebase")
                        p.timebase = value;
                    else
                        p.ntsc = value.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                    // text() has already consumed the end tag, so the depth must not grow here.
                    continue;
                }
                ++depth;
            } else if (r.isEndElement()) {
                --depth;
                if (depth == characteristics) characteristics = 0;
            }
        }
    }

    void track(int type) {
        auto t = std::make_shared<FinalCut7XMLTrack>();
        t->type = type;
        // Added before its items are read, so a track cut off by an XML error keeps the items
        // completed until then. Tracks stay in document order, which trackClips relies on for its
        // index.
        d.tracks.push_back(t);
        while (r.readNextStartElement()) {
            const QStringView name = r.name();
            if (name == u"clipitem")
                clipItem(*t);
            else if (name == u"generatoritem")
                clipItem(*t, true);
            else
                skip();
        }
    }

    // A use given by id alone has no place of its own: it plays again, as
    // long as the first, right after the track's item before it.
    void placeAfterPrevious(const FinalCut7XMLTrack& t, FinalCut7XMLClip& c) {
        // With no item before it on the track, the reference keeps the times it copied.
        if (t.clipUuids.empty()) return;
        const auto previous = d.clips.find(t.clipUuids.back());
        if (previous == d.clips.end() || !previous->second) return;
        bool okAfter = false, okStart = false, okEnd = false;
        const qint64 after = previous->second->timeEnd.trimmed().toLongLong(&okAfter);
        const qint64 start = c.timeStart.trimmed().toLongLong(&okStart);
        const qint64 end = c.timeEnd.trimmed().toLongLong(&okEnd);
        // All three times must be readable and set. Otherwise the copied times stay, rather than a
        // position worked out from -1.
        if (!okAfter || !okStart || !okEnd || after < 0 || start < 0 || end < start) return;
        // Frames from files: kept where sums stay inside 64 bits.
        constexpr qint64 limit = qint64(1) << 40;
        if (after > limit || end - start > limit) return;
        // Keeps the length and moves the start: a first use at 20 to 50 after an item that ends at
        // 100 becomes 100 to 130.
        c.timeStart = QString::number(after);
        c.timeEnd = QString::number(after + (end - start));
    }

    // Every uuid is kept in the list, but only one not yet taken by a stored clip becomes the
    // clip's key. With several free ones, the last read wins.
    void addUuid(FinalCut7XMLClip& c, const QString& t) {
        if (t.isEmpty()) return;
        if (!m_usedUuids.count(t)) c.uuid = t;
        c.uuids.push_back(t);
    }

    // A generator item (a colour matte, bars) is an item of its own name
    // with no media.
    void clipItem(FinalCut7XMLTrack& t, bool generator = false) {
        // Builds one clip from its children, then stores it in the map and on the track. The clip
        // enters neither until all of its children are read, so a half-read item leaves no trace
        // there.
        auto c = std::make_shared<FinalCut7XMLClip>();
        const QString id = r.attributes().value(QStringLiteral("id")).toString();
        c->name = id;
        // An id met before names that item again: this one starts as its
        // copy and changes only what it gives itself.
        const auto earlier = id.isEmpty() ? m_clipIds.end() : m_clipIds.find(id);
        const bool reference = earlier != m_clipIds.end();
        if (reference) {
            *c = *earlier->second;
            // The copied uuid is already the earlier item's key, and storing under it would
            // replace that item in the map. The first unused uuid of the copied history is taken
            // instead, if there is one.
            c->uuid.clear();
            for (const QString& u : c->uuids)
                if (c->uuid.isEmpty() && !m_usedUuids.count(u)) c->uuid = u;
        }
        bool placed = false;
        // Only the item's own children place it: a filter has a start and
        // an end of its own.
        while (r.readNextStartElement()) {
            const QStringView name = r.name();
            if (name == u"name") {
                const QString n = text();
                if (!n.isEmpty()) c->name = n;
            } else if (name == u"start") {
                c->timeStart = text();
                placed = true;
            } else if (name == u"end") {
                c->timeEnd = text();
                placed = true;
            } else if (name == u"in") {
                c->clipIn = text();
            } else if (name == u"out") {
                c->clipOut = text();
            } else if (name == u"duration") {
                c->duration = text();
            } else if (name == u"rate") {
                // The flag is changed only when an ntsc element is present, so a rate with just a
                // time base leaves the project's flag, or the copied one, in force.
                bool ntsc = false, given = false;
                while (r.readNextStartElement()) {
                    if (r.name() == u"timebase") {
                        c->timebase = text();
                    } else if (r.name() == u"ntsc") {
                        ntsc = text().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                        given = true;
                    } else {
                        skip();
                    }
                }
                if (given) c->ntsc = ntsc ? 1 : 0;
            } else if (name == u"sourcetrack") {
                while (r.readNextStartElement()) {
                    if (r.name() == u"trackindex")
                        c->sourceTrack = text().trimmed().toInt();
                    else
                        skip();
                }
            } else if (name == u"uuid") {
                addUuid(*c, text());
            } else if (name == u"file") {
                file(c.get());
            } else if (name == u"sequence") {
                // A nested sequence: its clip items are not this track's.
                skip();
            } else {
                details(*c);
            }
        }
        // Items completed earlier stay in the data, which lets an import go on with the part
        // before the error.
        if (r.hasError()) return; // cut off: dropped
        // Giving either a start or an end counts as placing the item, so only a reference with
        // neither is moved.
        if (reference && !placed) placeAfterPrevious(t, *c);
        c->generator = generator;
        // The path can turn the still flag on but does not turn it off, so a still declared in the
        // file stays one whatever its extension.
        if (c->stillframe != QLatin1String("TRUE") && FinalCut7XMLRules::isStillImagePath(c->pathurl))
            c->stillframe = QStringLiteral("TRUE");
        // An item with no unused uuid gets a generated one, since the map and the track both refer
        // to clips by uuid.
        if (c->uuid.isEmpty()) c->uuid = QString::fromStdString(Guid::create(false));
        d.clips[c->uuid] = c;
        t.clipUuids.push_back(c->uuid);
        m_usedUuids.insert(c->uuid);
        // Only the first item with an id is remembered, as a separate copy. A third use thus
        // starts from the first item's values, not from those of the second.
        if (!id.isEmpty() && !reference) m_clipIds[id] = std::make_shared<FinalCut7XMLClip>(*c);
    }

public:
    // Files named by id before the element that describes them.
    void resolveFiles() {
        // Fills only clips that name a file and have no path yet, so a path found while reading is
        // kept. The still image test runs again because clipItem made it on an empty path.
        for (auto& [key, c] : d.clips) {
            if (!c || !c->pathurl.isEmpty() || c->fileId.isEmpty()) continue;
            const auto known = m_fileIds.find(c->fileId);
            if (known == m_fileIds.end()) continue;
            c->pathurl = known->second;
            if (FinalCut7XMLRules::isStillImagePath(c->pathurl)) c->stillframe = QStringLiteral("TRUE");
        }
    }

private:
    // The rest of a clip item's child: its uuids (item history), a Scale
    // parameter, and the files of a nested sequence.
    void details(FinalCut7XMLClip& c) {
        // Files found here go to file() without a clip: a file inside a filter or a link is
        // recorded under its id but does not replace the clip's own path.
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const QStringView name = r.name();
                if (name == u"uuid")
                    addUuid(c, text());
                else if (name == u"file")
                    file(nullptr);
                else if (name == u"parameter")
                    parameter(c);
                else if (name == u"sequence")
                    skip();
                else
                    ++depth;
            } else if (r.isEndElement()) {
                --depth;
            }
        }
    }

    // Takes only direct name and value children, so values nested in other elements do not count.
    // The name is compared after the loop because the value may come before it.
    void parameter(FinalCut7XMLClip& c) {
        QString name, value;
        while (r.readNextStartElement()) {
            if (r.name() == u"name")
                name = text();
            else if (r.name() == u"value")
                value = text();
            else
                r.skipCurrentElement();
        }
        if (name == QLatin1String("Scale")) c.scale = value;
    }

    // A file element: its path, remembered under its id; an empty one with
    // a known id is a reference to the first.
    void file(FinalCut7XMLClip* c) {
        // The id is copied out now, since the reader's attributes change as soon as it moves on.
        const QString id = r.attributes().value(QStringLiteral("id")).toString();
        if (c && !id.isEmpty()) {
            c->fileId = id;
            // A file not described yet is not the one an earlier use of
            // the item named: its path comes with its description.
            const auto known = m_fileIds.find(id);
            c->pathurl = known != m_fileIds.end() ? known->second : QString();
        }
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == u"pathurl") {
                    // The whole URL is percent-decoded as UTF-8, so "My%20Clip.mov" becomes "My
                    // Clip.mov"; a scheme in front stays part of the path.
                    const QString path = QString::fromUtf8(QUrl::fromPercentEncoding(text().toUtf8()).toUtf8());
                    if (c) c->pathurl = path;
                    if (!id.isEmpty()) m_fileIds[id] = path;
                } else if (r.name() == u"stillframe") {
                    const QString still = text();
                    if (c) c->stillframe = still;
                } else {
                    ++depth;
                }
            } else if (r.isEndElement()) {
                --depth;
            }
        }
    }

    QXmlStreamReader& r;
    FinalCut7XMLData& d;
    // File id to decoded path, filled by file() for clips and loose files alike; a later
    // description with the same id replaces the earlier path.
    std::map<QString, QString> m_fileIds;
    std::map<QString, std::shared_ptr<FinalCut7XMLClip>> m_clipIds;
    // Keys already given to stored clips, checked before a uuid is taken as a clip's key.
    std::set<QString> m_usedUuids;
    bool m_sequenceRead = false;
    // The kind of the last video or audio element: a track outside them
    // is of that kind, 0 before either.
    int m_kind = 0;
};

QString tr(const char* text) { return QCoreApplication::translate("FinalCut7XML", text); }

// Returns whether the data can be used, which is not the same as error being empty: true with a
// text in error means that the part before an XML error was imported. False always comes with a
// reason.
bool parseChecked(QXmlStreamReader& reader, FinalCut7XMLData& data, QString& error,
                  const FinalCut7XMLVersionPrompt& prompt) {
    Parser parser(reader, data);
    // The order matters: the files are resolved once the whole document has been walked, and the
    // checks below look at the final data.
    parser.document(prompt);
    parser.resolveFiles();
    const QString what = tr("Open a Final Cut Pro 7 XML file as an editing program exports it.");
    QString unusable;
    if (!data.project->accepted)
        unusable = tr("The file is not a Final Cut Pro 7 XML file: it has no \"xmeml\" root element.\n") + what;
    else if (!parser.sequenceRead())
        unusable = tr("The file holds no sequence.\n") + what;
    else if (data.framesPerSecond() <= 0)
        unusable = tr("The sequence has no usable frame rate (time base \"%1\"), so its times cannot be read.\n")
                       .arg(data.project->timebase) +
                   what;
    if (reader.hasError()) {
        // What was read before the error is imported; only when that is
        // unusable is the broken XML the reason to give.
        if (unusable.isEmpty()) {
            error = tr("XML error: ") + reader.errorString();
            return true;
        }
        // When the data is unusable and the XML is broken, this message with its position replaces
        // the reason found above, as the missing part may simply lie after the break.
        error = tr("XML error: %1 (line %2, column %3).\n%4")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())
                    .arg(what);
        return false;
    }
    error = unusable;
    return unusable.isEmpty();
}

} // namespace

// Runs the same walk but gives no verdict; the caller has to look at the reader's error and the
// project's accepted flag itself.
void parseFinalCut7XML(QXmlStreamReader& reader, FinalCut7XMLData& data, const FinalCut7XMLVersionPrompt& prompt) {
    Parser parser(reader, data);
    parser.document(prompt);
    parser.resolveFiles();
}

bool readFinalCut7XML(const QByteArray& bytes, FinalCut7XMLData& data, QString& error,
                      const FinalCut7XMLVersionPrompt& prompt) {
    QXmlStreamReader reader(bytes);
    return parseChecked(reader, data, error, prompt);
}

// Puts the file's path in front of a failure's message. On success error is passed on as
// parseChecked left it, so it may still hold a note about a partial import.
bool readFinalCut7XMLFile(const QString& path, FinalCut7XMLData& data, QString& error,
                          const FinalCut7XMLVersionPrompt& prompt) {
    QFile file(path);
    const QString head = tr("Could not import \"%1\": ").arg(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = head + file.errorString() + ".\n" + tr("Check that the file exists and that you may read it.");
        return false;
    }
    QXmlStreamReader reader(&file);
    if (!parseChecked(reader, data, error, prompt)) {
        error = head + error;
        return false;
    }
    return true;
}

// Writes the raw texts as read, without conversion, and does nothing when there is no output
// stream. Tracks list clip uuids by position; the uuid row in a clip's block links it back to
// them.
void logFinalCut7XML(const FinalCut7XMLData& data) {
    if (!out) return;
    std::ostream& o = *out;
    const std::string rule(24, '-');
    auto s = [](const QString& q) { return q.toStdString(); };
    o << "\n" << rule << "\nProject:\n" << rule << "\n";
    const FinalCut7XMLProject& p = *data.project;
    o << s(p.id) << "\n"
      << s(p.name) << "\n"
      << s(p.uuid) << "\n"
      << s(p.timebase) << "\n"
      << s(p.width) << "\n"
      << s(p.height) << "\n";
    o << "Tracks:\n" << rule << "\n";
    for (const auto& t : data.tracks) {
        if (!t) continue;
        o << "enable       " << (t->enable ? 1 : 0) << "\nlocked       " << (t->locked ? 1 : 0) << "\ntype         "
          << t->type << "\n";
        for (size_t i = 0; i < t->clipUuids.size(); ++i) o << i << "    " << s(t->clipUuids[i]) << "\n";
        o << rule << "\n";
    }
    o << "Clips:\n" << rule << "\n";
    for (const auto& [key, c] : data.clips) {
        if (!c) continue;
        o << "name       " << s(c->name) << "\ntimeStart  " << s(c->timeStart) << "\ntimeEnd    " << s(c->timeEnd)
          << "\nclipIn     " << s(c->clipIn) << "\nclipOut    " << s(c->clipOut) << "\nduration   " << s(c->duration)
          << "\nstillframe " << s(c->stillframe) << "\npathurl    " << s(c->pathurl) << "\nuuid       " << s(c->uuid)
          << "\nscale      " << s(c->scale) << "\n"
          << rule << "\n";
    }
}
