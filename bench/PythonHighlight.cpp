// Colouring Python source: the highlighter's anchored QRegularExpression
// matching against the same rules searched from every position with Qt 5's
// QRegExp, on a 5,000-line file and on one 20,000-character line.
#include "QRegExpPythonHighlighter.h"
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

using namespace PythonHighlightRules;

namespace {

// Lines of Debian's Python standard library, in file-name order, or made up
// where it is missing.
QStringList sourceLines(int count) {
    QStringList files;
    QDirIterator it("/usr/lib/python3.11", {"*.py"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    QStringList lines;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        lines << QString::fromUtf8(file.readAll()).split('\n');
        if (lines.size() >= count) break;
    }
    while (lines.size() < count)
        lines << "def f(self, x=0x1F):  # comment"
              << "    return self._name + 'text' * 2 ** len(x)";
    return lines.mid(0, count);
}

const QStringList& fileLines() {
    static const QStringList lines = sourceLines(5000);
    return lines;
}

// Statements joined on one line up to `length` characters.
QString longLine(int length) {
    QString line;
    for (const QString& text : fileLines()) {
        if (text.trimmed().isEmpty()) continue;
        line += text.trimmed() + "; ";
        if (line.size() >= length) break;
    }
    return line.left(length);
}

void BM_Ours_File5000Lines(benchmark::State& state) {
    std::vector<Style> styles;
    for (auto _ : state) {
        int previous = -1;
        for (const QString& line : fileLines()) previous = highlightLine(line, previous, styles);
        benchmark::DoNotOptimize(previous);
    }
    state.SetItemsProcessed(state.iterations() * fileLines().size());
}
BENCHMARK(BM_Ours_File5000Lines)->Unit(benchmark::kMillisecond);

void BM_QRegExp_File5000Lines(benchmark::State& state) {
    QRegExpHighlighter reference;
    std::vector<Style> styles;
    for (auto _ : state) {
        int previous = -1;
        for (const QString& line : fileLines()) previous = reference.line(line, previous, styles, false);
        benchmark::DoNotOptimize(previous);
    }
    state.SetItemsProcessed(state.iterations() * fileLines().size());
}
BENCHMARK(BM_QRegExp_File5000Lines)->Unit(benchmark::kMillisecond);

void BM_Ours_LongLine(benchmark::State& state) {
    const QString line = longLine(static_cast<int>(state.range(0)));
    std::vector<Style> styles;
    for (auto _ : state) benchmark::DoNotOptimize(highlightLine(line, -1, styles));
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_Ours_LongLine)->Arg(2500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The search from every position grows with the square of the length.
void BM_QRegExp_LongLine(benchmark::State& state) {
    const QString line = longLine(static_cast<int>(state.range(0)));
    QRegExpHighlighter reference;
    std::vector<Style> styles;
    for (auto _ : state) benchmark::DoNotOptimize(reference.line(line, -1, styles, false));
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_QRegExp_LongLine)->Arg(2500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
