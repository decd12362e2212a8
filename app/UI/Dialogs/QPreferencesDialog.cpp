/*
 * Builds a tabbed settings dialog in which one table of bindings ties each control to the code
 * that loads, stores and checks its value. The constructor creates the tabs, and a short-lived
 * Page object per tab adds the rows and appends their bindings to m_bindings. Loading, storing,
 * checking and lookup are then plain walks over that table, with the shortcut page handled beside
 * it because it has no binding. accept() only checks the values and closes the dialog; run() does
 * the storing afterwards, then restarts the pen handlers or resizes the stage views if the values
 * they depend on have changed.
 */
#include "UI/Dialogs/QPreferencesDialog.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "QCustomApplication.h"
#include "ServiceNetwork.h"
#include "StagePreferences.h"
#include "UI/Dialogs/PreferencesDialogRules.h"
#include "UI/Dialogs/QKeyboardShortcutsWidget.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/Workspaces/BaseTabletWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Prefs = ApplicationPreferences;
using Choices = std::vector<std::pair<QString, int>>;

// Marks rows whose new value is stored on OK but is used only after a restart.
QString nextStartNote() { return QObject::tr("(applies at the next start)"); }

// Reads the number attached to the selected entry, not its position, so entries may be listed in
// any order. With nothing selected the data is invalid and the result is 0.
int comboValue(const QComboBox* box) { return box->currentData().toInt(); }

