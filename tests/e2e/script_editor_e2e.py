#!/usr/bin/python3
"""Window > Script Editor driven as a person drives it, on a three-panel
project: a typed line run with Ctrl+Return shows the panel count in white
after its cyan echo; quillmere.action() with the key path of Canvas > New
Layer > Blank adds a layer that Ctrl+Z takes away; an endless loop leaves
the window working and Stop ends it with KeyboardInterrupt (how soon is printed);
a syntax error shows its traceback.

usage: script_editor_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

from storyboard_e2e import Failure, Program, check, limit, run_on_desktop


def log_text(program):
    program.log.flush()
    with open(program.log.name, encoding="utf-8", errors="replace") as f:
        return f.read()


def colour_rows(img, box, test):
    """Rows of the box holding at least two pixels that pass `test`."""
    rows = []
    for y in range(box["y"], box["y"] + box["h"]):
        hits = 0
        for x in range(box["x"], box["x"] + box["w"]):
            if test(img.getpixel((x, y))):
                hits += 1
                if hits >= 2:
                    rows.append(y)
                    break
    return rows


def cyan(p):
    return p[0] < 90 and p[1] > 180 and p[2] > 180


def white(p):
    return min(p) > 190


def run(desktop, binary, tool, artefacts, scratch):

    folder = os.path.join(scratch, "projects", "Script")
    r = subprocess.run([tool, "make-project", folder, "Script", "3", "320", "240"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    desktop.env["QUILLMERE_AUTO_NOTICES"] = "1"
    # The output view's text reaches the log only in its development mode.
    desktop.env["QUILL_LOG"] = "development"
    # The log of this run only: the checks read it whole.
    log = os.path.join(artefacts, "program.log")
    if os.path.exists(log):
        os.remove(log)
    program = Program(desktop, binary, [os.path.join(folder, "Script.qmz")], os.path.join(scratch, "probe"), log)
    desktop.wait_window("Script.qmz", timeout=90)
    program.find(name="m_canvasGLContainerWidget", timeout=30)
    check("No script plug-in" not in log_text(program), "the program found no script plug-in")

    program.menu("Window", "Script Editor")
    editor = program.find(cls="QCodeEditor", timeout=15)
    output = program.find(name="outputTextEdit")

    clicks = [0]
    # Each script also writes what it prints to a file, read back here.
    said = os.path.join(scratch, "script-said.txt")

    def wait_said(test, what, timeout=10.0):
        end = time.monotonic() + timeout
        while True:
            text = open(said, encoding="utf-8").read() if os.path.exists(said) else ""
            if test(text):
                return text
            if time.monotonic() > end:
                raise Failure("the script never wrote %s (last: %r)" % (what, text))
            time.sleep(0.05)

    def wait_output(text, timeout=10.0):
        """Seconds until the output view shows `text`."""
        t0 = time.monotonic()
        while text not in program.find(name="outputTextEdit")["text"]:
            if time.monotonic() - t0 > limit(timeout):
                raise Failure("the output view never showed %r" % text)
            time.sleep(0.05)
        return time.monotonic() - t0

    def saying(expression):
        return "s = %s; print(s); open(%r, 'w').write(s)" % (expression, said)

    def run_typed(code):
        # A new spot each time: xdotool waits for a pointer motion that
        # never comes when the pointer already stands there.
        clicks[0] += 1
        program.click(editor, dx=editor["w"] // 2 + 7 * (clicks[0] % 5), dy=20 + 3 * (clicks[0] % 4))
        program.wait_keyboard(editor)
        desktop.xdo("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        desktop.xdo("type", "--delay", "10", code)
        desktop.xdo("key", "--clearmodifiers", "ctrl+Return")

    run_typed("import quillmere; " + saying("str(len(quillmere.panels()))"))
    wait_said(lambda t: t == "3", "the panel count 3")
    time.sleep(0.5)
    img = desktop.screenshot(os.path.join(artefacts, "01-panel-count.png"))
    cyan_rows, white_rows = colour_rows(img, output, cyan), colour_rows(img, output, white)
    check(cyan_rows, "the echoed code shows in cyan")
    check(white_rows and min(white_rows) > max(cyan_rows), "the count shows in white below the cyan echo")

    count = saying("'layers ' + str(len(quillmere.layers()))")
    run_typed(count)
    before = wait_said(lambda t: t.startswith("layers "), "the layer count").split(" ", 1)[1]
    run_typed("quillmere.action('Canvas/New Layer/Blank'); " + count)
    wait_said(lambda t: t == "layers %d" % (int(before) + 1), "one layer more")
    desktop.screenshot(os.path.join(artefacts, "02-layer-added.png"))
    # No window manager runs here: give the main window the keyboard as a
    # click-to-focus manager would.
    desktop.xdo("search", "--onlyvisible", "--name", "Script.qmz", "windowfocus", "--sync")
    time.sleep(0.3)
    desktop.xdo("key", "ctrl+z")
    time.sleep(0.5)
    marker = saying("'after undo ' + str(len(quillmere.layers()))")
    run_typed(marker)
    wait_said(lambda t: t == "after undo %s" % before, "the count after undo")

    run_typed("while True: pass")
    run_button = program.find(name="runToolButton", prefix="Stop", timeout=5)
    # The window goes on while the script runs: typed text shows.
    box = program.find(cls="QCodeEditor")
    area = (box["x"], box["y"], box["x"] + box["w"], box["y"] + box["h"])
    still = desktop.screenshot(os.path.join(artefacts, "03-running.png")).crop(area)
    program.click(box)
    program.wait_keyboard(box)
    desktop.xdo("type", "--delay", "10", "# typed while it runs")
    end = time.monotonic() + 5
    while True:
        typed = desktop.screenshot(os.path.join(artefacts, "04-typed-while-running.png")).crop(area)
        changed = sum(1 for a, b in zip(still.getdata(), typed.getdata()) if a != b)
        if changed > 50:
            break
        check(time.monotonic() < end, "the window did not repaint while the script ran")
        time.sleep(0.2)
    check("KeyboardInterrupt" not in program.find(name="outputTextEdit")["text"], "the loop ended by itself")
    program.click(run_button)
    # Only a hang fails here: how soon Stop ends a script is a benchmark's figure.
    stopped = wait_output("KeyboardInterrupt", timeout=30)
    print("Stop ended the loop after %.2f s" % stopped)
    program.find(name="runToolButton", prefix="Run", timeout=5)
    desktop.screenshot(os.path.join(artefacts, "05-stopped.png"))

    run_typed("x = (")
    wait_output("SyntaxError")
    check('File "<script>", line 1' in program.find(name="outputTextEdit")["text"],
          "the syntax error shows its traceback")
    desktop.screenshot(os.path.join(artefacts, "06-syntax-error.png"))
    # A failure before this leaves the program to the desktop, which kills it.
    program.quit()


def main():
    binary, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-script-editor.",
                          lambda desktop, scratch: run(desktop, binary, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
