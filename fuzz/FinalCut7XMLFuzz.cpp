// Reads arbitrary bytes as an edit XML file, as the imports do, answering
// the version question by the first byte. Whatever is read must be a model
// the imports can walk: every track's uuid names a clip, clip keys are
// their uuids, and a refusal says why. The timing import's rules then walk
// it: every clip is matched against a small board, and each track's clips
// become one row in which every clip stands once, in order, and nothing
// lasts less than no time.
#include "FinalCut7XMLRules.h"
#include "FinalCut7XMLTimingRules.h"
#include "QuillCoreStreams.h"
#include "UI/FinalCutPro7Import/FinalCut7XML.h"
#include <QByteArray>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    out = &quiet;
    quiet.str("");
    if (size < 1) return 0;
    const bool answer = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FinalCut7XMLData model;
    QString error;
    const bool read = readFinalCut7XML(bytes, model, error, [&](const QString&, const QString&) { return answer; });
    if (!read && error.isEmpty()) std::abort();
    if (read && model.framesPerSecond() <= 0) std::abort();
    for (const auto& track : model.tracks) {
        if (!track) std::abort();
        for (const QString& uuid : track->clipUuids)
            if (!model.clips.count(uuid)) std::abort();
    }
    std::vector<FinalCut7XMLRules::TrackItem> items;
    for (const auto& [key, clip] : model.clips) {
        if (!clip || clip->uuid != key || key.isEmpty()) std::abort();
        items.push_back({true, clip->timeStart.toLongLong(), clip->timeEnd.toLongLong()});
        FinalCut7XMLRules::microsecondsOf(clip->timeStart.toLongLong(), model.framesPerSecond());
        // The same times in each item's own rate, as the imports read them.
        items.push_back({true, model.sequenceFrames(clip->timeStart), model.sequenceFrames(clip->timeEnd)});
        model.microseconds(*clip, clip->clipIn);
        model.microseconds(*clip, clip->duration);
        FinalCut7XMLRules::localMediaPath(clip->pathurl.toStdString());
    }
    for (const auto& panel : FinalCut7XMLRules::planSequencePanels(items))
        if (panel.frames < 0) std::abort();
    using namespace FinalCut7XMLTimingRules;
    static const std::vector<PanelEntry> board{{"{0a1b2c3d-0000-4000-8000-000000000001}", "Shot 1"},
                                               {"{0a1b2c3d-0000-4000-8000-000000000002}", "Shot 10"},
                                               {"{0a1b2c3d-0000-4000-8000-000000000003}", ""}};
    for (const auto& track : model.tracks) {
        std::vector<std::pair<int64_t, int64_t>> times;
        for (const QString& uuid : track->clipUuids) {
            const FinalCut7XMLClip& clip = *model.clips.at(uuid);
            ClipFacts facts;
            for (const QString& u : clip.uuids) facts.uuids.push_back(u.toStdString());
            facts.pathurl = clip.pathurl.toStdString();
            facts.name = stripClipNameExtension(clip.name.toStdString());
            const Match m = matchClip(facts, board);
            if (m.type < UuidMatch || m.type > NoMatch || m.type == ChosenMatch) std::abort();
            if ((m.type <= FileNameMatch) == m.panelUuid.empty()) std::abort();
            bool ok = false;
            const qlonglong s = clip.timeStart.trimmed().toLongLong(&ok);
            const qlonglong e = clip.timeEnd.trimmed().toLongLong(&ok);
            times.emplace_back(s, e);
        }
        int next = 0, gap = 1;
        for (const SequenceEntry& entry : sequenceClips(times)) {
            if (entry.item < 0 ? entry.gap != gap++ : entry.item != next++) std::abort();
            if (durationOf(entry.start, entry.end).frames < 0) std::abort();
        }
        if (next != int(times.size())) std::abort();
    }
    logFinalCut7XML(model);
    return 0;
}
