"""The script checker of the scripted runs (script_run.py): reads a script
of steps into checked steps, or refuses it at its first mistake with
FILE:LINE: and what is wrong, before anything starts. It decides every
input, whatever its size or bytes: a UTF-8 byte-order mark is skipped,
bytes that are no UTF-8 become U+FFFD, every number is a plain decimal
within its step's range (no NaN, no infinity, no digits of other
scripts), and the time it takes grows with the script's length alone
(one pass over each line; no word is built a character at a time).

Python standard library only; it needs no display, no Wine and no program.
"""

import math
import os
import re

KEYS_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "src", "input",
                           "keys.h")

# The X keysym that sends each key, by its DirectInput code (Wine turns the
# keysym's X key back into that code). Keys missing here (the Japanese and
# Brazilian keys, the media and web keys) have no dependable X key on Xvfb.
KEYSYMS = {
    0x01: "Escape", 0x0C: "minus", 0x0D: "equal", 0x0E: "BackSpace", 0x0F: "Tab", 0x1A: "bracketleft",
    0x1B: "bracketright", 0x1C: "Return", 0x1D: "Control_L", 0x27: "semicolon", 0x28: "apostrophe",
    0x29: "grave", 0x2A: "Shift_L", 0x2B: "backslash", 0x33: "comma", 0x34: "period", 0x35: "slash",
    0x36: "Shift_R", 0x37: "KP_Multiply", 0x38: "Alt_L", 0x39: "space", 0x3A: "Caps_Lock", 0x45: "Num_Lock",
    0x46: "Scroll_Lock", 0x47: "KP_Home", 0x48: "KP_Up", 0x49: "KP_Prior", 0x4A: "KP_Subtract", 0x4B: "KP_Left",
    0x4C: "KP_Begin", 0x4D: "KP_Right", 0x4E: "KP_Add", 0x4F: "KP_End", 0x50: "KP_Down", 0x51: "KP_Next",
    0x52: "KP_Insert", 0x53: "KP_Delete", 0x57: "F11", 0x58: "F12", 0x9C: "KP_Enter", 0x9D: "Control_R",
    0xB5: "KP_Divide", 0xB7: "Print", 0xB8: "Alt_R", 0xC5: "Pause", 0xC7: "Home", 0xC8: "Up", 0xC9: "Prior",
    0xCB: "Left", 0xCD: "Right", 0xCF: "End", 0xD0: "Down", 0xD1: "Next", 0xD2: "Insert", 0xD3: "Delete",
    0xDB: "Super_L", 0xDC: "Super_R", 0xDD: "Menu",
}
for _i, _letter in enumerate("QWERTYUIOP"):
    KEYSYMS[0x10 + _i] = _letter.lower()
for _i, _letter in enumerate("ASDFGHJKL"):
    KEYSYMS[0x1E + _i] = _letter.lower()
for _i, _letter in enumerate("ZXCVBNM"):
    KEYSYMS[0x2C + _i] = _letter.lower()
for _i in range(10):
    KEYSYMS[0x02 + _i] = "1234567890"[_i]
for _i in range(10):
    KEYSYMS[0x3B + _i] = "F%d" % (_i + 1)

BUTTONS = {"left": 1, "middle": 2, "right": 3}
ANTIALIAS = ["(None)", "x2", "x4", "x6", "x8"]
DIALOG_STEPS = ("antialias", "fullscreen", "vsync")
# Steps that may come before the dialog is answered, or after a program
# ended by 'cancel' (they need no main window).
ANY_TIME_STEPS = ("expect exit", "expect box", "wait seconds", "save")
# The window's client size as walkdemo_add_program's SIZE takes it.
SIZE_RANGE = (16, 16384)
# Words longer than this are cut short where a message shows them: a
# mistake in a line of megabytes is told in one readable line.
SHOWN_LENGTH = 40
# A step as the run's log and its failures quote it, cut past this length.
STEP_TEXT_LENGTH = 200
# No number a step takes needs more characters; a longer word is refused
# before any conversion, so that no conversion runs over a huge word.
NUMBER_LENGTH = 64
INTEGER = re.compile(r"[+-]?[0-9]+")
DECIMAL = re.compile(r"[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")
NAME_PATTERN = re.compile(r"[A-Za-z0-9_.-]+")
# One piece of a line: a run of spaces, a comment's start, a quoted text
# (its closing quote may be missing) or a run of other characters. Words
# are the runs of pieces between spaces, as a shell joins them.
SPACES = " \t\r\n\f\v"
PIECE = re.compile(r'[ \t\r\n\f\v]+|#|"[^"]*"?|[^ \t\r\n\f\v"#]+')


