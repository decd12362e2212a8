// The application's palette table and palette windows.
#include "PaletteTestSupport.h"
#include "UI/PaletteRegistry.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <QPointer>

namespace {

// Only the title is set, and the palette has no parent, so the caller owns it until it is
// registered. After that the registry deletes it, on replacement or in deletePalettes().
TestPalette* palette(const QString& title) {
    TestPalette::Spec spec;
    spec.title = title;
    return new TestPalette(spec);
}

} // namespace

TEST(PaletteRegistry, PalettesAreToldInTitleOrderAndGonePalettesAreReported) {
    UIApplication app;
    PaletteRegistry registry;
    // Registered out of title order, so the sorted list expected below cannot come from the order
    // of registration.
    for (const char* title : {"Undo History", "Canvas Layers", "Colour Picker"})
        registry.registerPaletteWidget(palette(title));

    QStringList told;
    auto tell = [&](QPaletteWidget& w) { told << w.title(); };
    // forEachPalette() returns the titles whose palette it could not call, so an empty list means
    // that all three were reached.
    EXPECT_TRUE(registry.forEachPalette(tell).isEmpty());
    EXPECT_EQ(told, QStringList({"Canvas Layers", "Colour Picker", "Undo History"}));

    // A second palette under a title replaces the first, which is deleted.
    QPointer<QPaletteWidget> first = registry.paletteWidget("Colour Picker");
    TestPalette* second = palette("Colour Picker");
    // A QPointer turns null when its object is deleted, so the old palette's end can be checked
    // without touching freed memory.
    registry.registerPaletteWidget(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(registry.paletteWidget("Colour Picker"), second);
    // The replacement rule must compare pointers first: deleting the old entry blindly would
    // destroy the very palette being registered.
    registry.registerPaletteWidget(second);
    EXPECT_EQ(registry.paletteWidget("Colour Picker"), second) << "registering again keeps it";

    // A palette Qt deleted is skipped and named, not called.
    delete registry.paletteWidget("Canvas Layers");
    told.clear();
    // The deleted palette keeps its entry, which is why its title can still be reported here and
    // again further down.
    EXPECT_EQ(registry.forEachPalette(tell), QStringList({"Canvas Layers"}));
    EXPECT_EQ(told, QStringList({"Colour Picker", "Undo History"}));
    // A title nobody registered leaves an empty entry, named from then on.
    EXPECT_EQ(registry.paletteWidget("Nowhere"), nullptr);
    EXPECT_EQ(registry.forEachPalette(tell), QStringList({"Canvas Layers", "Nowhere"}));

    QPointer<QPaletteWidget> history = registry.paletteWidget("Undo History");
    registry.deletePalettes();
    EXPECT_TRUE(history.isNull());
    EXPECT_TRUE(registry.palettes().empty());
}

TEST(PaletteRegistry, WindowsAreFoundReusedAndAllClosed) {
    UIApplication app;
    PaletteRegistry registry;
    EXPECT_EQ(registry.createPaletteWindow(nullptr, nullptr), nullptr);

    TestPalette* shown = palette("Canvas Layers");
    TestPalette* hidden = palette("Undo History");
    registry.registerPaletteWidget(shown);
    registry.registerPaletteWidget(hidden);

    auto* tabs = new QPaletteTabWidget(nullptr);
    // Adding a page is what makes a palette count as shown once the tab widget belongs to a
    // registered window. The palette named hidden is registered too but sits in no tab widget.
    tabs->addPage(shown);
    QPaletteWindow* window = registry.createPaletteWindow(tabs, app.mainWindow.get());
    ASSERT_NE(window, nullptr);
    // No identifier was passed, so the registry has to supply one, and it must be the key under
    // which the window is found again.
    EXPECT_TRUE(window->identifier().startsWith('{')) << window->identifier().toStdString();
    EXPECT_EQ(registry.paletteWindow(window->identifier()), window);
    EXPECT_EQ(tabs->paletteWindow(), window);
    EXPECT_TRUE(registry.isPaletteWidgetShown(shown));
    EXPECT_FALSE(registry.isPaletteWidgetShown(hidden));
    EXPECT_FALSE(registry.isPaletteWidgetShown(nullptr));

    // Restoring a stored layout reuses the window of that identifier.
    auto* otherTabs = new QPaletteTabWidget(nullptr);
    EXPECT_EQ(registry.createPaletteWindow(otherTabs, app.mainWindow.get(), window->identifier(), true), window);
    // otherTabs is passed a second time, so the call above, which returned an existing window,
    // must have left it alive and usable.
    QPaletteWindow* named = registry.createPaletteWindow(otherTabs, app.mainWindow.get(), "{named}", true);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->identifier(), "{named}");
    EXPECT_EQ(registry.paletteWindows().size(), 2u);

    named->show();
    window->show();
    // Both window pointers are read after this call, so closing may hide the windows and drop them
    // from the table but must not delete them at once.
    registry.closePaletteWindows();
    EXPECT_TRUE(registry.paletteWindows().empty());
    EXPECT_FALSE(named->isVisible());
    EXPECT_FALSE(window->isVisible());
    // Nothing is expected of the result: removing an identifier that was never registered just has
    // to return quietly.
    registry.removePaletteWindow("{never there}");
}

