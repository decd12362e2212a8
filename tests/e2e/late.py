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

from storyboard_e2e import HANG, until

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
    already say so (a run after the first), or whose hints an earlier look
    answered, waits for nothing. The limit only catches a hang."""
    clicked = []

    def answered():
        shown = any(w["cls"] == program.HINTS_CLASS and w["w"] > 0 for w in program.widgets())
        if shown and not clicked:
            # Answered once: the clicks queue in the X server and are taken
            # in turn, so a second answer would only hit what lies below.
            program.dismiss_notices(wait=1.0)
            clicked.append(True)
            return False
        return not shown and (program.hints_answered or hints_answered_in_settings(desktop))
    until(answered, "the quick start hints did not come after the first canvas view", timeout)
