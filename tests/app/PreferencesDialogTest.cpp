// The preferences dialog driven as a person drives it: every control is
// changed by keys or clicks, OK writes the preferences, which save and load
// again through a settings file; refused addresses and folders keep the
// dialog open and write nothing; Cancel changes nothing.
#include "CanvasPreferences.h"
#include "PreferencesTestSupport.h"
#include "ServiceNetwork.h"
#include "ServicesTestSupport.h"
#include "StagePreferences.h"
#include "UI/Dialogs/PreferencesDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QWidgetUtils.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <set>

namespace {

// One control: its key, what a person types or clicks (for a combo box the
// number of Down presses, for a check box a click, for a colour button the
// colour chosen in the chooser it opens), and the value the settings file
// then holds (a colour's as "R,G,B" of its three keys).
struct Row {
    QString key;
    QString input;
    // The type chosen here picks the comparison: a double is checked with a tolerance, anything
    // else as text.
    QVariant stored;
};

// Combo rows count key presses from the default entry, and stored is the entry's data, which need
// not equal its position: one Down on singleScrollWheelMode stores 2. Check box rows are clicked
// once, so they store the opposite of the default; pixelDoubling stores 2 for checked. The colour
// #336699 is 51, 102 and 153 of 255, hence 0.2,0.4,0.6.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"General/undoLimit", "75", 75},
        {"General/autoSaveSeconds", "0", 0},
        {"General/autoSaveConfirm", "click", true},
        {"General/autoSaveOnPanelChange", "click", true},
        {"General/validateSavedFiles", "click", false},
        {"General/maximumOpenPanels", "20", 20},
        {"General/tooltipsDisplay", "click", false},
        {"General/touchGestures", "click", false},
        {"General/privacyShareUsage", "click", true},
        {"Python/pythonLoadQuenkit", "click", true},
        {"Python/pythonCustomPythonPath", "FOLDER", "FOLDER"},
        {"Python/pythonInitScript", "import quill", "import quill"},
        {"Assets/assetsObjUnitScale", "2.5", 2.5},
        {"Assets/assets3dsUnitScale", "0.01", 0.01},
        {"Assets/assetsMergeGeometry", "click", true},
        {"Assets/assetsUseAlembic", "click", true},
        {"Assets/assetsImagePreviews", "click", false},
        {"Assets/viewAssetLibrariesGroupedSettings", "click", false},
        {"Canvas/brushOverlayMode", "1", 1},
        {"Canvas/exteriorColor", "#336699", "0.2,0.4,0.6"},
        {"Canvas/toolHandleScale", "2", 2.0},
        {"Canvas/showLayerBoundaries", "click", true},
        {"Canvas/showRulers", "click", true},
        {"Canvas/showScroll", "click", false},
        {"Canvas/enableScroll", "click", false},
        {"Canvas/exteriorScroll", "click", false},
        {"Canvas/singleScrollWheelMode", "1", 2},
        {"Canvas/splitScrollWheelMode", "-3", 0},
        {"Stage/showNavigationOverlay", "click", false},
        {"Stage/showTransformOverlay", "click", false},
        {"Stage/showHorizonLineOverlay", "click", true},
        {"Stage/exteriorColor", "#ff0000", "1,0,0"},
        {"Stage/exteriorOpacity", "0.75", 0.75},
        {"Stage/scrollWheelMode", "-1", 0},
        {"Stage/cameraHotkeysMode", "1", 1},
        {"Stage/cameraMovementOverlayMult", "3", 3.0},
        {"Stage/cameraMovementCursorMult", "0.5", 0.5},
        {"Stage/touchMode", "1", 1},
        {"Tablet/tabletDriverSupport", "-1", 0},
        {"Tablet/tabletDriverMode", "1", 1},
        {"Tablet/tabletDriverSampleBuffing", "1", 0},
        {"Canvas/antialiasing", "2", 2},
        {"Canvas/doubleBuffer", "2", 2},
        {"Canvas/VSync", "click", false},
        {"GPU/strictGLFinish", "click", true},
        {"Stage/persistentStageLayerBuffer", "click", false},
        {"Stage/pixelDoubling", "click", 2},
        {"Stage/highQualityRenderingOverride", "click", true},
        {"Development/showDevelopmentFeatures", "click", true},
        {"Development/debugTextOuputActive", "click", true},
        {"Development/debugTextOuputDirectory", "FOLDER", "FOLDER"},
        {"Services/updateCheckUrl", "https://updates.example.org/", "https://updates.example.org/"},
        {"Services/analyticsUrl", "http://127.0.0.1:9/", "http://127.0.0.1:9/"},
        {"Services/crashReportUrl", "https://crash.example.org/post", "https://crash.example.org/post"},
        {"Services/documentationUrl", "https://docs.example.org/v9/", "https://docs.example.org/v9/"},
        {"Services/forumUrl", "https://forum.example.org/", "https://forum.example.org/"},
        {"Services/bugTrackerUrl", "https://bugs.example.org/", "https://bugs.example.org/"},
    };
    return table;
}

