// Reads arbitrary bytes as the settings file: the application, canvas and
// stage preferences and one workspace's canvas tool settings. What loads
// must lie inside what each preference can mean, and saving it, loading
// that and saving again must give the same file.
#include "FuzzSupport.h"
#include "CanvasPreferences.h"
#include "Shellkit.h"
#include "StagePreferences.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/SettingsVariantRules.h"
#include <QFile>
#include <QSettings>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A fresh name each time: QSettings caches files by name.
QString scratchPath(const char* what) {
    static unsigned counter = 0;
    // The process id keeps fuzzers running side by side apart, and the counter keeps the runs
    // within one process apart, so three calls in a run give three different files.
    return QString("/dev/shm/quill-prefsfuzz-%1-%2%3").arg(::getpid()).arg(counter++).arg(what);
}

void check(bool ok) {
    if (!ok) std::abort();
}

// A NaN fails both comparisons, so it is refused along with values such as -0.1 or 1.5; the colour
// overloads inherit this for each channel.
bool unit(float v) { return v >= 0.0f && v <= 1.0f; }
bool unit(const G3D::Color4& c) { return unit(c.r) && unit(c.g) && unit(c.b) && unit(c.a); }
bool unit(const G3D::Color3& c) { return unit(c.r) && unit(c.g) && unit(c.b); }

void checkRanges(const QApplicationPreferences& p) {
    const int tablet = int(p.tabletDriverSupport());
    // The accepted values have gaps: a loaded 2 or 4 aborts just as 6 does, so a plain range check
    // would not do here.
    check(tablet == 0 || tablet == 1 || tablet == 3 || tablet == 5);
    check(int(p.tabletDriverMode()) == 0 || int(p.tabletDriverMode()) == 1);
    check(p.maximumOpenPanels() >= 1 && p.undoLimit() >= 1 && p.autoSaveSeconds() >= 0);
    // Infinity passes the test against zero and needs the second test; NaN fails both.
    check(p.assetsObjUnitScale() > 0.0f && std::isfinite(p.assetsObjUnitScale()));
    const CanvasPreferences& c = *p.canvas();
    check(c.antialiasing() >= 0 && c.antialiasing() <= 3 && c.doubleBuffer() >= 0 && c.doubleBuffer() <= 2);
    check(int(c.singleScrollWheelMode()) >= 0 && int(c.singleScrollWheelMode()) <= 3);
    check(unit(c.exteriorColor()) && unit(c.quickMaskColor()) && unit(c.quickMaskOpacity()));
    check(c.lightBox().type >= 10 && c.lightBox().type <= 12 && unit(c.lightBox().opacity));
    for (const CanvasOnionskinPreferences* o : {&c.onionskinPrev(), &c.onionskinNext()}) {
        check(o->level >= 1 && o->filter >= 0 && o->filter <= 2 && o->type >= 10 && o->type <= 12);
        check(unit(o->opacityStarting) && unit(o->opacityReduction) && unit(o->colorisation));
    }
    check(c.grids().subdivisions >= 1 && unit(c.grids().measuredColor));
    const StagePreferences& s = *p.stage();
    check(s.pixelDoubling() == 1 || s.pixelDoubling() == 2);
    check(unit(s.exteriorOpacity()) && std::isfinite(s.cameraMovementCursorMult()));
}

void checkRanges(const QCanvasToolsSettings& t) {
    check(int(t.currentTool()) >= 0 && int(t.currentTool()) <= 15 && t.previousTool() == t.currentTool());
    check(int(t.paintBrushMode()) >= 0 && int(t.paintBrushMode()) <= 3);
    check(int(t.fillMode()) >= 0 && int(t.fillMode()) <= 2);
    check(std::isfinite(t.paintBucketFillTolerance()) && std::isfinite(t.gradientOpacityA()));
    check(std::isfinite(t.currentToolColorRGB().r) && std::isfinite(t.currentToolColorHSV().x));
}

QString saved(QApplicationPreferences& p, QCanvasToolsSettings& t) {
    const QString path = scratchPath(".ini");
    QSettings out(path, QSettings::IniFormat);
    p.save(out);
    t.save(out, "W");
    // Writes the file out before its path is handed back, since callers reopen it by name.
    // Deleting it is left to them.
    out.sync();
    return path;
}

std::string text(const QString& path) {
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because Shellkit::err keeps pointing at it after this call returns; it is emptied on
    // each run so that messages don't pile up.
    static std::ostringstream sink;
    Shellkit::err = &sink;
    sink.str("");

    // The program checks its settings file so before anything reads it.
    if (SettingsVariantRules::refusedVariant(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            .problem != SettingsVariantRules::Problem::None)
        return 0;
    const QString input = scratchPath(".ini");
    writeFile(input.toStdString(), data, size);
    QApplicationPreferences p;
    QCanvasToolsSettings t;
    {
        QSettings in(input, QSettings::IniFormat);
        p.load(in);
        t.load(in, "W");
    }
    // Ranges are checked before anything is saved, so a bad value aborts here and not as a
    // puzzling difference between the two files.
    checkRanges(p);
    checkRanges(t);

    const QString first = saved(p, t);
    // Fresh objects, so that they hold only defaults and what the first file gave them; reusing p
    // and t could hide a value that fails to load back.
    QApplicationPreferences p2;
    QCanvasToolsSettings t2;
    {
        QSettings in(first, QSettings::IniFormat);
        p2.load(in);
        t2.load(in, "W");
    }
    const QString second = saved(p2, t2);
    // The input itself is not compared, as loading may change or drop what it held. The first save
    // is the reference, and a second pass must reproduce it byte for byte.
    check(text(first) == text(second));

    // Names are never reused, so without this each completed run would leave three files behind in
    // memory. A failed check aborts earlier and leaves its files in place.
    QFile::remove(input);
    QFile::remove(first);
    QFile::remove(second);
    return 0;
}
