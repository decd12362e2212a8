#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class ApplicationPreferences;
class MessagePresenter;
class QKeyboardShortcutsWidget;
class QPushButton;
class QTabWidget;
class QWorkspaceMenuBar;
class QWorkspaceWidget;

// The preferences: General (with Python and assets), Canvas, Stage,
// Tablet, GPU, Development, Services and the keyboard shortcuts. Filled from
// the preferences it is given; nothing is written until OK, and OK is
// refused (with a message naming the field) while an address or a folder
// is not usable.
class QPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // `preferences` null: the application's. `bar` null: no shortcut page.
    // `presenter` null: the application's boxes.
    QPreferencesDialog(QWidget* parent, ApplicationPreferences* preferences = nullptr, QWorkspaceMenuBar* bar = nullptr,
                       MessagePresenter* presenter = nullptr);
    ~QPreferencesDialog() override;

    // Writes every control into the preferences (the canvas and stage ones
    // included), the service addresses into the store and the shortcut
    // changes into the menu bar and the store.
    void applyToPreferences(ApplicationPreferences* preferences);
    // Every control from the preferences and the store again.
    void fillFromPreferences(ApplicationPreferences* preferences);
    // The first refusal of the controls' values, or empty.
    QString refusal(int* page = nullptr) const;

    // The control of a settings key below "Preferences/" ("General/undoLimit")
    // or of a store key ("Services/analyticsUrl"); null when there is none.
    QWidget* control(const QString& key) const;
    QStringList controlKeys() const;
    QTabWidget* pages() const { return m_pages; }
    QKeyboardShortcutsWidget* shortcutsWidget() const { return m_shortcuts; }
    QPushButton* resetAllButton() const { return m_resetAll; }

    // Reset All Settings: returns every stored setting to its default; the
    // program's resets the application's. Tests put their own in.
    std::function<void()> resetAllSettings;

    // Edit > Preferences...: runs the dialog modally over the workspace's
    // menu bar; on OK applies it and restarts what the changed values
    // need. True when accepted.
    static bool run(QWorkspaceWidget* workspace, ApplicationPreferences* preferences);
    // The pen handlers of the canvas and stage views stop; those of the view
    // shown start again.
    static void restartPenHandlers(QWorkspaceWidget* workspace);

public slots:
    void accept() override;
    void setResetAllSettingsButton();

private:
    struct Binding {
        QString key;
        QWidget* widget;
        std::function<void(ApplicationPreferences&)> fill;
        std::function<void(ApplicationPreferences&)> apply;
        std::function<QString()> refusal;
        int page;
    };
    class Page;
    friend class Page;

    MessagePresenter& presenter() const;
    void buildPages(QWorkspaceMenuBar* bar);

    ApplicationPreferences* m_preferences;
    MessagePresenter* m_presenter;
    std::vector<Binding> m_bindings;
    QTabWidget* m_pages = nullptr;
    QKeyboardShortcutsWidget* m_shortcuts = nullptr;
    QPushButton* m_resetAll = nullptr;
};