// The temporary folder's path is known only at run time, so a row says FOLDER and gets the real
// path here. The expected value needs the same swap where it is compared.
QString input(const Row& row, const QString& folder) { return row.input == "FOLDER" ? folder : row.input; }

// A control on a tab page that isn't current counts as not visible, which drive() would report as
// a failure. The page is found by ancestry, so a control may sit at any depth in it, and the
// pending events run so that the page is really up before input is sent.
void showPageOf(QPreferencesDialog& dialog, QWidget* control) {
    for (int i = 0; i < dialog.pages()->count(); ++i)
        if (dialog.pages()->widget(i)->isAncestorOf(control)) dialog.pages()->setCurrentIndex(i);
    QApplication::processEvents();
}

// Changes the control as a person does: clicks, or selects its text and
// types, or presses Down (or Up) on a combo box.
void drive(QPreferencesDialog& dialog, const QString& key, const QString& typed) {
    // A failed ASSERT here leaves only this function; the calling test goes on with its next line.
    QWidget* control = dialog.control(key);
    ASSERT_NE(control, nullptr) << key.toStdString();
    showPageOf(dialog, control);
    ASSERT_TRUE(control->isVisible()) << key.toStdString();
    control->setFocus();
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // The click lands near the left edge, on the box itself. A check box stretched by its
        // layout ignores clicks to the right of its label, so the widget's centre could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    } else if (auto* button = qobject_cast<QColourToolButton*>(control)) {
        // pick is a reference into the shared services, so assigning to it replaces the chooser
        // for the whole program. The old one is put back right after the click, or later tests
        // would get this row's colour too.
        auto& pick = CanvasDialogServices::shared().pickColour;
        const auto kept = pick;
        pick = [typed](QWidget*, const QColor&) -> std::optional<QColor> { return QColor(typed); };
        QTest::mouseClick(button, Qt::LeftButton);
        pick = kept;
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The sign gives the direction and the size the number of presses: "2" is two Downs, "-3"
        // is three Ups. The result depends on the entry selected before, so each row counts on a
        // dialog filled with defaults.
        const int steps = typed.toInt();
        for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    } else {
        // Select-all makes the typed text replace the old value instead of joining it. Tab then
        // moves the focus away, which ends the edit and lets a spin box settle its text into a
        // value.
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, typed);
        QTest::keyClick(control, Qt::Key_Tab);
    }
}

// Four significant digits hide the error of a float: 0.2f is slightly more than 0.2 but prints as
// 0.2, and 1 prints as 1. Text from the file and from a button can then be compared directly.
QString colourText(float r, float g, float b) {
    return QString("%1,%2,%3").arg(double(r), 0, 'g', 4).arg(double(g), 0, 'g', 4).arg(double(b), 0, 'g', 4);
}

// Reads a control back in the form the rows use for stored: a combo box gives its entry's data and
// not its index, a colour button its "R,G,B" text. An unknown kind of widget gives an invalid
// QVariant, whose text is empty.
QVariant shown(QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) return box->isChecked();
    if (auto* button = qobject_cast<QColourToolButton*>(control))
        return colourText(button->colour().r, button->colour().g, button->colour().b);
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentData();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
    if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) return real->value();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return {};
}

