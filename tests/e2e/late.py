"""What a program starved of the processor shows late, waited for instead
of given a moment.

The quick start hints open once the first canvas view is laid out, on every
start with fresh settings. They are a window of their own over the canvas
and the palettes, and they take the keyboard: a look or a click made before
they come lands on them. A starved program brings them well after
dismiss_notices' few seconds of looking, so a run that opens a canvas waits
until they have come and been answered, or the settings say they were.
"""
import configparser
import os
import subprocess
import time

from storyboard_e2e import HANG, Failure, check, limit, until

HINTS_CLASS = "QQuickStartWizardVarnelDialog"
HINTS_KEY = "quickStartHintsViewed-080000"


def hints_answered_in_settings(desktop, product="Quillmere"):
    """Whether the settings file says the hints were answered with Don't
    Show Again ticked."""
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    path = os.path.join(desktop.env["XDG_CONFIG_HOME"], "Quillmere", product + ".conf")
    try:
        parser.read(path, encoding="utf-8")
    except configparser.Error:
        # Read while the program rewrites it: looked at again.
        return False
    return parser.get("UI", HINTS_KEY, fallback="false") == "true"


def quick_start_answered(program, desktop, timeout=HANG):
    """Until the quick start hints have been answered: they are answered
    here as dismiss_notices does once they show; a start whose settings
    already say so (a run after the first) waits for nothing. The limit
    only catches a hang."""
    clicked = []

    def answered():
        shown = any(w["cls"] == HINTS_CLASS and w["w"] > 0 for w in program.widgets())
        if shown and not clicked:
            # Answered once: the clicks queue in the X server and are taken
            # in turn, so a second answer would only hit what lies below.
            program.dismiss_notices(wait=1.0)
            clicked.append(True)
            return False
        return not shown and hints_answered_in_settings(desktop)
    until(answered, "the quick start hints did not come after the first canvas view", timeout)


def quit_answering(program, stuck_shot=None, answers=("Don't Save", "Discard", "Close without Saving", "No"),
                   timeout=HANG):
    """File > Exit, answering a question about unsaved changes with the
    first of `answers` it offers whenever it comes, until the program ends;
    fails unless it ends with status 0. The limit only catches a hang."""
    program.menu("File", "Exit")
    answered = set()
    end = time.monotonic() + limit(timeout)
    while program.proc.poll() is None:
        if time.monotonic() > end:
            if stuck_shot:
                program.d.screenshot(stuck_shot)
                program.write_stacks(os.path.splitext(stuck_shot)[0] + "-threads.txt")
            program.proc.kill()
            raise Failure("the program did not quit within %d s of File > Exit" % limit(timeout))
        offered = {w["text"].replace("&", ""): w for w in program.widgets()
                   if w["cls"] == "QPushButton" and w["w"] > 0}
        answer = next((offered[a] for a in answers if a in offered), None)
        # A question is answered once: its button stays in the map until
        # the program has taken the click; the next question may stand in
        # the same place once this one has gone.
        if not answer:
            answered.clear()
        elif (answer["x"], answer["y"]) not in answered:
            program.click(answer)
            answered.add((answer["x"], answer["y"]))
        time.sleep(0.2)
    try:
        status = program.proc.wait(1)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "File > Exit did not end the program with status 0 (%r)" % status)
