"""The renderer's image codecs, against files that other code wrote."""

import random
import struct
import zlib

import pytest
from PIL import Image

from harness.program import Program
from harness.targets import NATIVE

SIZES = [(1, 1), (13, 7), (190, 130)]

#: Extension, Pillow's mode, and its options for saving.
LOADED = [
    *[("png", mode, {}) for mode in ["1", "L", "LA", "P", "RGB", "RGBA", "I;16"]],
    *[("png", "P", {"bits": bits}) for bits in [1, 2, 4]],
    *[("png", "RGBA", {"compress_level": level}) for level in [0, 1, 9]],
    ("png", "RGB", {"compress_type": zlib.Z_FIXED}),
    ("png", "RGB", {"optimize": True}),
    ("png", "P", {"transparency": bytes([0, 100, 200])}),
    ("png", "L", {"transparency": 0}),
    ("png", "RGB", {"transparency": (0, 0, 0)}),
    *[("tga", mode, {}) for mode in ["L", "RGB", "RGBA"]],
    *[("tga", mode, {"rle": True, "id_section": b"comment"}) for mode in ["RGB", "RGBA"]],
    *[("bmp", mode, {}) for mode in ["L", "P", "RGB", "RGBA"]],
    *[("pcx", mode, {}) for mode in ["L", "P"]],
]

REFUSED = [
    ("tga", "P", {}, "Only type 2"),
    ("tga", "L", {"rle": True}, "Only type 2"),
    ("tga", "LA", {}, "illegal pixel_size '16'"),
    ("bmp", "1", {}, "illegal pixel_size '1'"),
    ("pcx", "1", {}, "Bad or unsupported pcx file"),
    ("pcx", "RGB", {}, "Bad or unsupported pcx file"),
]


def picture(mode, size, bits=8):
    """Runs and noise, for the coders to have both to work on."""
    chance = random.Random(1)
    count = size[0] * size[1] * 4
    data = b""
    while len(data) < count:
        data += bytes([chance.choice([0, 200])]) * chance.randrange(400) + chance.randbytes(chance.randrange(90))
    if mode == "P":
        image = Image.frombytes("P", size, bytes(index % 2**bits for index in data))
        image.putpalette(chance.randbytes(3 * 2**bits))
        return image
    return Image.frombytes(mode, size, data)


def load(path):
    """The picture as the renderer reads it, or else its message."""
    out = path.with_name("pixels")
    program = Program(NATIVE, "image_probe", [str(path), str(out)])
    code = program.wait()
    program.close()
    if code != 0:
        return program.output
    return Image.frombytes("RGBA", tuple(map(int, program.output.split())), out.read_bytes())


@pytest.mark.parametrize("extension, mode, options", LOADED)
def test_pillows_files_load_to_the_same_pixels(tmp_path, extension, mode, options):
    path = tmp_path / f"picture.{extension}"
    for size in SIZES:
        original = picture(mode, size, options.get("bits", 8))
        original.save(path, **options)
        if mode == "I;16":
            expected = Image.frombytes("L", size, original.tobytes()[1::2])
        else:
            expected = Image.open(path) if "transparency" in options else original
        assert load(path).tobytes() == expected.convert("RGBA").tobytes(), size


@pytest.mark.parametrize("extension, mode, options, message", REFUSED)
def test_other_variants_are_refused(tmp_path, extension, mode, options, message):
    path = tmp_path / f"picture.{extension}"
    picture(mode, (13, 7)).save(path, **options)
    assert message in load(path)


def test_a_top_down_tga_stays_upside_down(tmp_path):
    original = picture("RGBA", SIZES[-1])
    original.save(tmp_path / "picture.tga", orientation=1)
    assert load(tmp_path / "picture.tga").tobytes() == original.transpose(Image.FLIP_TOP_BOTTOM).tobytes()


@pytest.mark.parametrize("size", [(1, 1), (3, 2), (21, 18)])
@pytest.mark.parametrize("depth, color_type, channels", [(2, 0, 1), (8, 2, 3), (16, 2, 3), (16, 6, 4)])
def test_interlaced_png_with_every_filter(tmp_path, size, depth, color_type, channels):
    """Pillow reads these but does not write them. Any bytes are valid rows."""
    chance = random.Random(2)
    rows = b""
    for left, top, across, down in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                                    (0, 1, 1, 2)]:
        length = (len(range(left, size[0], across)) * channels * depth + 7) // 8
        for _ in range(top, size[1] if length else 0, down):
            rows += bytes([chance.randrange(5)]) + chance.randbytes(length)
    stream = zlib.compress(rows)
    chunks = [b"IHDR" + struct.pack(">II5B", *size, depth, color_type, 0, 0, 1), b"IDAT" + stream[:5],
              b"IDAT" + stream[5:], b"IEND"]
    path = tmp_path / "picture.png"
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + b"".join(
        struct.pack(">I", len(chunk) - 4) + chunk + struct.pack(">I", zlib.crc32(chunk)) for chunk in chunks))
    assert load(path).tobytes() == Image.open(path).convert("RGBA").tobytes()


def test_pillow_reads_a_png_screenshot(tmp_path):
    original = picture("RGB", SIZES[-1])
    original.save(tmp_path / "picture.bmp")
    load(tmp_path / "picture.bmp")
    Image.open(tmp_path / "pixels.png").verify()
    assert Image.open(tmp_path / "pixels.png").tobytes() == original.tobytes()