// The button is clicked and accept() is not called, so the dialog's own checks get their chance to
// refuse.
void clickOk(QPreferencesDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class PreferencesDialogTest : public ::testing::Test {
protected:
    // The default store outlasts a single test, so values left by an earlier one are removed here.
    // Fixture members are built before SetUp runs, so files already exists at this point.
    void SetUp() override {
        QSettings().remove("Services");
        QSettings().remove("Preferences");
    }
    SettingsFolder files;
    // Collects the messages the dialogs would show and supplies the answer to a question, so no
    // real box blocks the run. As a fixture member it outlives the dialogs that hold its address.
    FakePresenter boxes;
    quilltest::TempDir folder{"quill-prefs-folder"};
};

TEST_F(PreferencesDialogTest, EveryControlIsChangedByInputAndKeptInTheFileAndShownAgainAfterARestart) {
    QApplicationPreferences preferences;
    QPreferencesDialog dialog(nullptr, &preferences, nullptr, &boxes);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    // Every control has a row, so a control added later is driven too.
    std::set<std::string> keys;
    for (const Row& row : rows()) keys.insert(row.key.toStdString());
    // The sets must be equal, so a row whose control was renamed or removed fails as well.
    EXPECT_EQ(keySet(dialog.controlKeys()), keys);

    // Filled from the defaults the preferences give.
    QApplicationPreferences defaults;
    const QString dir = QString::fromStdString(folder.path());
    for (const Row& row : rows()) drive(dialog, row.key, input(row, dir));
    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.shown.empty());
    // The dialog was opened with show() and not with QPreferencesDialog::run, so the test carries
    // the accepted values over to the preferences itself before saving them.
    dialog.applyToPreferences(&preferences);
    {
        // The inner block ends this QSettings before the same file is opened again below; its
        // destructor writes out what is still pending.
        QSettings file(files.file("prefs"), QSettings::IniFormat);
        preferences.save(file);
    }
    QSettings file(files.file("prefs"), QSettings::IniFormat);
    QSettings store;
    for (const Row& row : rows()) {
        const bool service = row.key.startsWith("Services/");
        // Service addresses live in the default store under their own key, the other values in the
        // file under a Preferences group. So Services/forumUrl is looked up as it stands, but
        // General/undoLimit as Preferences/General/undoLimit.
        QVariant value = service ? store.value(row.key) : file.value("Preferences/" + row.key);
        // A colour has no key of its own but three with R, G and B added, such as
        // Preferences/Canvas/exteriorColorR. They are joined into one text to match the row.
        if (row.key.endsWith("Color")) {
            const QString k = "Preferences/" + row.key;
            value =
                colourText(file.value(k + "R").toFloat(), file.value(k + "G").toFloat(), file.value(k + "B").toFloat());
        }
        QVariant expected = row.stored;
        if (expected == "FOLDER") expected = dir;
        // A value such as 0.01 may come back through a float or through text, hence the tolerance.
        // Comparing the others as text makes a bool true equal to a stored "true".
        if (expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(value.toDouble(), expected.toDouble(), 1e-5) << row.key.toStdString();
        else
            EXPECT_EQ(value.toString(), expected.toString()) << row.key.toStdString();
    }

    // The next start: a new object loads the file and the dialog shows it.
    QApplicationPreferences restarted;
    restarted.load(file);
    QPreferencesDialog again(nullptr, &restarted, nullptr, &boxes);
    // This dialog is never shown, so its controls must already be filled when the constructor
    // returns.
    for (const Row& row : rows()) {
        QWidget* control = again.control(row.key);
        QVariant expected = row.stored;
        if (expected == "FOLDER") expected = dir;
        // The file holds 2 for this key, but its control is a check box, which can only show
        // checked.
        if (row.key == "Stage/pixelDoubling") expected = true;
        if (expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(shown(control).toDouble(), expected.toDouble(), 1e-5) << row.key.toStdString();
        else
            EXPECT_EQ(shown(control).toString(), expected.toString()) << row.key.toStdString();
    }
}

TEST_F(PreferencesDialogTest, ValuesThatWaitForTheNextStartSaySoBesideTheirControl) {
    QApplicationPreferences preferences;
    QPreferencesDialog dialog(nullptr, &preferences, nullptr, &boxes);
    for (const char* key : {"Canvas/antialiasing", "Canvas/doubleBuffer", "General/privacyShareUsage",
                            "Development/showDevelopmentFeatures"}) {
        // The note is a label found by its object name, the control's key with Note added, such as
        // Canvas/antialiasingNote.
        auto* note = dialog.findChild<QLabel*>(QString(key) + "Note");
        ASSERT_NE(note, nullptr) << key;
        EXPECT_TRUE(note->text().contains("next start")) << key;
    }
    // A value with no such delay must have no label at all, not merely an empty one.
    EXPECT_EQ(dialog.findChild<QLabel*>("General/undoLimitNote"), nullptr);
}

TEST_F(PreferencesDialogTest, UnusableAddressesAndFoldersKeepTheDialogOpenWithAMessageNamingTheField) {
    struct Refusal {
        QString key;
        QString text;
        // Words the message must contain so that the person can tell which field is meant.
        QString named;
        QString why;
    };
    const std::vector<Refusal> refusals = {
        {"Services/updateCheckUrl", "ftp://x", "Update Check", "not an http or https address"},
        {"Services/crashReportUrl", "https://", "Crash Reports", "has no host"},
        {"Services/forumUrl", "forum.example.org", "Forum", "not an http or https address"},
        {"Python/pythonCustomPythonPath", "/nonexistent/python3.11", "Python Folder", "does not exist"},
        {"Development/debugTextOuputDirectory", "/nonexistent/logs", "Log Folder", "does not exist"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.key.toStdString());
        // The fixture's box list is shared by all rows, so it is emptied for each; the count of
        // one below then belongs to this row alone.
        boxes.shown.clear();
        QApplicationPreferences preferences;
        QPreferencesDialog dialog(nullptr, &preferences, nullptr, &boxes);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        drive(dialog, r.key, r.text);
        clickOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // An ASSERT, because the next lines read element 0 and must not run on an empty list.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(r.named)) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(r.why)) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(dialog.pages()->currentWidget()->isAncestorOf(dialog.control(r.key)));
        EXPECT_FALSE(QSettings().contains(r.key));
    }
}

TEST(PreferencesDialogRulesTest, AddressesAndFolders) {
    using namespace PreferencesDialogRules;
    const std::vector<std::pair<QString, bool>> addresses = {{"", true},
                                                             {"  ", true},
                                                             {"https://a.example/", true},
                                                             {"http://127.0.0.1:8080/x", true},
                                                             {"HTTPS://A.B", true},
                                                             {"ftp://x", false},
                                                             {"https://", false},
                                                             {"http:///path", false},
                                                             {"x", false},
                                                             {"file:///tmp", false},
                                                             {"javascript:alert(1)", false}};
    for (const auto& [text, ok] : addresses)
        EXPECT_EQ(serviceAddressRefusal("F", text).isEmpty(), ok) << text.toStdString();
    quilltest::TempDir dir{"quill-rules"};
    const QString file = QString::fromStdString(dir.file("plain.txt"));
    // Opening for writing creates the file, and the unnamed QFile closes it at the end of the
    // statement. Its path then serves twice: as a file where a folder is wanted, and as the parent
    // of a path that can't exist.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(folderRefusal("F", "").isEmpty());
    EXPECT_TRUE(folderRefusal("F", QString::fromStdString(dir.path())).isEmpty());
    EXPECT_TRUE(folderRefusal("F", file).contains("is a file"));
    EXPECT_TRUE(folderRefusal("F", file + "/missing").contains("does not exist"));
    using P = ShortcutPlace;
    // A shortcut valid everywhere also reaches the canvas view, so the two clash. The canvas and
    // stage views can share a key, since neither place includes the other.
    EXPECT_TRUE(shortcutsCollide(P::Everywhere, P::CanvasView));
    EXPECT_TRUE(shortcutsCollide(P::StageView, P::StageView));
    EXPECT_FALSE(shortcutsCollide(P::CanvasView, P::StageView));
    // Menu, submenus and action are joined by slashes, with their ampersands and dots kept.
    EXPECT_EQ(shortcutKey("&File", {"&Import"}, "Panel Files..."), "&File/&Import/Panel Files...");
}

TEST_F(PreferencesDialogTest, CancelLeavesThePreferencesAndTheStoreFileByteIdentical) {
    QApplicationPreferences preferences;
    // Saving and setting an address first gives the store real contents, so a write caused by
    // Cancel would have something to change. The sync puts them on disk before the first digest is
    // taken.
    preferences.save();
    QSettings().setValue(ServiceNetwork::forumUrlKey, "https://forum.example.org/");
    QSettings().sync();
    const QString path = QSettings().fileName();
    // Each call opens and reads the file again, so the digest shows what is on disk and not what
    // QSettings has in memory.
    auto digest = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    bool cancelled = false;
    // The handler has to be in place before run(), which doesn't return until the dialog is
    // closed. The cancelled flag proves that the handler got as far as the click.
    quilltest::whenModal<QPreferencesDialog>([&](QPreferencesDialog& dialog) {
        drive(dialog, "General/undoLimit", "7");
        drive(dialog, "Services/forumUrl", "https://other.example.org/");
        auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        cancelled = true;
    });
    EXPECT_FALSE(QPreferencesDialog::run(nullptr, &preferences));
    EXPECT_TRUE(cancelled);
    // 50 is the limit the preferences started with; the 7 typed into the dialog must not have
    // reached them.
    EXPECT_EQ(preferences.undoLimit(), 50);
    // A change still waiting in memory would not show in the digest, so pending writes are forced
    // out first.
    QSettings().sync();
    EXPECT_EQ(digest(), before);
}

TEST_F(PreferencesDialogTest, ResetAllSettingsAsksThenRefillsEveryControlFromTheDefaults) {
    QApplicationPreferences preferences;
    // These values differ from the defaults, so a control that isn't refilled shows up in the
    // comparison at the end.
    preferences.setUndoLimit(9);
    preferences.canvas()->setShowRulers(true);
    preferences.canvas()->setExteriorColor(G3D::Color3(1, 1, 0));
    preferences.setTabletDriverSupport(TabletDriverSupport::None);
    QPreferencesDialog dialog(nullptr, &preferences, nullptr, &boxes);
    int resets = 0;
    // The dialog leaves the reset itself to this callback and afterwards reads the preferences
    // again. The counter tells a declined question, 0 calls, from an accepted one, 1 call.
    dialog.resetAllSettings = [&] {
        ++resets;
        preferences.reset();
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    boxes.answer.accepted = false;
    QTest::mouseClick(dialog.resetAllButton(), Qt::LeftButton);
    EXPECT_EQ(resets, 0) << "declined";
    EXPECT_EQ(shown(dialog.control("General/undoLimit")).toInt(), 9);
    boxes.answer.accepted = true;
    QTest::mouseClick(dialog.resetAllButton(), Qt::LeftButton);
    EXPECT_EQ(resets, 1);
    QApplicationPreferences defaults;
    // A dialog over untouched preferences serves as the measure, so no default has to be written
    // down here and new controls are covered through controlKeys().
    QPreferencesDialog fresh(nullptr, &defaults, nullptr, &boxes);
    for (const QString& key : dialog.controlKeys())
        EXPECT_EQ(shown(dialog.control(key)), shown(fresh.control(key))) << key.toStdString();
}

TEST_F(PreferencesDialogTest, FitsTheSmallestScreenAndTheResetButtonHasItsIcon) {
    QApplicationPreferences preferences;
    QPreferencesDialog dialog(nullptr, &preferences, nullptr, &boxes);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    // frameGeometry includes the title bar and borders, so the limits of 1366 by 728 apply to the
    // whole window.
    EXPECT_LE(dialog.frameGeometry().width(), 1366);
    EXPECT_LE(dialog.frameGeometry().height(), 768 - 40);
    EXPECT_LE(dialog.minimumSizeHint().height(), 700);
    EXPECT_FALSE(dialog.resetAllButton()->icon().isNull());
    // The mask drops the other flags; these three must all be set.
    EXPECT_EQ(dialog.windowFlags() & (Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
              Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog.windowTitle().endsWith(": Preferences"));
}

} // namespace
