#!/usr/bin/python3
"""Canvas > Fill... driven as a person drives it: a fresh start, a new
project through the File menu, the fill dialog opened from the Canvas menu
and answered with keys. OK fills the canvas once (the view turns black) and
Ctrl+Z gives the white canvas back; Escape changes nothing. Then the grids
dialog from the view toolbar's grids menu: OK on two subdivisions shows one
line across the canvas where there were three, Escape leaves three. Last
the quick mask dialog from the view toolbar's mask menu: marking the
selected area at full opacity turns the selected canvas red on OK only, and a
green chosen in its colour dialog turns it green. Then the onion skin: a
stroke on the first panel shows tinted red on a new second panel, and a
green chosen in the onion skin dialog tints it green on OK only. Last the
quick matte fill refuses a Classic gap of 42 with its message, and the
swatches palette's add button and a double-click open the swatch editor.

usage: canvas_dialogs_e2e.py PROGRAM ARTEFACTS_DIR
"""
import os
import sys
import time

from layouts_e2e import new_project
from storyboard_e2e import HANG, Program, check, run_on_desktop, until


def centre(desktop, view, path, test=None):
    """The view's centre pixel; with `test`, once it holds for it, or as it
    is when the wait's limit has passed."""
    def pixel(img):
        return img.getpixel((view["x"] + view["w"] // 2, view["y"] + view["h"] // 2))
    img = desktop.look(path, lambda img: test(pixel(img))) if test else desktop.screenshot(path)
    return pixel(img)


def white(rgb):
    return min(rgb) > 200


def grid_lines(desktop, view, path, expected=None):
    """Grey lines the row a third down the view crosses inside the white
    canvas; with `expected`, once that many show, or as many as show when
    the wait's limit has passed."""
    if expected is not None:
        desktop.look(path, lambda img: count_grid_lines(img, view) == expected)
    return count_grid_lines(desktop.screenshot(path), view)


def count_grid_lines(img, view):
    y = view["y"] + view["h"] // 3
    cx = view["x"] + view["w"] // 2
    # The white canvas around the centre, its frame left out.
    left, right = cx, cx
    while left > view["x"] and min(img.getpixel((left - 1, y))) > 120:
        left -= 1
    while right < view["x"] + view["w"] - 1 and min(img.getpixel((right + 1, y))) > 120:
        right += 1
    lines, inside = 0, False
    for x in range(left + 3, right - 3):
        grey = max(img.getpixel((x, y))) < 235
        if grey and not inside:
            lines += 1
        inside = grey
    return lines


def inside(w, box):
    return box["x"] <= w["x"] < box["x"] + box["w"] and box["y"] <= w["y"] < box["y"] + box["h"]


def fill_dialog(program):
    return program.find(name="FillDialog", timeout=HANG)


def settled(program, since):
    """Until the view has drawn nothing for half a second after a frame that
    came after `since`, or for a second when none came: what an answer to a
    dialog changed, if anything, is on screen."""
    def quiet():
        frames = program.frames()
        last = frames[-1] if frames else 0
        now = time.monotonic()
        return now - max(last, since) >= 1.0 if last < since else now - last >= 0.5
    until(quiet, "the canvas view kept drawing")


def run(desktop, binary, artefacts, scratch):
    parent = os.path.join(scratch, "projects")
    os.makedirs(parent)
    program = Program(desktop, binary, [], os.path.join(scratch, "probe"))
    desktop.wait_window("Quillmere", timeout=90)
    program.dismiss_notices()
    program.find(text="File", cls="QAction", timeout=HANG)
    new_project(program, desktop, parent)
    view = program.find(name="m_canvasGLContainerWidget", timeout=HANG)
    # The view shows the panel's preview first, then its canvas.
    program.canvas_drawn(0)
    before = centre(desktop, view, os.path.join(artefacts, "01-new.png"), white)
    check(white(before), "a new panel shows white, not %r" % (before,))

    program.menu("Canvas", "Fill...")
    program.wait_keyboard(fill_dialog(program))
    answered = time.monotonic()
    desktop.xdo("key", "Escape")
    program.gone("the fill dialog", name="FillDialog")
    settled(program, answered)
    check(centre(desktop, view, os.path.join(artefacts, "02-cancelled.png"), lambda rgb: rgb == before) == before,
          "Escape on the fill dialog changed the canvas")

    program.menu("Canvas", "Fill...")
    combo = program.find(name="colourComboBox", timeout=HANG)
    program.open_list(combo)
    # "Black": past the separators, four entries down from "Current Colour".
    for _ in range(3):
        desktop.xdo("key", "Down")
        time.sleep(0.1)
    desktop.xdo("key", "Return")
    time.sleep(0.3)
    desktop.xdo("key", "Return")
    filled = centre(desktop, view, os.path.join(artefacts, "03-filled.png"), lambda rgb: max(rgb) < 40)
    check(max(filled) < 40, "OK on a black fill shows black, not %r" % (filled,))

    # No window manager runs on the private server: give the main window
    # the keyboard as a manager's click-to-focus would.
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    time.sleep(0.3)
    desktop.xdo("key", "ctrl+z")
    undone = centre(desktop, view, os.path.join(artefacts, "04-undone.png"), lambda rgb: rgb == before)
    check(undone == before, "undo gives the white canvas back, not %r" % (undone,))

    # The subdivision grid from 4 cells to 2 through its settings dialog:
    # the row through the canvas crosses one line instead of three.
    program.toggle("gridsToolButton")
    four = grid_lines(desktop, view, os.path.join(artefacts, "05-grid-4.png"), 3)
    check(four == 3, "the default subdivision grid crosses the row 3 times, not %d" % four)
    program.button_menu("gridsMoreToolButton", "Grids View Settings")
    program.type_into(program.find(name="subdivisionsSpinBox", timeout=HANG), "2")
    answered = time.monotonic()
    desktop.xdo("key", "Escape")
    program.gone("the grids dialog", name="subdivisionsSpinBox")
    settled(program, answered)
    check(grid_lines(desktop, view, os.path.join(artefacts, "06-grid-cancelled.png"), 3) == 3,
          "Escape on the grids dialog changed the grid")
    program.button_menu("gridsMoreToolButton", "Grids View Settings")
    program.type_into(program.find(name="subdivisionsSpinBox", timeout=HANG), "2")
    desktop.xdo("key", "Return")
    two = grid_lines(desktop, view, os.path.join(artefacts, "07-grid-2.png"), 1)
    check(two == 1, "two subdivisions cross the row once, not %d" % two)
    program.toggle("gridsToolButton", False)

    # The quick mask over a whole-canvas selection: invisible while it marks
    # the masked area, solid red once the dialog makes it mark the selected
    # area at full opacity.
    program.menu("Canvas", "Select Canvas Area")
    program.toggle("quickMaskToolButton")
    settled(program, time.monotonic())
    plain = centre(desktop, view, os.path.join(artefacts, "08-quick-mask-masked-area.png"), white)
    check(white(plain), "a quick mask of nothing masked leaves the canvas white, not %r" % (plain,))
    for accept in (False, True):
        program.button_menu("maskMoreToolButton", "Quick Mask Settings")
        dialog = program.find(cls="QQuickMaskViewSettings", timeout=HANG)
        combo = program.find(name="comboBox", text="Masked Area", timeout=HANG)
        program.open_list(combo)
        desktop.xdo("key", "Up")
        desktop.xdo("key", "Return")
        spin = [w for w in program.widgets() if w["name"] == "doubleSpinBox" and inside(w, dialog)]
        check(spin, "the quick mask dialog shows its opacity field")
        program.type_into(spin[0], "100")
        answered = time.monotonic()
        desktop.xdo("key", "Return" if accept else "Escape")
        program.gone("the quick mask dialog", cls="QQuickMaskViewSettings")
        path = os.path.join(artefacts, "%02d-quick-mask-%s.png" % (9 + accept, "ok" if accept else "cancelled"))
        if accept:
            shown = centre(desktop, view, path, lambda rgb: rgb[0] > 200 and rgb[1] < 40 and rgb[2] < 40)
        else:
            settled(program, answered)
            shown = centre(desktop, view, path, lambda rgb: rgb == plain)
        if accept:
            check(shown[0] > 200 and shown[1] < 40 and shown[2] < 40, "OK shows the red quick mask, not %r" % (shown,))
        else:
            check(shown == plain, "Escape on the quick mask dialog changed the view: %r" % (shown,))
    quick_mask_colour(program, desktop, view, artefacts)
    onion_skin_tint(program, desktop, view, artefacts)
    quick_matte_refusal(program, desktop, view, artefacts)
    swatch_editor(program, desktop, artefacts)
    # Quit as a person does: the fills are unsaved, so Exit asks first.
    program.quit(os.path.join(artefacts, "23-quit-stuck.png"))


def choose_colour(program, desktop, button, html):
    """The colour dialog a colour button opens, answered by its HTML field."""
    program.click(button)
    chooser = program.find(cls="QColorDialog", timeout=HANG)
    field = [w for w in program.widgets() if w["cls"] == "QLineEdit" and w["text"].startswith("#") and inside(w, chooser)]
    check(field, "the colour dialog shows its HTML field")
    program.type_into(field[0], html)
    desktop.xdo("key", "Return")
    program.gone("the colour dialog after Return", cls="QColorDialog")


def reddish(rgb):
    return rgb[0] > rgb[1] + 40 and rgb[0] > rgb[2] + 40


def greenish(rgb):
    return rgb[1] > rgb[0] + 40 and rgb[1] > rgb[2] + 40


def bluish(rgb):
    return rgb[2] > rgb[0] + 40 and rgb[2] > rgb[1] + 40


def quick_mask_colour(program, desktop, view, artefacts):
    """The quick mask marks the selected area in red; green from its colour
    dialog shows green once the settings dialog, opened from the view
    toolbar, is accepted; blue chosen in the same dialog opened from the
    menu bar's View menu shows blue."""
    def toolbar():
        program.button_menu("maskMoreToolButton", "Quick Mask Settings")

    def menu_bar():
        program.menu("View", "Quick Mask View Settings...")

    for open_dialog, html, name, looks in ((toolbar, "#00ff00", "green", greenish),
                                           (menu_bar, "#0000ff", "blue-from-menu", bluish)):
        open_dialog()
        dialog = program.find(cls="QQuickMaskViewSettings", timeout=HANG)
        button = [w for w in program.widgets() if w["name"] == "toolButton" and inside(w, dialog)]
        check(button, "the quick mask dialog shows its colour button (%s)" % name)
        choose_colour(program, desktop, button[0], html)
        desktop.xdo("key", "Return")
        shown = centre(desktop, view, os.path.join(artefacts, "11-quick-mask-%s.png" % name), looks)
        check(looks(shown), "the quick mask chosen %s shows it, not %r" % (name, shown))
    # The mask off and the selection gone, for the onion skin below.
    program.toggle("quickMaskToolButton", False)
    program.menu("Canvas", "Deselect")
    check(white(centre(desktop, view, os.path.join(artefacts, "12-mask-off.png"), white)),
          "without the quick mask the canvas is white again")


def onion_skin_tint(program, desktop, view, artefacts):
    """A stroke on panel 1 seen from a new panel 2 through the previous
    onion skin: tinted red by default, green once the dialog says so, and
    unchanged when the dialog is left with Escape."""
    vx, vy, vw, vh = view["x"], view["y"], view["w"], view["h"]
    y = vy + vh // 2
    program.drag([(vx + vw * 3 // 8 + i * vw // 80, y) for i in range(21)])
    inked = centre(desktop, view, os.path.join(artefacts, "13-stroke.png"), lambda rgb: min(rgb) < 120)
    check(min(inked) < 120, "the stroke shows on the first panel, not %r" % (inked,))
    program.menu("Window", "Panel Organiser")
    program.new_panel("Story.qmz")
    program.menu("Window", "Panel Organiser")
    program.gone("the panel organiser", cls="QPanelThumbnailsScrollArea")
    blank = centre(desktop, view, os.path.join(artefacts, "14-second-panel.png"), white)
    check(white(blank), "the new second panel is white, not %r" % (blank,))
    program.toggle("onionskinPrevToolButton")
    red = centre(desktop, view, os.path.join(artefacts, "15-onion-red.png"), reddish)
    check(reddish(red), "the previous panel's stroke shows tinted red, not %r" % (red,))
    for accept in (False, True):
        program.button_menu("onionskinMoreToolButton", "Onion Skin View Settings")
        dialog = program.find(name="onionSkinSettingsDialog", timeout=HANG)
        choose_colour(program, desktop, program.find(name="previousColorToolButton", timeout=HANG), "#00ff00")
        answered = time.monotonic()
        desktop.xdo("key", "Return" if accept else "Escape")
        program.gone("the onion skin dialog", name="onionSkinSettingsDialog")
        path = os.path.join(artefacts, "%02d-onion-%s.png" % (16 + accept, "green" if accept else "cancelled"))
        if accept:
            shown = centre(desktop, view, path, greenish)
        else:
            settled(program, answered)
            shown = centre(desktop, view, path, lambda rgb: rgb == red)
        if accept:
            check(greenish(shown), "OK tints the previous panel green, not %r" % (shown,))
        else:
            check(shown == red, "Escape on the onion skin dialog changed the view: %r" % (shown,))
    program.toggle("onionskinPrevToolButton", False)


def quick_matte_refusal(program, desktop, view, artefacts):
    """Classic gap closing of 42 pixels is refused with a message naming
    the limit, and nothing is filled."""
    program.menu("Canvas", "Quick Matte Fill...")
    program.find(name="SmartFillDialog", timeout=HANG)
    desktop.screenshot(os.path.join(artefacts, "18-matte.png"))
    program.type_into(program.find(name="gapSpinBox", timeout=HANG), "42")
    combo = program.find(name="modeComboBox", timeout=HANG)
    program.open_list(combo)
    desktop.xdo("key", "Down")
    desktop.xdo("key", "Return")
    time.sleep(0.3)
    desktop.xdo("key", "Return")
    box = program.find(cls="QMessageBox", timeout=HANG)
    until(lambda: "40" in box["text"] or any("40" in w["text"] for w in program.widgets() if w["cls"] == "QLabel"),
          "the refusal does not name the limit")
    desktop.screenshot(os.path.join(artefacts, "19-matte-refused.png"))
    ok = [w for w in program.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK") and inside(w, box)]
    check(ok, "the refusal has its OK button")
    answered = time.monotonic()
    program.click(ok[0])
    program.gone("the refusal", cls="QMessageBox")
    check(not [w for w in program.widgets() if w["cls"] in ("QMessageBox", "QSmartFillDialog")],
          "the refused fill leaves no dialog open")
    settled(program, answered)
    after = centre(desktop, view, os.path.join(artefacts, "20-matte-nothing-filled.png"), white)
    check(white(after), "the refused fill painted nothing, the canvas shows %r" % (after,))


def swatch_editor(program, desktop, artefacts):
    """The swatches palette's add button opens the swatch editor: a label
    and green from the colour chooser make a green swatch, whose
    double-click opens the editor on that label; Escape there keeps it."""
    # The palette starts as a tab behind the colour picker: its Window menu
    # entry closes a palette it shows, even behind another tab, so a second
    # choice opens it in front.
    def shown_add():
        return [w for w in program.widgets() if w["name"] == "addToolButton" and w["w"] == 30]

    program.menu("Window", "Colour Swatches")
    time.sleep(1.0)
    if not shown_add():
        program.menu("Window", "Colour Swatches")
    add = until(shown_add, "the swatches palette shows no add button")
    program.click(add[0])
    dialog = program.find(name="editColorDialog", timeout=HANG)
    label = [w for w in program.widgets() if w["name"] == "lineEdit" and inside(w, dialog)]
    check(label, "the swatch editor shows its label field")
    program.type_into(label[0], "Sea")
    choose_colour(program, desktop, program.find(name="pushButton", prefix="Choose", timeout=HANG), "#00ff00")
    ok = [w for w in program.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK") and inside(w, dialog)]
    check(ok, "the swatch editor shows its OK button")
    program.click(ok[0])
    frame = program.find(name="swatchViewFrame", timeout=HANG)

    def green_spots(img):
        return [(x, y) for y in range(frame["y"], frame["y"] + frame["h"], 2)
                for x in range(frame["x"], frame["x"] + frame["w"], 2) if img.getpixel((x, y))[:3] == (0, 255, 0)]
    greens = green_spots(desktop.look(os.path.join(artefacts, "21-swatch-added.png"), green_spots))
    check(greens, "the new green swatch shows in the palette")
    x, y = greens[len(greens) // 2]
    desktop.xdo("mousemove", "--sync", x, y)
    desktop.xdo("click", "--repeat", "2", "--delay", "80", "1")
    dialog = program.find(name="editColorDialog", timeout=HANG)
    label = [w for w in program.widgets() if w["name"] == "lineEdit" and inside(w, dialog)]
    desktop.screenshot(os.path.join(artefacts, "22-swatch-double-clicked.png"))
    check(label and label[0]["text"] == "Sea", "a double-click opens the editor on the swatch's label, not %r" % (label,))
    desktop.xdo("key", "Escape")
    program.gone("the swatch editor", name="editColorDialog")


def main():
    binary, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-canvas-dialogs.", lambda desktop, scratch: run(desktop, binary, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
