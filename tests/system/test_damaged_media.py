"""A pak that a server might have handed out, whose pictures, sounds, shader script, font and member names are
damaged in the ways that files made by real tools get damaged: the client plays a map with it, says what is wrong
with each file, and neither the map nor the program ends."""

import random
import subprocess
import zipfile
import zlib

import pytest

from harness.targets import NATIVE, OPTIMISED
from test_image_files import ffmpeg, ffmpeg_picture, png_chunks, png_file

#: A small window, since the software renderer under the sanitizers draws a few frames a second.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "logfile": 2,
          "s_driver": "null", "developer": 1, "activeAction": "team free; echo joined"}
#: OpenAL Soft's silent output, so that the sounds are really loaded.
SILENT_SOUND = {"ALSOFT_DRIVERS": "null"}
#: Frames to draw once the player is in, with the damaged pictures in view.
PLAY_FRAMES = 60
#: The font that the menus and the HUD measure text with, and a font with kerning to put in its place.
RETAIL_FONT = "fonts/handelgothic.ttf"
DAMAGED_FONT_SOURCE = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"
DAMAGED_FONT_BYTES = 64
#: A floor and a wall of the map, and a picture that the menus register.
FLOOR, WALL, MENU_PICTURE = "textures/flagstone", "textures/basalt", "gfx/2d/crosshair1"
#: Another, whose JPEG is missing, so that the loaders after it are tried too: a cut JPEG is drawn.
OTHER_MENU_PICTURE = "gfx/2d/crosshair2"