class ScriptError(Exception):
    """A mistake in the script itself, with the line it is on."""


class Step:
    def __init__(self, line, verb, args, text):
        # The text as the run's log and its failures quote it.
        if len(text) > STEP_TEXT_LENGTH:
            text = text[:STEP_TEXT_LENGTH] + "..."
        self.line, self.verb, self.args, self.text = line, verb, args, text

    def __repr__(self):
        return "line %d: %s" % (self.line, self.text)


def shown(word):
    """The word as a message shows it: cut short past SHOWN_LENGTH."""
    return word if len(word) <= SHOWN_LENGTH else word[:SHOWN_LENGTH] + "..."


def key_names():
    """Each key's name as KeyName spells it, lower case, to its code: read
    from the program's own table, so a script names keys as the program
    shows them."""
    with open(KEYS_HEADER) as f:
        text = f.read()
    table = {}
    for match in re.finditer(r'KEY\(\s*KEY_\w+\s*,\s*(0x[0-9A-Fa-f]+)\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)', text):
        table[match.group(2).replace('\\\\', '\\').lower()] = int(match.group(1), 16)
    return table


def number(word, kind, low, high, what):
    """The word as a whole number (kind int) or a finite decimal (kind
    float) from low to high; raises ScriptError saying what was wanted."""
    pattern = INTEGER if kind is int else DECIMAL
    if not pattern.fullmatch(word):
        if word.strip("+-").lower() in ("nan", "inf", "infinity"):
            raise ScriptError("'%s' is not %s: a finite number is needed" % (word, what))
        raise ScriptError("'%s' is not %s" % (shown(word), what))
    if len(word) > NUMBER_LENGTH:
        raise ScriptError("'%s' is out of range (%s to %s)" % (shown(word), low, high))
    value = kind(word)
    if not (low <= value <= high) or (kind is float and not math.isfinite(value)):
        raise ScriptError("%s is out of range (%s to %s)" % (word, low, high))
    return value


def pixels(word):
    return number(word, int, 0, 16383, "a whole number of pixels")


def size(words, verb):
    if len(words) != 2:
        raise ScriptError("'%s' takes W H, the client's width and height in pixels" % verb)
    return [number(w, int, SIZE_RANGE[0], SIZE_RANGE[1], "a whole number of pixels") for w in words]


def on_off(verb, rest):
    if len(rest) != 1 or rest[0].lower() not in ("on", "off"):
        raise ScriptError("'%s' takes on or off, not '%s'" % (verb, shown(" ".join(rest))))
    return rest[0].lower() == "on"


