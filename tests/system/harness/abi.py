"""The game's numbers and records, read from the C++ headers so that the tests keep no copy of them.

    abi.kButtonAttack, abi.EV_JUMP, abi.playerState.from_buffer_copy(data).origin[2]
"""

import ctypes
import functools
import re

from harness.targets import ROOT

_SCALARS = {"int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32, "int16_t": ctypes.c_int16, "int8_t": ctypes.c_int8,
            "uint8_t": ctypes.c_uint8, "float": ctypes.c_float, "Vec3": ctypes.c_float * 3}


@functools.cache
def _source():
    text = "\n".join(header.read_text() for header in sorted((ROOT / "abi" / "game").glob("*.h")))
    return re.sub(r"//.*", "", text)


@functools.cache
def _expressions():
    """Each constant's name with the C++ expression for its value."""
    found = dict(re.findall(r"constexpr \w+ (\w+) = ([^;{]+);", _source()))
    listed = [re.findall(r"X\((\w+)\)", body) for body in re.findall(r"#define \w+\(X\)((?:.*\\\n)+.*)", _source())]
    written = [body.split(",") for body in re.findall(r"enum \w+ : \w+ \{([^}(]*)\}", _source())]
    for items in listed + written:
        following = "0"
        for item in filter(str.strip, items):
            name, _, value = (part.strip() for part in item.partition("="))
            found[name] = value or following
            following = f"{name} + 1"
    return found


def _evaluate(expression):
    return eval("(" + re.sub(r"\b[A-Za-z]\w*", lambda name: str(__getattr__(name[0])), expression) + ")")


@functools.cache
def __getattr__(name):
    if name in _SCALARS:
        return _SCALARS[name]
    if name in _expressions():
        return _evaluate(_expressions()[name])
    if body := re.search(rf"struct {name} \{{([^}}]*)\}}", _source()):
        fields = [(field, __getattr__(kind) * _evaluate(count) if count else __getattr__(kind))
                  for kind, field, count in re.findall(r"(\w+) (\w+)(?:\[(.+?)\])?;", body[1])]
        return type(name, (ctypes.LittleEndianStructure,), {"_fields_": fields})
    raise AttributeError(name)
