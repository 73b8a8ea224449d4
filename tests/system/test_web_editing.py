"""The usual editing keys in a text field of a page, typed on the client's window and carried by the engine and the
web runtime to the headless browser: select all, copy, cut, paste and undo with Control, selection with Shift and
the arrows, Home and End, and the desktop's clipboard shared with the engine."""

import re
import time

from harness.program import wait_until
from harness.web_pack import write_web_pack
from test_webui import TIMEOUT, base_folder, click, needs_browser, start_client, told

#: The field that the page shows, in the page's own pixels, and the name it holds at first.
FIELD = (300, 300, 800, 60)
START = "UnnamedPlayer"
#: Where each case starts: the caret between "UnnamedPla" and "yer", as where a player clicked into the name.
CARET = len("UnnamedPla")
#: A text that the page asks the engine to place on the desktop's clipboard.
FROM_PAGE = "FromTheEngine"

#: A page with one field. F2 puts the name back with the caret in it and begins a new round; F3 asks the engine to
#: place a text on the clipboard, and the page tells when the engine says it is there; F4 tells the field's text and
#: its selection. Each key reaches the page after the ones before it have acted, so F4 tells how they left the field.
PAGE = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>editing</title>
<style>
  html, body {{ margin: 0; background: rgb(10, 10, 40); }}
  #name {{ position: absolute; left: {FIELD[0]}px; top: {FIELD[1]}px; width: {FIELD[2]}px; height: {FIELD[3]}px;
          font: 40px monospace; }}