def parse_step(words, keys, saved):
    """The step's verb and arguments, checked; raises ScriptError."""
    verb, rest = words[0].lower(), words[1:]

    def count(n, usage):
        if len(rest) != n:
            raise ScriptError("'%s' takes %s" % (verb, usage))

    if verb == "antialias":
        count(1, "one entry: %s" % ", ".join(ANTIALIAS))
        if rest[0] not in ANTIALIAS:
            raise ScriptError("no anti-aliasing entry '%s' (%s)" % (shown(rest[0]), ", ".join(ANTIALIAS)))
        return verb, [rest[0]]
    if verb == "fullscreen" and len(rest) == 1 and rest[0].lower() == "toggle":
        return "fullscreen toggle", []
    if verb in ("fullscreen", "vsync"):
        if verb == "fullscreen" and (len(rest) != 1 or rest[0].lower() not in ("on", "off")):
            raise ScriptError("'fullscreen' takes on or off (the dialog's box) or toggle (Alt+Enter), not '%s'"
                              % shown(" ".join(rest)))
        return verb, [on_off(verb, rest)]
    if verb in ("ok", "cancel", "close"):
        count(0, "nothing")
        return verb, []
    if verb == "no":
        if [w.lower() for w in rest] != ["dialog"]:
            raise ScriptError("'no' takes 'dialog' ('no dialog': the program starts without the settings dialog)")
        return "no dialog", []
    if verb in ("key", "keydown", "keyup"):
        if not rest:
            raise ScriptError("'%s' takes a key's name (A, Space, Left Shift, F12, ...)" % verb)
        name = " ".join(rest)
        code = keys.get(name.lower())
        if code is None:
            raise ScriptError("no key is named '%s' (the names KeyName gives, src/input/keys.h)" % shown(name))
        if code not in KEYSYMS:
            raise ScriptError("the key '%s' cannot be sent through X here" % name)
        return verb, [name, KEYSYMS[code]]
    if verb == "move":
        if rest[:1] == ["to"]:
            rest = rest[1:]
            count(2, "X Y after 'to' (a client position)")
            return "move to", [pixels(w) for w in rest]
        count(2, "DX DY (pixels), or 'to X Y'")
        return verb, [number(w, int, -16384, 16384, "a whole number of pixels") for w in rest]
    if verb == "click":
        return verb, parse_click(rest)
    if verb in ("press", "release"):
        if len(rest) > 1 or (rest and rest[0].lower() not in BUTTONS):
            raise ScriptError("'%s' takes [left|right|middle], not '%s'" % (verb, shown(" ".join(rest))))
        return verb, [BUTTONS[rest[0].lower() if rest else "left"]]
    if verb == "type":
        count(1, "one text (quoted when it holds spaces)")
        if not rest[0] or not all(" " <= c <= "~" for c in rest[0]):
            raise ScriptError("'type' takes a text of printable ASCII characters, not '%s'" % shown(rest[0]))
        return verb, [rest[0]]
    if verb == "wheel":
        count(1, "the notches (positive away from the user)")
        return verb, [number(rest[0], int, -100, 100, "a whole number of notches")]
    if verb == "wait":
        if len(rest) != 2 or rest[1].lower() not in ("frame", "frames", "second", "seconds"):
            raise ScriptError("'wait' takes N frames or S seconds")
        if rest[1].lower().startswith("frame"):
            return "wait frames", [number(rest[0], int, 1, 100000, "a whole number of frames")]
        return "wait seconds", [number(rest[0], float, 0, 600, "a number of seconds")]
    if verb == "resize":
        return verb, size(rest, verb)
    if verb == "save":
        count(1, "a picture's name (letters, digits, _ . -)")
        if not NAME_PATTERN.fullmatch(rest[0]):
            raise ScriptError("the picture's name '%s' may hold only letters, digits, _ . and -" % shown(rest[0]))
        saved.add(rest[0])
        return verb, [rest[0]]
    if verb == "expect":
        return parse_expect(rest, saved)
    raise ScriptError("unknown step '%s' (steps: antialias, fullscreen, vsync, ok, cancel, no dialog, key, keydown, keyup, "
                      "move, click, press, release, type, wheel, wait, resize, save, expect, close)" % shown(words[0]))


def parse_click(rest):
    button, hold = "left", None
    words = list(rest)
    if words and words[0].lower() in BUTTONS:
        button = words.pop(0).lower()
    if words and words[0].lower() == "hold":
        if len(words) != 2:
            raise ScriptError("'hold' takes the seconds the button stays down")
        hold = number(words[1], float, 0, 60, "a number of seconds")
        words = []
    if words:
        raise ScriptError("'click' takes [left|right|middle] [hold SECONDS], not '%s'" % shown(" ".join(rest)))
    return [BUTTONS[button], hold]


def parse_expect(rest, saved):
    what = rest[0].lower() if rest else ""
    args = rest[1:]
    if what == "pixel":
        tolerance = 0
        if len(args) == 7 and args[5].lower() == "within":
            tolerance = number(args[6], int, 0, 255, "a whole number from 0 to 255")
            args = args[:5]
        if len(args) != 5:
            raise ScriptError("'expect pixel' takes X Y R G B [within T]")
        x, y = (pixels(w) for w in args[:2])
        colour = tuple(number(w, int, 0, 255, "a colour value from 0 to 255") for w in args[2:])
        return "expect pixel", [x, y, colour, tolerance]
    if what == "change":
        if len(args) != 6 or args[4].lower() != "from":
            raise ScriptError("'expect change' takes X Y W H from NAME")
        box = [pixels(w) for w in args[:4]]
        if box[2] < 1 or box[3] < 1:
            raise ScriptError("the rectangle %d x %d is empty" % (box[2], box[3]))
        if args[5] not in saved:
            raise ScriptError("no picture '%s' is saved before this line" % shown(args[5]))
        return "expect change", [box, args[5]]
    if what == "file":
        picture = None
        if len(args) == 4 and args[1].lower() == "size":
            picture = size(args[2:], "expect file PATTERN size")
            args = args[:1]
        if len(args) != 1 or "/" in args[0] or "\\" in args[0]:
            raise ScriptError("'expect file' takes one file name pattern (* and ?), without a folder, "
                              "[size W H] (a PNG of that size)")
        return "expect file", [args[0], picture]
    if what in ("box", "title"):
        if not args:
            raise ScriptError("'expect %s' takes the %s's text" % (what, "box" if what == "box" else "window title"))
        return "expect " + what, [" ".join(args)]
    if what == "size":
        return "expect size", size(args, "expect size")
    if what == "fullscreen":
        return "expect fullscreen", [on_off("expect fullscreen", args)]
    if what == "exit":
        if len(args) != 1:
            raise ScriptError("'expect exit' takes the exit code")
        return "expect exit", [number(args[0], int, -2 ** 31, 2 ** 32 - 1, "a whole number")]
    raise ScriptError("'expect' takes pixel, change, file, box, title, size, fullscreen or exit, not '%s'" % (
        shown(rest[0]) if rest else ""))


