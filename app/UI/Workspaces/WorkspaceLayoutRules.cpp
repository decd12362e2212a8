/*
 * Works out window rectangles, toolbar density and dock geometry as plain arithmetic on the
 * arguments, keeping no state between calls. A stored window rectangle passes a size and
 * visibility check and falls back to the default workspace window when it fails. The built-in
 * layout and the built-in palette lists both ask the same test whether the tools move to the left
 * dock, so an opened left dock also has something in it. For a dock column, the layout step first
 * settles the content heights, and the placement step then stacks the entries from those same
 * heights.
 */
#include "WorkspaceLayoutRules.h"
#include <algorithm>

// Centred across, but vertically centred at 80% of the centre's y, so the window sits a little
// high. For a 1920 x 1040 area at (0, 0) the centre is (959, 519); a 900 x 532 window gets left
// 959 - 450 = 509 and top 415 - 266 = 149. The top is never less than 80.
QRect defaultMainWindowRect(const QRect& available, bool imageProduct) {
    const int width = imageProduct ? 650 : 900;
    const int height = imageProduct ? 432 : 532;
    const QPoint c = available.center();
    const int left = c.x() - width / 2;
    const int top = std::max(80, (c.y() * 8) / 10 - height / 2);
    return QRect(left, top, width, height);
}

DefaultWorkspaceWindow defaultWorkspaceWindow(const QRect& available, bool imageProduct) {
    const int widthLimit = imageProduct ? 1250 : 1920;
    const int heightLimit = imageProduct ? 900 : 1200;
    // Starts 50 pixels inside the area on each side, then trims each side over its limit around
    // the centre. An area of 2560 x 1400 at (0, 0) gives 2460 x 1300 at (50, 50), which becomes
    // 1920 x 1200 at (319, 99).
    QRect r(available.left() + 50, available.top() + 50, available.width() - 100, available.height() - 100);
    bool capped = false;
    if (r.width() > widthLimit) {
        r = QRect(r.center().x() - widthLimit / 2, r.top(), widthLimit, r.height());
        capped = true;
    }
    if (r.height() > heightLimit) {
        r = QRect(r.left(), r.center().y() - heightLimit / 2, r.width(), heightLimit);
        capped = true;
    }
    // The second value is true only when neither limit applied, so the window still fills the area
    // up to its margins.
    return {r, !capped};
}

RestoredWindowRect restoredWindowRect(const QRect& stored, const std::vector<QRect>& screens,
                                      const QRect& currentAvailable, bool imageProduct) {
    const bool absurd = stored.width() <= 0 || stored.height() <= 0 || stored.width() > largestStoredWindowSide ||
                        stored.height() > largestStoredWindowSide;
    // Stays false for an absurd size, so such a rectangle takes the fallback without looking at
    // the screens.
    bool onScreen = false;
    if (!absurd) {
        // The title bar must stay reachable: a strip of it at least 100 px
        // wide (or the whole width of a narrower window) on one screen.
        const QRect titleStrip(stored.left(), stored.top(), stored.width(), std::min(30, stored.height()));
        const int needed = std::min(100, stored.width());
        for (const QRect& screen : screens) {
            // Each screen is judged alone: a title bar showing 60 pixels on one screen and 60 on
            // the next counts as unreachable. An 800 wide window whose left is 1850 on a 1920 wide
            // screen shows 70 pixels and is replaced too.
            const QRect seen = titleStrip.intersected(screen);
            if (!seen.isEmpty() && seen.width() >= needed) {
                onScreen = true;
                break;
            }
        }
    }
    if (onScreen) return {stored, false};
    // The flag tells the caller that the stored rectangle was dropped for the default one.
    return {defaultWorkspaceWindow(currentAvailable, imageProduct).rect, true};
}