</style></head>
<body>
<input id="name" type="text" value="{START}">
<script>
function tell(text) {{ window.bz_instance.SendGameCommand('echo "page ' + String(text).replace(/[";\\n\\r]/g, '_') + '"'); }}
var field = document.getElementById('name');
var round = 0;
field.addEventListener('keydown', function (e) {{
  if (e.key === 'F2') {{ round += 1; field.value = '{START}'; field.setSelectionRange({CARET}, {CARET}); }}
  if (e.key === 'F3') window.bz_instance.SetClipboardText('{FROM_PAGE}');
  if (e.key === 'F4') tell('field ' + round + ' [' + field.value + '] ' + field.selectionStart + '-' + field.selectionEnd);
}});
field.addEventListener('paste', function () {{ tell('pasted ' + round); }});
field.addEventListener('focus', function () {{ tell('focused'); }});
window.EnginePublish = function (name) {{
  if (name !== 'web.object.ready') return;
  var engineSets = window.__blr_set_clipboard_text;
  window.__blr_set_clipboard_text = function (text) {{ tell('clipboard ' + round + ' ' + text); return engineSets(text); }};
  tell('ready');
}};
</script>
</body></html>
"""

#: A player holds a modifier a moment before and after the key; the engine reads a frame's keys together.
HOLD = 0.15


def chord(display, modifier, key):
    display.xdotool("keydown", modifier)
    time.sleep(HOLD)
    display.xdotool("key", key)
    time.sleep(HOLD)
    display.xdotool("keyup", modifier)
    time.sleep(HOLD)


def press(display, key):
    display.xdotool("key", key)
    time.sleep(HOLD)


#: Each case from the name with the caret after "UnnamedPla": its keys (a modifier and a key, a key, or a text to
#: type) and the field's text at the end. A shortcut that acted twice leaves another text: a second paste another
#: copy, a second undo or redo one more step, as the cases that type twice show.
CASES = [
    ("select all and type", [("ctrl", "a"), "=Tester"], "Tester"),
    ("select to the start and replace", [("shift", "Home"), "=X"], "Xyer"),
    ("select to the end and replace", [("shift", "End"), "=Z"], "UnnamedPlaZ"),
    ("select left with the arrows", [("shift", "Left"), ("shift", "Left"), ("shift", "Left"), "=Q"], "UnnamedQyer"),
    ("select right with the arrows and delete", [("shift", "Right"), ("shift", "Right"), "BackSpace"], "UnnamedPlar"),
    ("home and end move the caret", ["Home", "=<", "End", "=>"], "<UnnamedPlayer>"),
    ("copy and paste", [("ctrl", "a"), ("ctrl", "c"), "End", ("ctrl", "v")], START + START),
    ("cut and paste", [("shift", "End"), ("ctrl", "x"), "Home", ("ctrl", "v")], "yerUnnamedPla"),
    ("cut and undo", [("shift", "Home"), ("ctrl", "x"), ("ctrl", "z")], START),
    ("undo the last of two edits", ["=X", "End", "=Y", ("ctrl", "z")], "UnnamedPlaXyer"),
    ("undo two edits and redo one", ["=X", "End", "=Y", ("ctrl", "z"), ("ctrl", "z"), ("ctrl", "y")],
     "UnnamedPlaXyer"),
    ("redo with shift", ["=X", "End", "=Y", ("ctrl", "z"), ("ctrl", "z"), ("ctrl+shift", "z")], "UnnamedPlaXyer"),
    ("paste what the engine placed on the clipboard", ["F3", "End", ("ctrl", "v")], START + FROM_PAGE),
    # The paste is an edit of its own: its undo leaves the typing before it.
    ("type, paste and undo the paste", ["F3", "End", "=Q", ("ctrl", "v"), ("ctrl", "z")], START + "Q"),
]


def play(client, display, round_number, step):
    if isinstance(step, tuple):
        chord(display, *step)
    elif step.startswith("="):
        display.type_text(step[1:])
        time.sleep(HOLD)
    else:
        press(display, step)
    if step == "F3":
        told(client, f"clipboard {round_number} {FROM_PAGE}")


def start_page(start_engine, display, tmp_path):
    base = base_folder(tmp_path / "base")
    write_web_pack(base / "web.pak", {"index.html": PAGE})
    client = start_client(start_engine, display, base)
    told(client, "ready")
    return client


#: A page that took every key tells its field at once; one that lost a key never does.
REPORT_WAIT = 30


def field_after(client, display, round_number):
    """The field's text at the end of a round, as the page tells it once every key before has acted; nothing when
    the page never tells it."""
    press(display, "F4")
    told_line = re.compile(rf"^page field {round_number} \[(.*)\] \d+-\d+$", re.M)
    try:
        wait_until(lambda: told_line.search(client.output), "the page to tell the field", REPORT_WAIT)
    except AssertionError:
        return None
    return told_line.search(client.output).group(1)


@needs_browser
def test_the_editing_keys_act_once_in_a_text_field(start_engine, display, tmp_path):
    client = start_page(start_engine, display, tmp_path)
    click(display, (FIELD[0] + 20, FIELD[1] + FIELD[3] // 2))
    told(client, "focused")
    failures = []
    for round_number, (name, steps, expected) in enumerate(CASES, start=1):
        press(display, "F2")
        for step in steps:
            play(client, display, round_number, step)
        field = field_after(client, display, round_number)
        if field != expected:
            failures.append(f"{name}: the field holds {field!r}, not {expected!r}")
            continue
        pastes = len(re.findall(rf"^page pasted {round_number}$", client.output, re.M))
        if pastes != sum(step == ("ctrl", "v") for step in steps):
            failures.append(f"{name}: the page saw {pastes} pastes")
    display.grab().save(tmp_path / "after.png")
    assert not failures, "\n".join(failures)


@needs_browser
def test_a_copy_in_the_page_reaches_the_engines_clipboard(start_engine, display, tmp_path):
    client = start_page(start_engine, display, tmp_path)
    click(display, (FIELD[0] + 20, FIELD[1] + FIELD[3] // 2))
    told(client, "focused")
    press(display, "F2")
    chord(display, "ctrl", "a")
    chord(display, "ctrl", "c")
    assert field_after(client, display, 1) == START
    # The console line pastes the engine's clipboard; entered, it runs the name as a command.
    press(display, "grave")
    time.sleep(1)
    chord(display, "ctrl", "v")
    press(display, "Return")
    client.expect(rf'^Unknown command "{START}', TIMEOUT)