def split_words(line):
    """The line's words: split at spaces, "..." kept whole (and joined to
    what touches it, as a shell does), # to the end of the line a comment.
    A single quote is a letter (Can't, the ' key). One pass of one regular
    expression: linear in the line's length."""
    words, parts, open_word = [], [], False
    for match in PIECE.finditer(line):
        piece = match.group()
        first = piece[0]
        if first in SPACES:
            if open_word:
                words.append("".join(parts))
                parts, open_word = [], False
        elif first == "#":
            break
        elif first == '"':
            if len(piece) < 2 or piece[-1] != '"':
                raise ScriptError("No closing quotation")
            parts.append(piece[1:-1])
            open_word = True
        else:
            parts.append(piece)
            open_word = True
    if open_word:
        words.append("".join(parts))
    return words


def read_lines(path):
    """The script's lines as an editor numbers them (split at line feeds, a
    carriage return before one dropped), its byte-order mark skipped."""
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8-sig", errors="replace")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def parse(path, keys=None):
    """The script's steps; raises ScriptError naming FILE:LINE."""
    lines = read_lines(path)
    keys = key_names() if keys is None else keys
    saved = set()
    result = []
    answered = None
    held = {}  # button: the line of the 'press' that holds it
    for number_, raw in enumerate(lines, 1):
        where = "%s:%d" % (path, number_)
        try:
            words = split_words(raw)
            if not words:
                continue
            verb, args = parse_step(words, keys, saved)
            answered = check_order(verb, words[0], result, answered)
            check_buttons(verb, args, held, number_)
        except ScriptError as error:
            raise ScriptError("%s: %s" % (where, error))
        step = Step(number_, verb, args, raw.split("#")[0].strip() if '"' not in raw else raw.strip())
        if verb in ("ok", "cancel", "no dialog"):
            answered = step
        result.append(step)
    if not result or result[-1].verb != "expect exit":
        raise ScriptError("%s:%d: the script must end with 'expect exit CODE'" % (path, max(1, len(lines))))
    return result


def check_buttons(verb, args, held, line):
    """Refuses a 'press' of a button a 'press' holds already, and a
    'release' of one no 'press' holds."""
    names = dict((v, k) for k, v in BUTTONS.items())
    if verb == "press":
        if args[0] in held:
            raise ScriptError("the %s button is held already ('press' on line %d)" % (names[args[0]], held[args[0]]))
        held[args[0]] = line
    elif verb == "release":
        if args[0] not in held:
            raise ScriptError("'release' of the %s button, which no 'press' holds" % names[args[0]])
        del held[args[0]]


def check_order(verb, word, result, answered):
    """Refuses a step out of place: after 'expect exit', a dialog choice
    after the dialog closed, a step that needs the running program before
    'ok' or after 'cancel'. Gives the step that answered the dialog."""
    if result and result[-1].verb == "expect exit":
        raise ScriptError("nothing may follow 'expect exit' (line %d)" % result[-1].line)
    if verb == "no dialog" and result:
        raise ScriptError("'no dialog' is the first step: the program starts straight into its window "
                          "(line %d came before)" % result[0].line)
    if answered is not None and answered.verb == "no dialog" and (verb in DIALOG_STEPS or verb in ("ok", "cancel")):
        raise ScriptError("'%s' is a step of the settings dialog, which the program has not ('no dialog' on line %d)"
                          % (verb, answered.line))
    if verb in DIALOG_STEPS and answered:
        raise ScriptError("'%s' is a choice of the dialog, which '%s' on line %d has closed" % (
            verb, answered.verb, answered.line))
    if verb in ("ok", "cancel", "no dialog"):
        if answered:
            raise ScriptError("the dialog was already closed by '%s' on line %d" % (answered.verb, answered.line))
    elif verb not in DIALOG_STEPS and verb not in ANY_TIME_STEPS:
        if answered is None:
            raise ScriptError("'%s' needs the program running; close the dialog with 'ok' first" % shown(word))
        if answered.verb == "cancel":
            raise ScriptError("'%s' after 'cancel' (line %d): the program has ended" % (shown(word), answered.line))
    return answered