RestoredWindowRect restoredWindowRect(const QPoint& position, const QSize& size, const std::vector<QRect>& screens,
                                      const QRect& currentAvailable, bool imageProduct) {
    const auto far = [](int v) { return v > largestStoredWindowPosition || v < -largestStoredWindowPosition; };
    // Checked before a QRect is built, because QRect keeps its right and bottom edges as int sums
    // of position and size, which wild stored values could overflow. Values exactly at a limit
    // still pass.
    if (far(position.x()) || far(position.y()) || size.width() <= 0 || size.height() <= 0 ||
        size.width() > largestStoredWindowSide || size.height() > largestStoredWindowSide)
        return {defaultWorkspaceWindow(currentAvailable, imageProduct).rect, true};
    return restoredWindowRect(QRect(position, size), screens, currentAvailable, imageProduct);
}

WorkspaceChromeGeometry workspaceChromeGeometry(int width, int height) {
    // One pixel row stays free between the toolbar and the content. A window shorter than that
    // gives content of height 0 instead of a negative one.
    const int top = workspaceToolbarHeight + 1;
    return {QRect(0, 0, width, workspaceToolbarHeight), QRect(0, top, width, std::max(0, height - top))};
}

QString showLabelsModeName(int mode) {
    switch (static_cast<ShowLabelsMode>(mode)) {
        case ShowLabelsMode::Hide: return QStringLiteral("Hide");
        case ShowLabelsMode::Show: return QStringLiteral("Show");
        // Any number that is neither Hide nor Show reads as Auto.
        default: return QStringLiteral("Auto");
    }
}

// The match is exact, including case; unknown text leaves the current mode as it was.
int parseShowLabelsMode(const QString& text, int current) {
    if (text == QLatin1String("Auto")) return static_cast<int>(ShowLabelsMode::Auto);
    if (text == QLatin1String("Show")) return static_cast<int>(ShowLabelsMode::Show);
    if (text == QLatin1String("Hide")) return static_cast<int>(ShowLabelsMode::Hide);
    return current;
}

ToolbarLook toolbarLook(int mode, bool imageProduct, int width, bool canvasToolbarVisible, bool stageToolbarVisible) {
    // A negative width stands for no parent; the width thresholds are then skipped, so Auto keeps
    // its labels.
    const bool hasParent = width >= 0;
    const bool hide = mode == static_cast<int>(ShowLabelsMode::Hide);
    ToolbarLook look;
    // Here Auto and Show act alike: labels go only in Hide, and a narrow width tightens the canvas
    // toolbar instead of dropping them.
    if (imageProduct) {
        look.showLabels = !hide;
        if (canvasToolbarVisible && hasParent && !hide) look.compactLevel = width < 1050 ? 2 : width < 1140 ? 1 : 0;
        return look;
    }
    look.showLabels = !hide;
    if (mode == static_cast<int>(ShowLabelsMode::Auto) && hasParent &&
        ((canvasToolbarVisible && width < 1630) || (stageToolbarVisible && width < 1250)))
        look.showLabels = false;
    // Must follow the label decision, since a toolbar without labels needs less room and has lower
    // thresholds. At width 1500 with the canvas toolbar, Auto drops the labels and gets level 0
    // (1500 >= 1370), while Show keeps them and gets level 1 (1470 <= 1500 < 1630).
    if (canvasToolbarVisible && hasParent) {
        if (look.showLabels)
            look.compactLevel = width < 1470 ? 2 : width < 1630 ? 1 : 0;
        else
            look.compactLevel = width < 1190 ? 2 : width < 1370 ? 1 : 0;
    }
    return look;
}

int titlePictureIndex(double devicePixelRatio) {
    // 1.25 and 1.5 are exact in binary, so comparing with == works. They must come before the
    // wider test, which sends other ratios above 1, such as 1.75 or 2, to index 3.
    if (devicePixelRatio == 1.25) return 1;
    if (devicePixelRatio == 1.5) return 2;
    if (devicePixelRatio > 1.0) return 3;
    return 0;
}

// Shared by the layout and the palette lists; a separate test in either could open an empty left
// dock or leave the tools in a closed one.
bool builtInToolsDockLeft(const std::string& workspace, const QSize& window) {
    return (workspace == "Canvas" || workspace == "Thumbnailing") && window.height() < canvasColumnWindowHeight;
}

