// Reads arbitrary bytes as an edit XML file, as the imports do, answering
// the version question by the first byte. Whatever is read must be a model
// the imports can walk: every track's uuid names a clip, clip keys are
// their uuids, and a refusal says why.
#include "FinalCut7XMLRules.h"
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
    }
    for (const auto& panel : FinalCut7XMLRules::planSequencePanels(items))
        if (panel.frames < 0) std::abort();
    logFinalCut7XML(model);
    return 0;
}
