"""The Windows stage folders hold all that their programs and modules load, the modules export plain names, and the
Windows client plays with each renderer."""

import functools
import pathlib
import re
import subprocess

import pytest

from harness import vulkan
from harness.program import wait_until
from harness.targets import Target
from test_crossplay import CLIENT_FAILURE, CLIENT_SETTINGS, readable_picture, shows_a_world
from test_renderer_rtx import ray_tracing_driver

#: The system libraries: Wine's own builds of them. Only the 64-bit ones are installed, so a 32-bit
#: program's system imports are checked by library, and by name only where the machines match.
SYSTEM_FOLDER = pathlib.Path("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows")
#: Reads the headers of both kinds of file.
OBJDUMP = "x86_64-w64-mingw32-objdump"
#: The entry points that the engine looks up in each module by name.
GAME_EXPORTS = {"dllEntry", "Zarn_GetModuleInfo"}
PROGRAMS = {"zarn.exe", "zarn_ded.exe", "azbc.exe"}
MODULE_EXPORTS = {
    "zarn_bagamex86.dll": GAME_EXPORTS,
    "zarn_zedire86.dll": GAME_EXPORTS,
    "zarn_uix86.dll": GAME_EXPORTS,
    "zarn_glx_x86.dll": {"GetRefAPI"},
    "zarn_vk_x86.dll": {"GetRefAPI"},
    "zarn_rtx_x86.dll": {"GetRefAPI"},
    "zarn_steam.dll": {"ZarnSteam_GetProvider"},
}


@functools.cache
def headers(path):
    return subprocess.run([OBJDUMP, "-p", str(path)], check=True, capture_output=True, text=True).stdout


def imports(path):
    """Each library that a file imports from, with the names it takes from it."""
    found = {}
    for block in re.split(r"\n\s*DLL Name: ", headers(path))[1:]:
        library, _, rest = block.partition("\n")
        table = rest.split("\n\n")[0]
        found[library.lower()] = set(re.findall(r"^\s+[0-9a-f]+\s+[0-9a-f]+\s+(\S+)$", table, re.M))
    return found


def machine(path):
    return re.search(r"file format (\S+)", headers(path))[1]


def exports(path):
    table = headers(path).partition("[Ordinal/Name Pointer] Table")[2].split("\n\n")[0]
    return set(re.findall(r"^\s+\[\s*\d+\]\s+(\S+)$", table, re.M))


@pytest.mark.parametrize("preset", ["win32", "win64"])
def test_every_import_is_in_the_stage_or_the_system(preset):
    stage = Target(preset).stage
    files = sorted([*stage.glob("*.exe"), *stage.glob("*.dll")])
    if not files:
        pytest.skip(f"{preset} is not built")
    assert PROGRAMS <= {path.name for path in files}
    ours = {path.name.lower(): path for path in stage.glob("*.dll")}
    system = {path.name.lower(): path for path in SYSTEM_FOLDER.glob("*.dll")}
    missing = []
    for path in files:
        for library, names in imports(path).items():
            provider = ours.get(library) or system.get(library)
            if provider is None:
                missing.append(f"{path.name}: {library}")
                continue
            if machine(provider) == machine(path):
                missing += [f"{path.name}: {library}!{name}" for name in sorted(names - exports(provider))]
    assert not missing


@pytest.mark.parametrize("preset", ["win32", "win64"])
def test_each_module_exports_its_entry_points_by_their_plain_names(preset):
    stage = Target(preset).stage
    if not (stage / "zarn.exe").exists():
        pytest.skip(f"{preset} is not built")
    assert {path.name for path in stage.glob("zarn_*.dll")} == set(MODULE_EXPORTS)
    for name, entries in MODULE_EXPORTS.items():
        assert exports(stage / name) == entries, name


#: What a Windows client plays against: a Linux server with bots, which it joins as the third player.
BOTS = ("ada", "brick")
SKILL = 3
#: Frames of play before the client's screenshot, so that the view and the HUD have settled.
SETTLING_FRAMES = 30
SHOT = "in-play"
#: The graphics interface that each renderer starts.
SUBSYSTEMS = {"glx": "OpenGL", "vk": "Vulkan", "rtx": "Vulkan"}


@pytest.mark.parametrize("renderer", SUBSYSTEMS)
def test_the_windows_client_plays_against_a_linux_server_with_each_renderer(start_engine, wine, tmp_path, renderer):
    if not (wine.stage / f"zarn_{renderer}_x86.dll").exists():
        pytest.skip(f"zarn_{renderer}_x86 is not built for win64")
    server = start_engine("zarn_ded", "map atrium ffa", *(f"addbot {name} {SKILL}" for name in BOTS))
    server.expect(rf"^ClientBegin: {len(BOTS) - 1}$")
    home = tmp_path / "client"
    environment = {**ray_tracing_driver(), "MESA_SHADER_CACHE_DIR": vulkan.shader_cache()} if renderer == "rtx" else {}
    cvars = {**CLIENT_SETTINGS, "cl_renderer": renderer, "activeAction": f"wait {SETTLING_FRAMES}; screenshotJPEG {SHOT}"}
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", target=wine, home=home, cvars=cvars,
                          environment={**wine.screen.environment, **environment})

    server.expect(rf"^ClientBegin: {len(BOTS)}$")
    shot = home / "baseb3" / "screenshots" / f"{SHOT}.jpg"
    assert shows_a_world(wait_until(lambda: readable_picture(shot), "the client's screenshot in play"))
    log = (home / "baseb3" / "bconsole.log").read_text(errors="replace")
    # A module that failed to load would have been replaced by the OpenGL one, with a warning.
    assert f"Initializing {SUBSYSTEMS[renderer]} subsystem" in log, log[-3000:]
    assert "failed to load renderer" not in log and not CLIENT_FAILURE.search(log), log[-3000:]
    assert client.process.poll() is None