std::optional<WorkspaceLayoutDefaults> builtInWorkspaceLayout(const std::string& workspace, const QSize& window,
                                                              bool imageProduct) {
    const int w = window.width();
    const int h = window.height();
    WorkspaceLayoutDefaults d;
    d.viewportMode = QStringLiteral("Canvas");
    d.leftCollapsed = true;
    d.rightCollapsed = false;
    d.topCollapsed = true;
    d.bottomCollapsed = false;
    auto sizes = [](int(&to)[3], int a, int b, int c) {
        to[0] = a;
        to[1] = b;
        to[2] = c;
    };
    // Sizes run left, middle, right, and vertically top, middle, bottom; each triple adds up to
    // the window's width or height.
    sizes(d.horizontalSizes, 0, w - 220, 220);
    if (builtInToolsDockLeft(workspace, window)) {
        d.leftCollapsed = false;
        sizes(d.horizontalSizes, 220, w - 440, 220);
    }
    if (workspace == "Thumbnailing") {
        d.bottomCollapsed = true;
        sizes(d.verticalSizes, 0, h - 30, 30);
    } else if (workspace == "Canvas") {
        if (imageProduct)
            sizes(d.verticalSizes, 0, h - 50, 50);
        else
            sizes(d.verticalSizes, 0, h - 200, 200);
    } else if (workspace == "Stage") {
        d.viewportMode = QStringLiteral("Stage");
        sizes(d.verticalSizes, 0, h - 200, 200);
    } else if (workspace == "Edit") {
        d.paletteDocksHorizontalProminent = true;
        d.leftCollapsed = false;
        // The asset palette's dock narrows on a small screen (down to the
        // palette's 440) so the canvas view keeps room for its toolbar.
        const int left = std::clamp(w - 926, 440, 625);
        // Between widths 1366 and 1551 the left dock takes up the change and the middle stays at
        // 706: at 1400 the split is 474, 706, 220. At 1920 the dock stops at 625 and the middle
        // gets 1075.
        sizes(d.horizontalSizes, left, w - left - 220, 220);
        // The timeline gets 450 pixels where the screen has room; on a
        // small screen it leaves the palettes beside the view room to show.
        const int bottom = std::min(450, h - 350);
        // At height 700 the bottom gets 350; from height 800 on it gets the full 450.
        sizes(d.verticalSizes, 0, h - bottom, bottom);
    } else {
        // An unknown workspace yields nothing, not the half-filled defaults above.
        return std::nullopt;
    }
    return d;
}

QString viewportModeName(int mode) {
    if (mode == 1) return QStringLiteral("Canvas");
    if (mode == 2) return QStringLiteral("Stage");
    return QString();
}

// The inverse of viewportModeName, except that a stored "Stage" gives no mode in the image
// product.
std::optional<int> storedViewportMode(const QString& name, bool imageProduct) {
    if (name == QLatin1String("Canvas")) return 1;
    if (name == QLatin1String("Stage") && !imageProduct) return 2;
    return std::nullopt;
}