// A palette registered by its factory is made when first asked for by
// title, once; until then updates pass it by, and the menus still list it.
TEST(PaletteRegistry, APaletteToMakeIsMadeOnceWhenFirstAskedForOrWithTheRest) {
    UIApplication app;
    PaletteRegistry registry;
    std::map<QString, int> made;
    auto factory = [&](const QString& title) {
        // The title is captured by value because the factory runs long after the QString it was
        // passed has gone. The counter is captured by reference, so every factory adds to the same
        // map.
        return [&made, title] {
            ++made[title];
            return static_cast<QPaletteWidget*>(palette(title));
        };
    };
    registry.registerPaletteWidget(palette("Undo History"));
    for (const char* title : {"Colour Picker", "Canvas Layers", "Stage Tools"})
        registry.registerPaletteFactory(title, factory(title));

    // Titles of palettes still to make are merged with those of finished ones into one sorted
    // list, and asking for the list runs no factory, as the empty map below confirms.
    EXPECT_EQ(registry.titles(), QStringList({"Canvas Layers", "Colour Picker", "Stage Tools", "Undo History"}));
    QStringList told;
    auto tell = [&](QPaletteWidget& w) { told << w.title(); };
    EXPECT_TRUE(registry.forEachPalette(tell).isEmpty()) << "a palette still to make is not gone";
    EXPECT_EQ(told, QStringList({"Undo History"}));
    EXPECT_TRUE(made.empty());

    QPaletteWidget* picker = registry.paletteWidget("Colour Picker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "Colour Picker");
    EXPECT_EQ(registry.paletteWidget("Colour Picker"), picker);
    EXPECT_EQ(made["Colour Picker"], 1);
    EXPECT_EQ(made.size(), 1u) << "asking for one makes no other";

    // Two factories are left here, Canvas Layers and Stage Tools. The result tells whether the
    // call made something, so the second call answers false.
    EXPECT_TRUE(registry.buildPending());
    EXPECT_FALSE(registry.buildPending()) << "nothing left to make";
    // Colour Picker stays at 1 because it was made by the earlier lookup. Undo History is absent
    // because it never had a factory.
    EXPECT_EQ(made, (std::map<QString, int>{{"Canvas Layers", 1}, {"Colour Picker", 1}, {"Stage Tools", 1}}));
    told.clear();
    registry.forEachPalette(tell);
    EXPECT_EQ(told, registry.titles());

    // A palette given in place of one still to make takes its title.
    registry.registerPaletteFactory("Script Editor", factory("Script Editor"));
    TestPalette* given = palette("Script Editor");
    registry.registerPaletteWidget(given);
    EXPECT_EQ(registry.paletteWidget("Script Editor"), given);
    // count() is used because operator[] would insert the title with a zero and so change the map
    // being examined.
    EXPECT_EQ(made.count("Script Editor"), 0u);

    // Deleting drops palettes still to make too.
    registry.registerPaletteFactory("Asset Libraries", factory("Asset Libraries"));
    registry.deletePalettes();
    // The titles are checked before the lookup that follows, since looking up an unknown title
    // leaves an empty entry behind.
    EXPECT_TRUE(registry.titles().isEmpty());
    EXPECT_EQ(registry.paletteWidget("Asset Libraries"), nullptr);
    EXPECT_EQ(made.count("Asset Libraries"), 0u);
}

// A palette made on first ask is told to the made hook once, already under
// its title; asking whether it is made makes nothing.
TEST(PaletteRegistry, APaletteMadeOnFirstAskIsToldOnceAndAskingWhetherItIsMadeMakesNothing) {
    UIApplication app;
    PaletteRegistry registry;
    QStringList told;
    // The hook calls back into the registry while a lookup is still running, so the palette has to
    // be stored before the hook is called. It asks with madePaletteWidget(), which runs no
    // factory.
    registry.setMadeHook([&](QPaletteWidget& w) {
        told << w.title();
        EXPECT_EQ(registry.madePaletteWidget(w.title()), &w) << "registered before it is told";
    });
    registry.registerPaletteWidget(palette("Undo History"));
    registry.registerPaletteFactory("Canvas Layers", [] { return palette("Canvas Layers"); });
    registry.registerPaletteFactory("Colour Picker", [] { return palette("Colour Picker"); });

    // A null answer here means "not made yet". Had the query run the factory, the hook would have
    // put the title in the list checked next.
    EXPECT_EQ(registry.madePaletteWidget("Canvas Layers"), nullptr);
    EXPECT_TRUE(told.isEmpty()) << "a palette registered whole is not told";
    QPaletteWidget* layers = registry.paletteWidget("Canvas Layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(registry.paletteWidget("Canvas Layers"), layers);
    EXPECT_EQ(told, QStringList({"Canvas Layers"}));
    // Making the rest goes through the same hook as a lookup. Canvas Layers is not told again, so
    // the list grows by one title only.
    EXPECT_TRUE(registry.buildPending());
    EXPECT_EQ(told, QStringList({"Canvas Layers", "Colour Picker"}));
    EXPECT_NE(registry.madePaletteWidget("Colour Picker"), nullptr);
}