// Selects the entry that carries the value. With entries 0 and 1 and a stored 5, findData gives
// -1, an entry "Other (5)" is appended at index 2 and selected, and comboValue() later returns 5
// unchanged. A second fill with 5 finds that entry, so it is not added twice.
void setComboValue(QComboBox* box, int value) {
    int index = box->findData(value);
    if (index < 0) {
        // A stored value the dialog does not offer stays what it is.
        box->addItem(QObject::tr("Other (%1)").arg(value), value);
        // addItem appends, so the new entry is the last one.
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

// Adds the rows of one page and their bindings.
class QPreferencesDialog::Page {
public:
    // Needs dialog->m_pages to exist already. The scroll area and body are created without a
    // parent: setWidget() and addTab() hand them to Qt's ownership, so they outlive this Page
    // object, which is gone once its tab is built.
    Page(QPreferencesDialog* dialog, const QString& title, const QString& objectName) : m_dialog(dialog) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(objectName + "ScrollArea");
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_body = new QWidget;
        m_body->setObjectName(objectName);
        m_layout = new QVBoxLayout(m_body);
        scroll->setWidget(m_body);
        // The tab index is copied into each binding of this page, which lets accept() bring up the
        // tab of a refused field. Tabs are only ever appended here, so the index stays right.
        m_index = dialog->m_pages->addTab(scroll, title);
        // Starts an untitled form, because m_form is null until group() has run and the row
        // methods use it unchecked.
        group(QString());
    }
    // The stretch has to come after the last group, so it is added when the Page goes out of
    // scope. It takes up the spare height and keeps the rows together at the top.
    ~Page() { m_layout->addStretch(1); }

    // Rows after this go into a titled box (no title: plain rows).
    void group(const QString& title) {
        // Only the target of later rows changes. Forms made earlier stay in m_layout with the rows
        // they have.
        if (title.isEmpty()) {
            m_form = new QFormLayout;
            m_layout->addLayout(m_form);
            return;
        }
        // A form constructed on the box becomes the box's own layout, so here the box is added to
        // the page and not the form.
        auto* box = new QGroupBox(title, m_body);
        m_form = new QFormLayout(box);
        m_layout->addWidget(box);
    }

    // The caption is part of the check box, so add() gets an empty label. The get and set
    // functions are copied into the binding. None of the lambdas in this class touches a Page
    // member, which matters because they run long after the Page has been destroyed.
    QCheckBox* check(const QString& key, const QString& text, std::function<bool(const Prefs&)> get,
                     std::function<void(Prefs&, bool)> set, const QString& note = {}) {
        auto* box = new QCheckBox(text, m_body);
        add(key, box, QString(), note);
        // The values follow the order of Binding's fields: key, widget, fill, apply, refusal,
        // page. The empty refusal means that the value is never checked.
        m_dialog->m_bindings.push_back({key,
                                        box,
                                        [=](Prefs& p) { box->setChecked(get(p)); },
                                        [=](Prefs& p) { set(p, box->isChecked()); },
                                        {},
                                        m_index});
        return box;
    }
    // The range is set before any value is loaded, and setValue() clamps to it. With a range of 1
    // to 1000 a stored 5000 shows as 1000, and OK then stores 1000. The special text, if given, is
    // shown in place of the minimum value.
    QSpinBox* spin(const QString& key, const QString& label, int min, int max, std::function<int(const Prefs&)> get,
                   std::function<void(Prefs&, int)> set, const QString& special = {}, const QString& suffix = {}) {
        auto* box = new QSpinBox(m_body);
        box->setRange(min, max);
        box->setSpecialValueText(special);
        box->setSuffix(suffix);
        add(key, box, label);
        m_dialog->m_bindings.push_back(
            {key, box, [=](Prefs& p) { box->setValue(get(p)); }, [=](Prefs& p) { set(p, box->value()); }, {}, m_index});
        return box;
    }
    // Loaded values are rounded to the given decimals as well as clamped, and OK stores the
    // rounded number: with 2 decimals, 0.333 becomes 0.33.
    QDoubleSpinBox* real(const QString& key, const QString& label, double min, double max, int decimals,
                         std::function<double(const Prefs&)> get, std::function<void(Prefs&, double)> set) {
        auto* box = new QDoubleSpinBox(m_body);
        box->setRange(min, max);
        box->setDecimals(decimals);
        // The step follows the upper limit: an opacity from 0 to 1 moves by 0.05, a speed of up to
        // 20 by 0.1.
        box->setSingleStep(max > 10 ? 0.1 : 0.05);
        add(key, box, label);
        m_dialog->m_bindings.push_back(
            {key, box, [=](Prefs& p) { box->setValue(get(p)); }, [=](Prefs& p) { set(p, box->value()); }, {}, m_index});
        return box;
    }
    // Each choice pairs the text shown with the number stored. Loading goes through
    // setComboValue(), so a number outside the choices survives an OK.
    QComboBox* combo(const QString& key, const QString& label, const Choices& choices,
                     std::function<int(const Prefs&)> get, std::function<void(Prefs&, int)> set,
                     const QString& note = {}) {
        auto* box = new QComboBox(m_body);
        // The number is attached as item data, which findData() and currentData() use later.
        for (const auto& [text, value] : choices) box->addItem(text, value);
        add(key, box, label, note);
        m_dialog->m_bindings.push_back({key,
                                        box,
                                        [=](Prefs& p) { setComboValue(box, get(p)); },
                                        [=](Prefs& p) { set(p, comboValue(box)); },
                                        {},
                                        m_index});
        return box;
    }
    // A colour shown on its button; a click opens the colour chooser.
    QColourToolButton* colour(const QString& key, const QString& label, std::function<G3D::Color3(const Prefs&)> get,
                              std::function<void(Prefs&, const G3D::Color3&)> set) {
        auto* button = new QColourToolButton(m_body);
        button->setMinimumSize(48, 22);
        add(key, button, label);
        m_dialog->m_bindings.push_back({key,
                                        button,
                                        [=](Prefs& p) { button->setColour(get(p)); },
                                        [=](Prefs& p) { set(p, button->colour()); },
                                        {},
                                        m_index});
        return button;
    }
    // Text is stored without leading and trailing spaces. The folder flag adds a check before OK
    // and a placeholder for the empty field; without it any text is accepted.
    QLineEdit* text(const QString& key, const QString& label, std::function<std::string(const Prefs&)> get,
                    std::function<void(Prefs&, const std::string&)> set, bool folder) {
        auto* edit = new QLineEdit(m_body);
        edit->setClearButtonEnabled(true);
        add(key, edit, label);
        // Stays empty for plain text, and refusal() skips bindings whose function is empty.
        std::function<QString()> refuse;
        if (folder) refuse = [=] { return PreferencesDialogRules::folderRefusal(label, edit->text()); };
        // The label is captured by value along with the edit, so the refusal can still name the
        // field after the caller's temporary string is gone.
        m_dialog->m_bindings.push_back({key, edit, [=](Prefs& p) { edit->setText(QString::fromStdString(get(p))); },
                                        [=](Prefs& p) { set(p, edit->text().trimmed().toStdString()); }, refuse,
                                        m_index});
        edit->setPlaceholderText(folder ? QObject::tr("No folder") : QString());
        return edit;
    }
    // An address kept in the store rather than in the preferences.
    QLineEdit* address(const char* key, const QString& label) {
        auto* edit = new QLineEdit(m_body);
        edit->setClearButtonEnabled(true);
        edit->setPlaceholderText(QObject::tr("Not set: nothing is sent"));
        add(QLatin1String(key), edit, label);
        // The lambdas capture this QString copy and not the raw pointer, so they do not depend on
        // how long the caller's text lives.
        const QString storeKey = QLatin1String(key);
        m_dialog->m_bindings.push_back(
            {storeKey, edit, [=](Prefs&) { edit->setText(QSettings().value(storeKey).toString()); },
             [=](Prefs&) {
                 QSettings settings;
                 const QString value = edit->text().trimmed();
                 // Writes only a changed address. A key that was never set reads back as empty
                 // text, so leaving the field empty does not create the key, while clearing a
                 // stored address does write the empty value.
                 if (value != settings.value(storeKey).toString()) settings.setValue(storeKey, value);
             },
             [=] { return PreferencesDialogRules::serviceAddressRefusal(label, edit->text()); }, m_index});
        return edit;
    }
    void note(const QString& text) {
        auto* label = new QLabel(text, m_body);
        label->setWordWrap(true);
        m_form->addRow(label);
    }

private:
    // Puts the control into the current form. The control takes the key as its object name, and a
    // note gets the key plus "Note".
    void add(const QString& key, QWidget* widget, const QString& label, const QString& note = {}) {
        widget->setObjectName(key);
        // With a note, the form receives a wrapper holding control and hint side by side. The
        // bindings still point to the control itself, so control() never returns the wrapper.
        QWidget* field = widget;
        if (!note.isEmpty()) {
            field = new QWidget(m_body);
            auto* row = new QHBoxLayout(field);
            // Without the wrapper's own margins the control lines up with the rows that have no
            // note.
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(widget);
            auto* hint = new QLabel(note, field);
            hint->setObjectName(key + "Note");
            // Disabled only to draw the hint greyed out; the control beside it stays usable.
            hint->setEnabled(false);
            row->addWidget(hint, 1);
        }
        // A row without a label spans both columns, as check boxes need. Otherwise the colon is
        // added here, so callers pass "Undo Limit" and the row reads "Undo Limit:".
        if (label.isEmpty())
            m_form->addRow(field);
        else
            m_form->addRow(label + QLatin1Char(':'), field);
    }

    QPreferencesDialog* m_dialog;
    QWidget* m_body;
    QVBoxLayout* m_layout;
    // The form that takes the next row; group() replaces it.
    QFormLayout* m_form = nullptr;
    int m_index;
};

// The order matters: m_pages must exist before buildPages(), and all bindings must exist before
// the first fill, or controls would show their widget defaults and OK would store those.
QPreferencesDialog::QPreferencesDialog(QWidget* parent, ApplicationPreferences* preferences, QWorkspaceMenuBar* bar,
                                       MessagePresenter* presenter)
    : QDialog(parent), m_preferences(preferences), m_presenter(presenter) {
    // Without preferences from the caller or from a current Application the pointer stays null.
    // The dialog is still built, but nothing is loaded into it.
    if (!m_preferences)
        if (Application* app = Application::current()) m_preferences = app->preferences();
    setObjectName("PreferencesDialog");
    QCustomApplication* app = QCustomApplication::instance();
    setWindowTitle((app ? app->productName() : QStringLiteral("Quillmere")) + tr(": Preferences"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The default looks the application up when it is called and does nothing if there is none. As
    // a public member it can be replaced after construction.
    resetAllSettings = [] {
        if (QCustomApplication* a = QCustomApplication::instance()) a->resetAllSettings();
    };

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pagesTabWidget");
    m_pages->setUsesScrollButtons(true);
    // A clicked page tab takes the focus, so the arrow keys go on from it.
    m_pages->tabBar()->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_pages, 1);
    buildPages(bar);

    auto* row = new QHBoxLayout;
    m_resetAll = new QPushButton(tr("Reset All Settings..."), this);
    m_resetAll->setObjectName("resetAllSettingsPushButton");
    // Push buttons in a dialog are auto-default, so without this the Enter key could trigger the
    // reset button.
    m_resetAll->setAutoDefault(false);
    m_resetAll->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    row->addWidget(m_resetAll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    row->addWidget(buttons, 1);
    layout->addLayout(row);
    // Connected to the overriding accept(), so OK passes through the value check first. Cancel
    // goes straight to QDialog::reject and stores nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_resetAll, &QPushButton::clicked, this, &QPreferencesDialog::setResetAllSettingsButton);

    if (m_preferences) fillFromPreferences(m_preferences);
    resize(720, 600);
}

QPreferencesDialog::~QPreferencesDialog() = default;

// Each page sits in a block of its own, so that its Page is destroyed, and its closing stretch
// added, before the next one begins. The block decides the tab, not the key: "Canvas/antialiasing"
// appears under GPU. The order of the calls is also the order of rows, of controlKeys() and of the
// checks in refusal().
void QPreferencesDialog::buildPages(QWorkspaceMenuBar* bar) {
    using S = TabletDriverSupport;
    {
        Page page(this, tr("General"), "generalPage");
        page.spin(
            "General/undoLimit", tr("Undo Limit"), 1, 1000, [](const Prefs& p) { return p.undoLimit(); },
            [](Prefs& p, int v) { p.setUndoLimit(v); });
        // The minimum 0 shows as "Off", without the suffix; 90 shows as "90 s". The upper limit of
        // 86400 seconds is one day.
        page.spin(
            "General/autoSaveSeconds", tr("Auto Save Every"), 0, 86400,
            [](const Prefs& p) { return p.autoSaveSeconds(); }, [](Prefs& p, int v) { p.setAutoSaveSeconds(v); },
            tr("Off"), tr(" s"));
        page.check(
            "General/autoSaveConfirm", tr("Ask before auto saving"), [](const Prefs& p) { return p.autoSaveConfirm(); },
            [](Prefs& p, bool v) { p.setAutoSaveConfirm(v); });
        page.check(
            "General/autoSaveOnPanelChange", tr("Save a changed panel when leaving it"),
            [](const Prefs& p) { return p.autoSaveOnPanelChange(); },
            [](Prefs& p, bool v) { p.setAutoSaveOnPanelChange(v); });
        page.check(
            "General/validateSavedFiles", tr("Read saved files back to check them"),
            [](const Prefs& p) { return p.validateSavedFiles(); },
            [](Prefs& p, bool v) { p.setValidateSavedFiles(v); });
        page.spin(
            "General/maximumOpenPanels", tr("Panels Kept Loaded"), 1, 1000,
            [](const Prefs& p) { return p.maximumOpenPanels(); }, [](Prefs& p, int v) { p.setMaximumOpenPanels(v); });
        page.check(
            "General/tooltipsDisplay", tr("Rich tooltips"), [](const Prefs& p) { return p.tooltipsDisplay(); },
            [](Prefs& p, bool v) { p.setTooltipsDisplay(v); });
        page.check(
            "General/touchGestures", tr("Pinch zoom and rotate in the canvas"),
            [](const Prefs& p) { return p.touchGestures(); }, [](Prefs& p, bool v) { p.setTouchGestures(v); });
        page.check(
            "General/privacyShareUsage", tr("Share anonymous usage statistics"),
            [](const Prefs& p) { return p.privacyShareUsage(); }, [](Prefs& p, bool v) { p.setPrivacyShareUsage(v); },
            nextStartNote());
        page.group(tr("Python"));
        page.check(
            "Python/pythonLoadQuenkit", tr("Run the start-up script"),
            [](const Prefs& p) { return p.pythonLoadQuenkit(); }, [](Prefs& p, bool v) { p.setPythonLoadQuenkit(v); });
        // The final true makes this a folder field that is checked before OK. The start-up script
        // below passes false and is stored as typed, apart from trimming.
        page.text(
            "Python/pythonCustomPythonPath", tr("Python Folder"),
            [](const Prefs& p) { return p.pythonCustomPythonPath(); },
            [](Prefs& p, const std::string& v) { p.setPythonCustomPythonPath(v); }, true);
        page.text(
            "Python/pythonInitScript", tr("Start-up Script"), [](const Prefs& p) { return p.pythonInitScript(); },
            [](Prefs& p, const std::string& v) { p.setPythonInitScript(v); }, false);
        page.group(tr("Assets"));
        // The lower limit keeps the scale above zero, and six decimals are needed to show it. The
        // preference takes a float, hence the cast in the setter.
        page.real(
            "Assets/assetsObjUnitScale", tr("OBJ Unit Scale"), 0.000001, 100000, 6,
            [](const Prefs& p) { return p.assetsObjUnitScale(); },
            [](Prefs& p, double v) { p.setAssetsObjUnitScale(float(v)); });
        page.real(
            "Assets/assets3dsUnitScale", tr("3DS Unit Scale"), 0.000001, 100000, 6,
            [](const Prefs& p) { return p.assets3dsUnitScale(); },
            [](Prefs& p, double v) { p.setAssets3dsUnitScale(float(v)); });
        page.check(
            "Assets/assetsMergeGeometry", tr("Merge model geometry"),
            [](const Prefs& p) { return p.assetsMergeGeometry(); },
            [](Prefs& p, bool v) { p.setAssetsMergeGeometry(v); });
        page.check(
            "Assets/assetsUseAlembic", tr("Prefer an Alembic file beside a model"),
            [](const Prefs& p) { return p.assetsUseAlembic(); }, [](Prefs& p, bool v) { p.setAssetsUseAlembic(v); });
        page.check(
            "Assets/assetsImagePreviews", tr("Attach preview pictures to their assets"),
            [](const Prefs& p) { return p.assetsImagePreviews(); },
            [](Prefs& p, bool v) { p.setAssetsImagePreviews(v); });
        page.check(
            "Assets/viewAssetLibrariesGroupedSettings", tr("Group asset libraries"),
            [](const Prefs& p) { return p.viewAssetLibrariesGroupedSettings(); },
            [](Prefs& p, bool v) { p.setViewAssetLibrariesGroupedSettings(v); });
    }
    // Shared by the two wheel rows of the canvas page. The numbers are cast directly to
    // CanvasScrollWheelMode, so they have to agree with that enum.
    const Choices wheel = {{tr("Disable"), 0}, {tr("Zoom"), 1}, {tr("Pan"), 2}, {tr("Panel Scroll"), 3}};
    {
        // The bindings use p.canvas() without a null check, and the stage rows use p.stage() the
        // same way. Any preferences object given to the dialog must therefore have both.
        Page page(this, tr("Canvas"), "canvasPage");
        page.combo(
            "Canvas/brushOverlayMode", tr("Brush Outline"),
            {{tr("Shown While Painting"), 0}, {tr("Hidden While Painting"), 1}},
            [](const Prefs& p) { return p.canvas()->brushOverlayMode(); },
            [](Prefs& p, int v) { p.canvas()->setBrushOverlayMode(v); });
        page.colour(
            "Canvas/exteriorColor", tr("Colour Around the Canvas"),
            [](const Prefs& p) { return p.canvas()->exteriorColor(); },
            [](Prefs& p, const G3D::Color3& c) { p.canvas()->setExteriorColor(c); });
        page.real(
            "Canvas/toolHandleScale", tr("Tool Handle Scale"), 0.25, 8, 2,
            [](const Prefs& p) { return p.canvas()->toolHandleScale(); },
            [](Prefs& p, double v) { p.canvas()->setToolHandleScale(float(v)); });
        page.check(
            "Canvas/showLayerBoundaries", tr("Show layer boundaries"),
            [](const Prefs& p) { return p.canvas()->showLayerBoundaries(); },
            [](Prefs& p, bool v) { p.canvas()->setShowLayerBoundaries(v); });
        page.check(
            "Canvas/showRulers", tr("Show rulers"), [](const Prefs& p) { return p.canvas()->showRulers(); },
            [](Prefs& p, bool v) { p.canvas()->setShowRulers(v); });
        page.check(
            "Canvas/showScroll", tr("Show scroll bars"), [](const Prefs& p) { return p.canvas()->showScroll(); },
            [](Prefs& p, bool v) { p.canvas()->setShowScroll(v); });
        page.check(
            "Canvas/enableScroll", tr("Enable scrolling"), [](const Prefs& p) { return p.canvas()->enableScroll(); },
            [](Prefs& p, bool v) { p.canvas()->setEnableScroll(v); });
        page.check(
            "Canvas/exteriorScroll", tr("Scroll past the canvas edges"),
            [](const Prefs& p) { return p.canvas()->exteriorScroll(); },
            [](Prefs& p, bool v) { p.canvas()->setExteriorScroll(v); });
        page.combo(
            "Canvas/singleScrollWheelMode", tr("Wheel in One View"), wheel,
            [](const Prefs& p) { return int(p.canvas()->singleScrollWheelMode()); },
            [](Prefs& p, int v) { p.canvas()->setSingleScrollWheelMode(CanvasScrollWheelMode(v)); });
        page.combo(
            "Canvas/splitScrollWheelMode", tr("Wheel in Split Views"), wheel,
            [](const Prefs& p) { return int(p.canvas()->splitScrollWheelMode()); },
            [](Prefs& p, int v) { p.canvas()->setSplitScrollWheelMode(CanvasScrollWheelMode(v)); });
    }
    {
        Page page(this, tr("Stage"), "stagePage");
        page.check(
            "Stage/showNavigationOverlay", tr("Show the navigation overlay"),
            [](const Prefs& p) { return p.stage()->showNavigationOverlay(); },
            [](Prefs& p, bool v) { p.stage()->setShowNavigationOverlay(v); });
        page.check(
            "Stage/showTransformOverlay", tr("Show the transform overlay"),
            [](const Prefs& p) { return p.stage()->showTransformOverlay(); },
            [](Prefs& p, bool v) { p.stage()->setShowTransformOverlay(v); });
        page.check(
            "Stage/showHorizonLineOverlay", tr("Show the horizon line"),
            [](const Prefs& p) { return p.stage()->showHorizonLineOverlay(); },
            [](Prefs& p, bool v) { p.stage()->setShowHorizonLineOverlay(v); });
        page.colour(
            "Stage/exteriorColor", tr("Outside Frame Colour"),
            [](const Prefs& p) { return p.stage()->exteriorColor(); },
            [](Prefs& p, const G3D::Color3& c) { p.stage()->setExteriorColor(c); });
        page.real(
            "Stage/exteriorOpacity", tr("Outside Frame Opacity"), 0, 1, 2,
            [](const Prefs& p) { return p.stage()->exteriorOpacity(); },
            [](Prefs& p, double v) { p.stage()->setExteriorOpacity(float(v)); });
        page.combo(
            "Stage/scrollWheelMode", tr("Mouse Wheel"), {{tr("Off"), 0}, {tr("Dolly"), 1}},
            [](const Prefs& p) { return p.stage()->scrollWheelMode(); },
            [](Prefs& p, int v) { p.stage()->setScrollWheelMode(v); });
        page.combo(
            "Stage/cameraHotkeysMode", tr("Camera Keys"), {{tr("Standard"), 0}, {tr("Alternative"), 1}},
            [](const Prefs& p) { return p.stage()->cameraHotkeysMode(); },
            [](Prefs& p, int v) { p.stage()->setCameraHotkeysMode(v); });
        page.real(
            "Stage/cameraMovementOverlayMult", tr("Overlay Camera Speed"), 0.05, 20, 2,
            [](const Prefs& p) { return p.stage()->cameraMovementOverlayMult(); },
            [](Prefs& p, double v) { p.stage()->setCameraMovementOverlayMult(float(v)); });
        page.real(
            "Stage/cameraMovementCursorMult", tr("Cursor Camera Speed"), 0.05, 20, 2,
            [](const Prefs& p) { return p.stage()->cameraMovementCursorMult(); },
            [](Prefs& p, double v) { p.stage()->setCameraMovementCursorMult(float(v)); });
        page.combo(
            "Stage/touchMode", tr("Touch Input"), {{tr("As Mouse"), 0}, {tr("As Touch"), 1}},
            [](const Prefs& p) { return p.stage()->touchMode(); }, [](Prefs& p, int v) { p.stage()->setTouchMode(v); });
    }
    {
        Page page(this, tr("Tablet"), "tabletPage");
        // Only two drivers are offered. A different stored number appears as an "Other" entry and
        // is written back as it was unless the user picks another.
        page.combo(
            "Tablet/tabletDriverSupport", tr("Tablet Driver"),
            {{tr("None"), int(S::None)}, {tr("Pointer Events (Default)"), int(S::PointerEvents)}},
            [](const Prefs& p) { return int(p.tabletDriverSupport()); },
            [](Prefs& p, int v) { p.setTabletDriverSupport(TabletDriverSupport(v)); });
        page.combo(
            "Tablet/tabletDriverMode", tr("Driver Mode"), {{tr("Standard"), 0}, {tr("Alternative"), 1}},
            [](const Prefs& p) { return int(p.tabletDriverMode()); },
            [](Prefs& p, int v) { p.setTabletDriverMode(TabletDriverMode(v)); });
        // "On" is listed first although its number is 1; this works because values are matched by
        // item data and not by position.
        page.combo(
            "Tablet/tabletDriverSampleBuffing", tr("Sample Buffering"), {{tr("On"), 1}, {tr("Off"), 0}},
            [](const Prefs& p) { return p.tabletDriverSampleBuffing(); },
            [](Prefs& p, int v) { p.setTabletDriverSampleBuffing(v); });
        // Pointer events come from Qt's tablet events here; Wintab is a
        // Windows driver.
        page.note(tr("Pointer events: available (through the window system's tablet events).\nWintab: not "
                     "available on this system."));
    }
    {
        Page page(this, tr("GPU"), "gpuPage");
        // The stored number is a step and not the sample count: 0 is off, and 1, 2 and 3 stand for
        // 2, 4 and 8 samples, that is 2 to the power of the step.
        page.combo(
            "Canvas/antialiasing", tr("Canvas Antialiasing"),
            {{tr("Off"), 0}, {tr("2 Samples"), 1}, {tr("4 Samples"), 2}, {tr("8 Samples"), 3}},
            [](const Prefs& p) { return p.canvas()->antialiasing(); },
            [](Prefs& p, int v) { p.canvas()->setAntialiasing(v); }, nextStartNote());
        page.combo(
            "Canvas/doubleBuffer", tr("Buffering"),
            {{tr("By Graphics Adapter"), 0}, {tr("Single"), 1}, {tr("Double"), 2}},
            [](const Prefs& p) { return p.canvas()->doubleBuffer(); },
            [](Prefs& p, int v) { p.canvas()->setDoubleBuffer(v); }, nextStartNote());
        page.check(
            "Canvas/VSync", tr("Vertical sync"), [](const Prefs& p) { return p.canvas()->VSync(); },
            [](Prefs& p, bool v) { p.canvas()->setVSync(v); });
        page.check(
            "GPU/strictGLFinish", tr("Finish drawing before reading pixels back"),
            [](const Prefs& p) { return p.strictGLFinish(); }, [](Prefs& p, bool v) { p.setStrictGLFinish(v); });
        page.check(
            "Stage/persistentStageLayerBuffer", tr("Keep stage render buffers"),
            [](const Prefs& p) { return p.stage()->persistentStageLayerBuffer(); },
            [](Prefs& p, bool v) { p.stage()->setPersistentStageLayerBuffer(v); });
        // The preference is a number behind a check box: ticked stores 2, unticked stores 1. Any
        // value other than 2 loads as unticked. run() compares this number before and after
        // applying to see whether the stage views need a resize.
        page.check(
            "Stage/pixelDoubling", tr("Render the stage at half resolution"),
            [](const Prefs& p) { return p.stage()->pixelDoubling() == 2; },
            [](Prefs& p, bool v) { p.stage()->setPixelDoubling(v ? 2 : 1); });
        page.check(
            "Stage/highQualityRenderingOverride", tr("Open High Quality cameras in Fast quality"),
            [](const Prefs& p) { return p.stage()->highQualityRenderingOverride(); },
            [](Prefs& p, bool v) { p.stage()->setHighQualityRenderingOverride(v); });
    }
    {
        Page page(this, tr("Development"), "developmentPage");
        page.check(
            "Development/showDevelopmentFeatures", tr("Show development features"),
            [](const Prefs& p) { return p.showDevelopmentFeatures(); },
            [](Prefs& p, bool v) { p.setShowDevelopmentFeatures(v); }, nextStartNote());
        page.check(
            "Development/debugTextOuputActive", tr("Write a log file"),
            [](const Prefs& p) { return p.debugTextOutputActive(); },
            [](Prefs& p, bool v) { p.setDebugTextOutputActive(v); }, nextStartNote());
        page.text(
            "Development/debugTextOuputDirectory", tr("Log Folder"),
            [](const Prefs& p) { return p.debugTextOutputDirectory(); },
            [](Prefs& p, const std::string& v) { p.setDebugTextOutputDirectory(v); }, true);
    }
    {
        Page page(this, tr("Services"), "servicesPage");
        page.note(tr("Every address is empty until you set one; an empty address sends nothing and opens "
                     "nothing."));
        // These rows live in the store and not in the preferences object, and each address is
        // checked before OK.
        page.address(ServiceNetwork::updateCheckUrlKey, tr("Update Check"));
        page.address(ServiceNetwork::analyticsUrlKey, tr("Usage Statistics"));
        page.address(ServiceNetwork::crashReportUrlKey, tr("Crash Reports"));
        page.address(ServiceNetwork::documentationUrlKey, tr("Documentation"));
        page.address(ServiceNetwork::forumUrlKey, tr("Forum"));
        page.address(ServiceNetwork::bugTrackerUrlKey, tr("Bug Tracker"));
    }
    // Added last, so the indices held by the bindings stay valid. The widget keeps its own state,
    // so fillFromPreferences() and applyToPreferences() call it separately, and m_shortcuts stays
    // null without a menu bar.
    if (bar) {
        m_shortcuts = new QKeyboardShortcutsWidget(bar, &presenter(), m_pages);
        m_pages->addTab(m_shortcuts, tr("Keyboard Shortcuts"));
    }
}

// The presenter given to the constructor wins, then the application's. The static one is created
// on first use and lives until the program ends, so the returned reference stays valid.
MessagePresenter& QPreferencesDialog::presenter() const {
    if (m_presenter) return *m_presenter;
    if (QCustomApplication* app = QCustomApplication::instance()) return app->messagePresenter();
    static QMessageBoxPresenter boxes;
    return boxes;
}

// Compares the whole key, case included, and returns the first match in the order the rows were
// added.
QWidget* QPreferencesDialog::control(const QString& key) const {
    for (const Binding& binding : m_bindings)
        if (binding.key == key) return binding.widget;
    return nullptr;
}

QStringList QPreferencesDialog::controlKeys() const {
    QStringList keys;
    for (const Binding& binding : m_bindings) keys << binding.key;
    return keys;
}

// Runs at construction and again after a reset, and overwrites whatever has been typed. A null
// pointer skips everything, even the addresses and shortcuts that do not come from the
// preferences.
void QPreferencesDialog::fillFromPreferences(ApplicationPreferences* preferences) {
    if (!preferences) return;
    for (Binding& binding : m_bindings) binding.fill(*preferences);
    if (m_shortcuts) m_shortcuts->refill();
}

// Stores every bound value, changed or not, and checks nothing itself. accept() has already done
// that for run(); a direct caller should ask refusal() first.
void QPreferencesDialog::applyToPreferences(ApplicationPreferences* preferences) {
    if (!preferences) return;
    for (Binding& binding : m_bindings) binding.apply(*preferences);
    if (m_shortcuts) m_shortcuts->applyChanges();
}

// Stops at the first problem in row order. If the Python folder and the log folder are both
// refused, the text for the Python folder is returned with page 0, and the log folder (page 5)
// comes up only once the first is corrected. *page is written only when there is a refusal.
QString QPreferencesDialog::refusal(int* page) const {
    for (const Binding& binding : m_bindings) {
        if (!binding.refusal) continue;
        QString text = binding.refusal();
        if (text.isEmpty()) continue;
        if (page) *page = binding.page;
        return text;
    }
    return {};
}

// On a refusal the base accept() is not reached, so the dialog stays open with everything typed
// still in place. Nothing is stored here; the Accepted result tells run() to do it.
void QPreferencesDialog::accept() {
    int page = 0;
    const QString refused = refusal(&page);
    if (!refused.isEmpty()) {
        // The tab is switched before the message appears, so the field it names is on the page
        // behind it.
        m_pages->setCurrentIndex(page);
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = windowTitle();
        notice.text = refused;
        presenter().show(notice);
        return;
    }
    QDialog::accept();
}

// Acts as soon as the question is confirmed, without waiting for OK, and closing the dialog with
// Cancel afterwards does not bring the old settings back.
void QPreferencesDialog::setResetAllSettingsButton() {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Question;
    notice.title = tr("Reset All Settings:");
    notice.text = tr("Every preference, workspace layout, keyboard shortcut, recent file and favourite colour "
                     "returns to its default.\n\nDo you wish to continue?");
    notice.acceptText = tr("Reset");
    notice.rejectText = tr("Cancel");
    if (!presenter().show(notice).accepted) return;
    if (resetAllSettings) resetAllSettings();
    // Must follow the reset, so that the controls show the new values. Otherwise a later OK would
    // write the old ones back.
    fillFromPreferences(m_preferences);
}

// Does nothing without a workspace or its GL widget. Each view may be missing and is tested on its
// own.
void QPreferencesDialog::restartPenHandlers(QWorkspaceWidget* workspace) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (!gl) return;
    QCanvasViewWidget* canvasView = gl->canvasViewWidget();
    QStageViewWidget* stageView = gl->stageViewWidget();
    // Both views stop before either starts, which leaves the hidden one stopped. Mode 1 restarts
    // the canvas view and mode 2 the stage view; in any other mode both stay stopped.
    if (canvasView) canvasView->stopTabletEventHandler();
    if (stageView) stageView->stopTabletEventHandler();
    if (workspace->viewportMode() == 1 && canvasView) canvasView->startTabletEventHandler();
    if (workspace->viewportMode() == 2 && stageView) stageView->startTabletEventHandler();
}

// Returns false on null preferences and on Cancel. A null workspace is allowed: the dialog then
// has no shortcut page, and there are no views to update afterwards.
bool QPreferencesDialog::run(QWorkspaceWidget* workspace, ApplicationPreferences* preferences) {
    if (!preferences) return false;
    QPreferencesDialog dialog(nullptr, preferences, workspace ? workspace->menuBar() : nullptr);
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The old tablet values have to be read before applyToPreferences() overwrites them. Comparing
    // all three as one tuple gives a single restart however many of them changed, and none when
    // they are equal.
    const auto tablet = std::make_tuple(preferences->tabletDriverSupport(), preferences->tabletDriverMode(),
                                        preferences->tabletDriverSampleBuffing());
    const int pixelDoubling = preferences->stage()->pixelDoubling();
    dialog.applyToPreferences(preferences);
    if (tablet != std::make_tuple(preferences->tabletDriverSupport(), preferences->tabletDriverMode(),
                                  preferences->tabletDriverSampleBuffing()))
        restartPenHandlers(workspace);
    // Ticking half resolution changes the number from 1 to 2, and the stage views are then
    // resized. An OK that leaves it alone does not touch them.
    if (pixelDoubling != preferences->stage()->pixelDoubling() && workspace && workspace->workspaceGL())
        if (QStageViewWidget* stageView = workspace->workspaceGL()->stageViewWidget()) stageView->resizeViews();
    return true;
}
