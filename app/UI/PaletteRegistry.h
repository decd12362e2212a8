#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QPaletteTabWidget;
class QPaletteWidget;
class QPaletteWindow;
class QWidget;

// The application's palettes by title and its floating palette windows by
// identifier. Palettes are owned from registration until deletePalettes()
// or the registry's end; windows are Qt's and drop out when they close.
// Pointers are guarded, so a widget Qt deleted with its parent is skipped
// instead of used.
class PaletteRegistry {
public:
    PaletteRegistry() = default;
    PaletteRegistry(const PaletteRegistry&) = delete;
    PaletteRegistry& operator=(const PaletteRegistry&) = delete;
    ~PaletteRegistry();

    // Under its title; a different palette already there is deleted.
    void registerPaletteWidget(QPaletteWidget* widget);
    // A palette made when first asked for by title, or by buildPending():
    // the start screen shows none, so none need exist before it is up.
    void registerPaletteFactory(const QString& title, std::function<QPaletteWidget*()> make);
    // Makes every palette not made yet, in title order; false when none was left.
    bool buildPending();
    // The titles of the palettes made and of those still to make, in order.
    QStringList titles() const;
    // Makes the palette first when it is still to make; an unknown title
    // gets an empty entry.
    QPaletteWidget* paletteWidget(const QString& title) const;
    // The palette when it is made; null while it is still to make.
    QPaletteWidget* madePaletteWidget(const QString& title) const;
    // Called with every palette a factory makes, once it is registered.
    void setMadeHook(std::function<void(QPaletteWidget&)> made) { m_made = std::move(made); }
    // True when some registered window's tab widget holds it as a page.
    bool isPaletteWidgetShown(const QPaletteWidget* widget) const;
    // Calls `update` on every live palette in title order (palettes still
    // to make have nothing to update); returns the titles whose palette is
    // gone.
    template <class Fn>
    QStringList forEachPalette(Fn&& update) const {
        QStringList missing;
        for (const auto& [title, widget] : m_widgets) {
            if (widget)
                update(*widget);
            else
                missing << title;
        }
        return missing;
    }
    const std::map<QString, QPointer<QPaletteWidget>>& palettes() const { return m_widgets; }
    void deletePalettes();

    // A floating window for `tabWidget` under `id` (a new braced uuid when
    // empty). With `reuse`, a window already registered under `id` is
    // returned instead. Null for a null tab widget.
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget* tabWidget, QWidget* parent, const QString& id = {},
                                        bool reuse = false);
    QPaletteWindow* paletteWindow(const QString& id) const;
    void removePaletteWindow(const QString& id);
    // Closes every window; each removes itself as it closes.
    void closePaletteWindows();
    const std::map<QString, QPointer<QPaletteWindow>>& paletteWindows() const { return m_windows; }

private:
    // Made on first ask, which may come through a const path.
    mutable std::map<QString, QPointer<QPaletteWidget>> m_widgets;
    mutable std::map<QString, std::function<QPaletteWidget*()>> m_pending;
    std::function<void(QPaletteWidget&)> m_made;
    std::map<QString, QPointer<QPaletteWindow>> m_windows;
};