DockColumnLayout dockColumnLayout(const std::vector<DockColumnEntry>& entries, int columnHeight, bool scrollable) {
    using Kind = DockColumnEntry::Kind;
    DockColumnLayout out;
    out.contentHeights.assign(entries.size(), 0);
    // Summed in 64 bits, so several very large maxima cannot overflow.
    long long smin = 0, smax = 0, scur = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const DockColumnEntry& e = entries[i];
        switch (e.kind) {
            case Kind::Empty: break;
            case Kind::Collapsed: out.fixedHeight += dockCollapsedHeight; break;
            case Kind::Fixed: out.fixedHeight += e.minimum + dockTitleHeight; break;
            case Kind::Resizable:
                smin += e.minimum;
                smax += e.maximum;
                scur += e.current;
                out.contentHeights[i] = e.current;
                // The handle under every resizable palette but the last place.
                out.fixedHeight += dockTitleHeight + (i + 1 == entries.size() ? 0 : dockHandleGap);
                break;
        }
    }
    // What remains for the contents of the resizable palettes; negative when titles, handles and
    // fixed entries alone exceed the column.
    out.available = columnHeight - out.fixedHeight;
    out.overflowing = !scrollable && out.available < smin;
    out.scrolled = scrollable || out.overflowing;
    // A scrolled column keeps the current heights, as nothing has to fit. The same goes when the
    // minimums add up to 0, for instance without a resizable palette.
    if (out.scrolled || smin <= 0) return out;

    const long long a = out.available;
    // Even at full height the palettes leave room over; it stays empty below them.
    if (smax < a) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == Kind::Resizable) out.contentHeights[i] = entries[i].maximum;
        return out;
    }
    // The bottom-most palette gives or takes the whole difference until it
    // reaches its limit, then the one above it. Since smin <= a <= smax this
    // always ends on a.
    for (size_t k = entries.size(); k-- > 0 && scur != a;) {
        if (entries[k].kind != Kind::Resizable) continue;
        int& c = out.contentHeights[k];
        if (scur > a) {
            // Two palettes at 200, each limited to 100-400, with 300 available: the lower gives up
            // 100, ending at 200 and 100. With 700 available the lower grows to 400 and the upper
            // takes the remaining 100, ending at 300. The max with 0 keeps a height already past
            // its limit from moving the wrong way.
            const long long take = std::min<long long>(std::max(0, c - entries[k].minimum), scur - a);
            c -= static_cast<int>(take);
            scur -= take;
        } else {
            const long long give = std::min<long long>(std::max(0, entries[k].maximum - c), a - scur);
            c += static_cast<int>(give);
            scur += give;
        }
    }
    return out;
}

DockDropSlot dockDropSlot(const std::vector<int>& heights, int scrollValue, int columnWidth, int columnHeight,
                          bool scrolled, QPoint at) {
    if (!QRect(0, 0, columnWidth, columnHeight).contains(at)) return {};
    const int o = scrolled ? 15 : 0;
    int y = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        // A negative height marks an entry that takes no room; it is passed over but still counts
        // in the returned index.
        if (heights[i] < 0) continue;
        const int bottom = y + heights[i];
        if (scrollValue < bottom && y < scrollValue + columnHeight) {
            // y runs in content coordinates, so the scroll value is taken off to reach the
            // column's own. Scrolled by 100 with a first height of 200, the second band starts at
            // 200 - 15 - 100 = 85. A hit means the slot before entry i.
            const QRect band(0, y - o - scrollValue, columnWidth - o, dockDropBandHeight);
            if (band.contains(at)) return {int(i), band};
        }
        y = bottom;
    }
    // Reaches from the end of the last entry down to the column's bottom edge; a drop there goes
    // after all entries.
    const QRect tail(0, y - o - scrollValue, columnWidth - o, o + scrollValue + columnHeight - y);
    if (tail.contains(at)) return {int(heights.size()), tail};
    return {};
}

// `layout` must come from the same entries, as its heights are read by index. Positions count from
// the top of the column without any scroll offset, and empty entries keep a default placement.
std::vector<DockPlacement> fittedDockPlacements(const std::vector<DockColumnEntry>& entries,
                                                const DockColumnLayout& layout, int columnWidth) {
    using Kind = DockColumnEntry::Kind;
    std::vector<DockPlacement> out(entries.size());
    int y = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const DockColumnEntry& e = entries[i];
        if (e.kind == Kind::Empty) continue;
        DockPlacement& p = out[i];
        p.placed = true;
        p.y = y;
        p.height = e.kind == Kind::Collapsed ? dockCollapsedHeight
                   : e.kind == Kind::Fixed   ? e.minimum + dockTitleHeight
                                             : layout.contentHeights[i] + dockTitleHeight;
        // The same last-place test as in dockColumnLayout, so the gaps added here match those
        // counted in its fixed height.
        if (e.kind == Kind::Resizable && i + 1 < entries.size()) {
            p.handleVisible = true;
            // The handle begins above the palette's lower edge, overlapping it, while the next
            // palette starts a gap below that edge.
            p.handle = QRect(0, y + p.height - dockHandleGap, columnWidth, 20);
            y += p.height + dockHandleGap;
        } else {
            y += p.height;
        }
    }
    return out;
}

