// Reading an edit XML sequence as the imports do: a reel of still clip
// items with their files, filters and item history, then the panel plan of
// its track. The sizes are a short sequence and a feature-length cut.
#include "FinalCut7XMLRules.h"
#include "QuillCoreStreams.h"
#include "UI/FinalCutPro7Import/FinalCut7XML.h"
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <sstream>

namespace {

// Generates an edit of the wanted number of clips as XML text in memory and times the reader on
// it; the planner is timed apart, on track items made directly, so neither figure includes the
// other. Clips lie end to end, 24 frames each: clip 2 starts at 48 and ends at 72, matching the 24
// frames between its in and out points. The clip number goes into the ids, names and path, and is
// padded to twelve digits in the history uuid, so no two clips share one.
QByteArray edit(int clips) {
    QByteArray text = "<?xml version=\"1.0\"?><xmeml version=\"5\"><sequence id=\"Reel\"><name>Reel</name>"
                      "<rate><timebase>24</timebase></rate><media><video><format><samplecharacteristics>"
                      "<rate><timebase>24</timebase></rate><width>1920</width><height>1080</height>"
                      "</samplecharacteristics></format><track>\n";
    for (int i = 0; i < clips; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<clipitem id=\"Shot " + n + "\"><name>Shot " + n +
                "</name><duration>3026</duration><rate><ntsc>FALSE"
                "</ntsc><timebase>24</timebase></rate><in>1500</in><out>1524</out><start>" +
                QByteArray::number(i * 24) + "</start><end>" + QByteArray::number(i * 24 + 24) +
                "</end><file id=\"file " + n + "\"><name>Shot_" + n +
                ".png</name><pathurl>file://localhost/Volumes/Edit%20Drive/Shot_" + n +
                ".png</pathurl></file><filter><start>0</start><end>24</end><effect><name>Basic Motion</name>"
                "<parameter><name>Scale</name><value>100</value></parameter></effect></filter><itemhistory>"
                "<uuid>00000000-0000-4000-8000-" +
                QByteArray::number(i).rightJustified(12, '0') + "</uuid></itemhistory></clipitem>\n";
    }
    return text + "</track></video></media></sequence></xmeml>\n";
}

void BM_ReadEdit(benchmark::State& state) {
    // Static because out is left pointing at it when the function returns; a plain local stream
    // would leave that pointer dangling for later users.
    static std::ostringstream quiet;
    out = &quiet;
    const QByteArray bytes = edit(int(state.range(0)));
    for (auto _ : state) {
        // A fresh result for each pass, so building and freeing the clip list is part of the time.
        FinalCut7XMLData data;
        QString error;
        if (!readFinalCut7XML(bytes, data, error)) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(data.clips.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEdit)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_PlanTrack(benchmark::State& state) {
    std::vector<FinalCut7XMLRules::TrackItem> items;
    // Some items get -1 for an edge: item 3 has no start but ends at 92, item 2 starts at 48 with
    // no end, and item 17 has neither. The others run 20 frames of every 24, leaving gaps of 4.
    for (int64_t i = 0; i < state.range(0); ++i)
        items.push_back({true, i % 7 == 3 ? -1 : i * 24, i % 5 == 2 ? -1 : i * 24 + 20});
    for (auto _ : state) benchmark::DoNotOptimize(FinalCut7XMLRules::planSequencePanels(items).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanTrack)->Arg(3000);

} // namespace
BENCHMARK_MAIN();
