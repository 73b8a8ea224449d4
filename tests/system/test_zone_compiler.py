"""The audio-zone compiler, from its command line."""

import pathlib
import re
import subprocess
import zipfile

from harness.program import Program
from harness.targets import NATIVE

SOURCE = """
zone hall { bounds -512 -512 0 512 512 384 environment hall material stone reverbGain 1.1
            portal porch { bounds 512 -128 0 512 128 192 openness 0.8 } }
zone porch { bounds 512 -128 0 768 128 192 material metal flag generated
             portal hall { bounds 512 -128 0 512 128 192 openness 0.00001 } }
"""


def azbc(target, *arguments):
    """The exit code, and all that was printed."""
    program = Program(target, "azbc", [word if isinstance(word, str) else target.path(word) for word in arguments])
    code = program.wait()
    program.close()
    return code, program.output


def test_compiles_dumps_and_audits(each_target, tmp_path):
    source, compiled = tmp_path / "level.audiozones", tmp_path / "level.azb"
    source.write_text(SOURCE)
    compiled.write_text("an older file")
    assert azbc(each_target, source) == (0, f"wrote 2 audio zones to {each_target.path(compiled)}\n")

    listing = azbc(each_target, "--dump", compiled)[1].splitlines()
    assert listing[1] == ('zone "hall" preset hall material stone bounds -512 -512 0 -> 512 512 384 priority 0 '
                          'transition 650 reverbGain 1.1 occlusion 1 directLF/HF 1/1 wetLF/HF 1/1 flags 0 portals 1')
    assert listing[4] == ('  portal target 0 "hall" bounds 512 -128 0 -> 512 128 192 openness 1e-05 blendDistance 192 '
                          'minBlend 0.02 maxBlend 0.45 curve smooth')

    code, report = azbc(each_target, "--audit", "--strict", "--samples", "1", compiled)
    checksum = (1469598103934665603 ^ (1 << 32 | 1)) * 1099511628211 % 2**64
    assert code == 0 and f"checksum={checksum}\n" in report
    assert report.endswith("overall=1.000 anomaly=0.000 grade=excellent\nwarnings none\n")


def test_failures_have_their_exit_codes_and_keep_the_old_file(tmp_path):
    source, compiled = tmp_path / "level.audiozones", tmp_path / "level.azb"
    source.write_text(SOURCE.replace("portal hall", "portal porch"))
    assert azbc(NATIVE, source)[0] == 0
    code, report = azbc(NATIVE, "--audit", "--strict", compiled)
    assert code == 1 and re.search("self=1 oneWay=1\n(.|\n)*warning: self-targeting", report)
    assert azbc(NATIVE, source, "-o", tmp_path) == (1, f"could not write {tmp_path}\n")
    with open("/dev/full", "w") as full:
        assert subprocess.run(NATIVE.command("azbc") + ["--dump", compiled], stdout=full).returncode == 1

    before = compiled.read_bytes()
    source.write_text(SOURCE + "zone cellar {\n  preset cave }")
    assert azbc(NATIVE, source) == (1, f"{source}: unknown environment preset at line 7\n")
    assert compiled.read_bytes() == before

    code, text = azbc(NATIVE, "--from-bsp", "--max-zones", "0")
    assert code == 2 and text.startswith("--max-zones must be in range 1..1024\nUsage:\n")


def test_only_an_exact_first_word_picks_a_command_and_a_usage_problem_prints_the_usage(tmp_path):
    def run(*arguments):
        done = subprocess.run(NATIVE.command("azbc") + list(arguments), cwd=tmp_path, capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    program = NATIVE.command("azbc")[-1]
    code, output, usage = run()
    assert (code, output) == (2, "")
    lines = usage.splitlines()
    assert len(lines) == 23 and lines[0] == "Usage:" and lines[-1] == "  }"
    assert [line.split(" --")[0] for line in lines[2:5]] == [f"  {program}"] * 3
    assert lines[1] == f"  {program} [-o output.azb] input.audiozones"
    for arguments in (["--dump"], ["--dump", "a.azb", "b.azb"], ["-h"]):
        assert run(*arguments) == (2, "", usage)

    for word in ("--DUMP", "--dump=a.azb"):
        code, output, message = run(word)
        assert code == 1 and word in message and "Usage:" not in message
    (tmp_path / "--dump").write_text(SOURCE)
    assert run("-o", "out.azb", "--dump") == (0, "wrote 2 audio zones to out.azb\n", "")


def test_generates_the_same_zones_on_every_target(wine, tmp_path):
    with zipfile.ZipFile(NATIVE.stage / "baseb3/pak00.pk3") as pak:
        level = pathlib.Path(pak.extract("maps/atrium.bsp", tmp_path))
    (tmp_path / "fixes.audiozones").write_text(SOURCE)
    outputs = {target.preset: tmp_path / f"{target.preset}.azb" for target in (NATIVE, wine)}
    for target in NATIVE, wine:
        code, report = azbc(target, "--from-bsp", "--merge", tmp_path / "fixes.audiozones", "-o", outputs[target.preset], level)
        assert code == 0, report

    assert len({output.read_bytes() for output in outputs.values()}) == 1
    listing = azbc(NATIVE, "--dump", outputs["win64"])[1]
    assert "preset underwater" in listing and 'zone "porch"' in listing