def pictures(folder):
    """Broken pictures under the names that the renderer tries in turn for one stem, and what it says of each."""
    chance = random.Random(7)
    ffmpeg_picture(folder / "rgb.tga", "bgr24", (64, 64))
    ffmpeg_picture(folder / "pal.tga", "pal8", (64, 64))
    ffmpeg_picture(folder / "rgb.png", "rgb24", (64, 64))
    ffmpeg_picture(folder / "rgb.jpg", "yuvj420p", (64, 64))
    ffmpeg_picture(folder / "pal.pcx", "pal8", (64, 64))
    ffmpeg_picture(folder / "pal.bmp", "pal8", (64, 64))
    tga = (folder / "rgb.tga").read_bytes()
    png = png_chunks((folder / "rgb.png").read_bytes())
    broken_stream = bytearray(b"".join(body for kind, body in png if kind == b"IDAT"))
    broken_stream[4:12] = bytes(chance.randrange(256) for _ in range(8))
    jpeg = (folder / "rgb.jpg").read_bytes()
    bmp = bytearray((folder / "pal.bmp").read_bytes())
    bmp[30] = 1  # Run-length coded.
    pcx = (folder / "pal.pcx").read_bytes()
    return {
        f"{FLOOR}.tga": (tga[:len(tga) // 2], "LoadTGA: file truncated"),
        f"{WALL}.tga": ((folder / "pal.tga").read_bytes(), "LoadTGA: Only type 2"),
        f"{MENU_PICTURE}.tga": (tga[:17], "LoadTGA: header too short"),
        f"{MENU_PICTURE}.png": (png_file([chunk for chunk in png if chunk[0] != b"IDAT"][:-1] +
                                          [(b"IDAT", bytes(broken_stream)), png[-1]], damage_crc_of=b"IHDR"),
                                "CRC mismatch in its IHDR chunk"),
        f"{MENU_PICTURE}.jpg": (jpeg[:len(jpeg) // 2], "is damaged or cut short"),
        f"{OTHER_MENU_PICTURE}.tga": (tga[:40], "LoadTGA: file truncated"),
        f"{OTHER_MENU_PICTURE}.pcx": (pcx[:-100], "PCX missing palette"),
        f"{OTHER_MENU_PICTURE}.bmp": (bytes(bmp), "LoadBMP: only uncompressed BMP files supported"),
    }


def sounds(folder):
    """A cut WAV, and a sound that only an Ogg file of another codec holds."""
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", folder / "tone.wav", "synth", "0.3", "sine",
                    "440"], check=True)
    ffmpeg("-i", folder / "tone.wav", "-c:a", "libopus", folder / "tone.opus.ogg")
    wav = (folder / "tone.wav").read_bytes()
    return {
        "sound/feedback/hit.wav": (wav[:len(wav) // 3], "its data chunk claims"),
        "sound/feedback/hit0.wav": (b"RIFF junk", "Incorrect/unsupported format"),
        "sound/feedback/hit0.ogg": ((folder / "tone.opus.ogg").read_bytes(), "it holds Opus"),
    }


def damaged_font():
    chance = random.Random(11)
    font = bytearray(open(DAMAGED_FONT_SOURCE, "rb").read())
    for _ in range(DAMAGED_FONT_BYTES):
        font[chance.randrange(len(font))] = chance.randrange(256)
    return bytes(font)


def damaged_member(archive_path, name, text):
    """Stores a member whose bytes no longer match its checksum."""
    with zipfile.ZipFile(archive_path, "a", zipfile.ZIP_STORED) as archive:
        archive.writestr(name, text)
    data = bytearray(archive_path.read_bytes())
    at = data.index(text.encode())
    data[at] ^= 0x20
    archive_path.write_bytes(bytes(data))


def write_damaged_pak(folder, files):
    path = folder / "zzz_download.pk3"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, (contents, _) in files.items():
            archive.writestr(name, contents)
        archive.writestr(RETAIL_FONT, damaged_font())
        archive.writestr("../escaped.cfg", "quit")
    damaged_member(path, "scripts/zzz_damaged.shader", "textures/zzz\n{\n{ map textures/zzz.tga }\n}\n")
    return path


@pytest.mark.parametrize("target", [NATIVE, OPTIMISED], ids=["sanitizers", "optimised"])
def test_a_map_plays_on_with_damaged_media_and_names_each_file(start_engine, display, tmp_path, target):
    if not target.stage.exists():
        pytest.skip(f"{target.preset} is not built")
    work = tmp_path / "work"
    work.mkdir()
    files = {**pictures(work), **sounds(work)}
    home = tmp_path / "home"
    (home / "baseb3").mkdir(parents=True)
    write_damaged_pak(home / "baseb3", files)
    subprocess.run(["zip", "-q", "-fz", home / "baseb3" / "zzz_zip64.pk3", work / "tone.wav"], check=True)

    client = start_engine("zarn", "devmap atrium ffa", target=target, home=home, cvars=CLIENT,
                          environment={**display.environment, **SILENT_SOUND})
    client.expect("^joined", timeout=600)
    client.run(f"wait {PLAY_FRAMES}; play sound/feedback/hit.wav; play sound/feedback/hit0.wav", timeout=300)
    client.run("echo still playing", timeout=300)
    assert client.process.poll() is None, "the program ended"
    log = (client.files / "bconsole.log").read_text(errors="replace")

    for name, (_, message) in files.items():
        lines = [line for line in log.splitlines() if message in line]
        stem = name.rsplit(".", 1)[0]
        assert lines, f"nothing said of {name}: {message}; of its stem: {[l for l in log.splitlines() if stem in l]}"
    assert "Couldn't load scripts/zzz_damaged.shader, skipping it" in log
    assert "the member ../escaped.cfg is not used" in log
    assert "zzz_zip64.pk3: it is a zip64 archive, which is not read" in log
    assert "Server crashed" not in log and "Server fatal crashed" not in log


def cinematics(folder):
    """ffmpeg's RoQ cut short, and with bytes spoilt."""
    chance = random.Random(13)
    ffmpeg("-f", "lavfi", "-i", "testsrc=size=64x48:rate=30", "-f", "lavfi", "-i",
           "sine=frequency=440:sample_rate=22050", "-t", "1", "-c:v", "roqvideo", "-c:a", "roq_dpcm", "-ac", "1",
           "-f", "roq", folder / "whole.roq")
    whole = bytearray((folder / "whole.roq").read_bytes())
    spoilt = bytearray(whole)
    for _ in range(64):
        spoilt[chance.randrange(len(spoilt))] = chance.randrange(256)
    return {"video/zzz_cut.roq": bytes(whole[:len(whole) // 2]), "video/zzz_spoilt.roq": bytes(spoilt)}


@pytest.mark.parametrize("target", [NATIVE, OPTIMISED], ids=["sanitizers", "optimised"])
def test_damaged_music_and_cinematics_play_out_or_are_named(start_engine, display, tmp_path, target):
    if not target.stage.exists():
        pytest.skip(f"{target.preset} is not built")
    work = tmp_path / "work"
    work.mkdir()
    files = {**cinematics(work), **{f"music/{name.rsplit('/', 1)[1]}": contents
                                    for name, (contents, _) in sounds(work).items()}}
    home = tmp_path / "home"
    (home / "baseb3").mkdir(parents=True)
    with zipfile.ZipFile(home / "baseb3" / "zzz_download.pk3", "w", zipfile.ZIP_DEFLATED) as archive:
        for name, contents in files.items():
            archive.writestr(name, contents)

    client = start_engine("zarn", target=target, home=home, cvars=CLIENT,
                          environment={**display.environment, **SILENT_SOUND})
    output = client.run("music music/hit0.ogg; music music/hit.wav", timeout=300)
    assert "music/hit0.ogg: it holds Opus, and only Vorbis is read" in output
    assert "music/hit.wav: its data chunk claims" in output
    for name in ["zzz_cut.roq", "zzz_spoilt.roq"]:
        client.send(f"cinematic {name}")
        client.expect("finished cinematic", timeout=300)
    client.run("echo still playing", timeout=300)
    assert client.process.poll() is None, "the program ended"