std::vector<QString> builtInDockWindows(const std::string& workspace, const std::string& dock, const QSize& window) {
    struct Row {
        const char* workspace;
        const char* dock;
        std::vector<const char*> windows;
    };
    // Its first entry has to stay the tools palette: the code below moves that one to the left
    // dock.
    static const std::vector<const char*> canvasRight = {"{fcce9e4c-042e-47c2-a44e-0c17d8ca532c}",
                                                         "{7c2d54b5-e00d-4668-b20c-50c5f56f5ce1}",
                                                         "{811943d9-1baa-47a1-b0cf-54f8f9ca3625}"};
    static const Row rows[] = {
        {"Canvas", "bottom", {"{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}"}},
        {"Canvas", "right", canvasRight},
        {"Thumbnailing", "bottom", {"{thdcd16856-09b8-4d0e-a7f3-1dffa64b4a51}"}},
        {"Thumbnailing", "right", canvasRight},
        {"Stage", "bottom", {"{0189cd6f-c7d9-4997-86ed-aebb3393f6aa}"}},
        {"Stage",
         "right",
         {"{7b50d79c-2f4e-4448-a27a-acb768aa99b0}", "{1872ff12-e9e7-48d4-b932-5cf944d2223d}",
          "{6ae6da8f-6c4a-4863-8ab9-75eee0c6c93b}"}},
        {"Edit", "bottom", {"{da970ecb-64b7-4750-baca-83d968f03df7}"}},
        {"Edit", "left", {"{dac9571b-5d54-4bc3-8aeb-c165a0dfd560}"}},
        {"Edit", "right", {"{b99d7fe6-0ba1-4315-99ac-97dddb7c0291}", "{57ed0d33-0f6a-49b8-a2e0-597034a8b342}"}},
    };
    std::vector<QString> out;
    for (const Row& row : rows)
        if (workspace == row.workspace && dock == row.dock)
            for (const char* id : row.windows) out.push_back(QString::fromLatin1(id));
    if (builtInToolsDockLeft(workspace, window)) {
        const QString tools = QString::fromLatin1(canvasRight.front());
        if (dock == "left") out = {tools};
        // Relies on the right rows of both workspaces that can dock tools left using canvasRight,
        // so the list is not empty and starts with the tools.
        if (dock == "right") out.erase(out.begin());
    }
    return out;
}

// The strip lies along the named workspace edge and takes its length from the dock's height or
// width; an unknown side gives a null rectangle.
QRect collapsedDockStrip(const std::string& side, const QPoint& dockCorner, const QSize& dockSize,
                         const QSize& workspace) {
    const int strip = collapsedDockStripWidth;
    if (side == "right")
        return QRect(workspace.width() - strip, dockCorner.y() + dockSize.height(), strip, dockSize.height());
    if (side == "left") return QRect(0, dockCorner.y() + dockSize.height(), strip, dockSize.height());
    // Just under the toolbar row.
    if (side == "top") return QRect(dockCorner.x() + dockSize.width(), 38, dockSize.width(), strip);
    if (side == "bottom")
        return QRect(dockCorner.x() + dockSize.width(), workspace.height() - strip, dockSize.width(), strip);
    return QRect();
}

// Group 0 docks only at the sides, group 1 only at top and bottom, group 2 at both; other numbers
// dock nowhere.
bool paletteGroupDocksAtSides(int group) { return group == 0 || group == 2; }
bool paletteGroupDocksTopBottom(int group) { return group == 1 || group == 2; }
