"""The renderer's image codecs, against files that other code wrote."""

import io
import random
import struct
import subprocess
import zlib

import pytest
from PIL import Image, ImageChops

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

#: Pillow's mode and its options for saving a JPEG file. Its writer offers no restart intervals.
JPEG_WRITTEN = [
    *[("RGB", {"quality": quality, "subsampling": subsampling, "progressive": progressive})
      for quality in [5, 95] for subsampling in ["4:4:4", "4:2:2", "4:2:0"] for progressive in [False, True]],
    ("RGB", {"quality": 100}),
    ("RGB", {"quality": "web_low"}),
    ("RGB", {"qtables": [[1] * 64, [255] * 64]}),
    ("RGB", {"optimize": True}),
    ("RGB", {"optimize": True, "progressive": True, "subsampling": "4:2:0"}),
    ("RGB", {"smooth": 60}),
    *[(mode, {}) for mode in ["1", "L", "RGBX", "YCbCr"]],
    ("L", {"progressive": True, "optimize": True}),
]

#: Two decoders may round the inverse transform and the colour conversion apart by this much in a channel.
JPEG_TOLERANCE = 1

REFUSED = [
    ("tga", "P", {}, "Only type 2"),
    ("tga", "L", {"rle": True}, "Only type 2"),
    ("tga", "LA", {}, "illegal pixel_size '16'"),
    ("bmp", "1", {}, "illegal pixel_size '1'"),
    ("pcx", "1", {}, "Bad or unsupported pcx file"),
    ("pcx", "RGB", {}, "Bad or unsupported pcx file"),
    ("jpg", "CMYK", {}, "Error: Unsupported color conversion request, loading file picture.jpg"),
    ("jpg", "RGB", {"streamtype": 2}, "Error: Quantization table 0x00 was not defined, loading file picture.jpg"),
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


def probe(path):
    """The probe's exit code and all it printed: the size and any warnings, or else why the file did not load."""
    program = Program(NATIVE, "image_probe", [str(path), str(path.with_name("pixels"))])
    code = program.wait()
    program.close()
    return code, program.output


def load(path):
    """The picture as the renderer reads it, or else its message."""
    code, output = probe(path)
    if code != 0:
        return output
    size = tuple(map(int, output.splitlines()[0].split()))
    return Image.frombytes("RGBA", size, path.with_name("pixels").read_bytes())


def largest_difference(first, second):
    assert first.size == second.size
    return max(high for _, high in ImageChops.difference(first, second).getextrema())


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


@pytest.mark.parametrize("mode, options", JPEG_WRITTEN)
def test_pillows_jpeg_files_load_to_the_pixels_pillow_reads(tmp_path, mode, options):
    path = tmp_path / "picture.jpg"
    for size in SIZES:
        picture(mode, size).save(path, **options)
        loaded = load(path)
        assert isinstance(loaded, Image.Image), loaded
        assert largest_difference(loaded, Image.open(path).convert("RGBA")) <= JPEG_TOLERANCE, size


def test_jpeg_metadata_changes_no_pixel(tmp_path):
    """Orientation is not applied, and an ICC profile too long for one marker is split over several."""
    chance = random.Random(3)
    exif = Image.Exif()
    exif[0x0112] = 6
    exif[0x010E] = "rotated"
    original = picture("RGB", SIZES[-1])
    original.save(tmp_path / "plain.jpg")
    original.save(tmp_path / "picture.jpg", exif=exif, icc_profile=chance.randbytes(70000), comment="made here",
                  dpi=(300, 300))
    assert load(tmp_path / "picture.jpg").tobytes() == Image.open(tmp_path / "plain.jpg").convert("RGBA").tobytes()


def damaged_jpegs():
    """Damaged copies of a baseline and a progressive file, each with a text that a warning or a refusal holds."""
    chance = random.Random(4)
    damaged = [("garbage", chance.randbytes(3000), "Not a JPEG file"),
               ("a start marker and garbage", b"\xff\xd8" + chance.randbytes(3000), ", loading file picture.jpg")]
    for progressive in [False, True]:
        stream = io.BytesIO()
        picture("RGB", SIZES[-1]).save(stream, "JPEG", progressive=progressive, quality=90)
        data = stream.getvalue()
        for cut in [1, 20, 600, len(data) // 2, len(data) - 2]:
            damaged.append((f"cut to {cut} bytes", data[:cut], "Premature end of JPEG file"))
        for attempt in range(4):
            spoilt = bytearray(data)
            for _ in range(20):
                spoilt[chance.randrange(len(spoilt))] = chance.randrange(256)
            damaged.append((f"spoilt {attempt}", bytes(spoilt), ""))
    return damaged


def test_a_damaged_jpeg_gives_a_warning_and_no_crash(tmp_path):
    path = tmp_path / "picture.jpg"
    for what, data, message in damaged_jpegs():
        path.write_bytes(data)
        code, output = probe(path)
        assert code in (0, 1) and "Sanitizer" not in output and "runtime error" not in output, (what, output)
        lines = output.splitlines()
        if code == 0:
            assert lines[0] == "190 130" and len(lines) > 1, (what, output)
        else:
            assert output.endswith(", loading file picture.jpg\n"), (what, output)
        assert message in output, what


def test_an_empty_jpeg_loads_nothing_and_says_nothing(tmp_path):
    (tmp_path / "picture.jpg").write_bytes(b"")
    assert probe(tmp_path / "picture.jpg") == (1, "")


def test_a_jpeg_too_large_to_hold_is_refused_before_decoding(tmp_path):
    stream = io.BytesIO()
    Image.new("RGB", (8, 8)).save(stream, "JPEG")
    data = stream.getvalue()
    dimensions = data.index(b"\xff\xc0") + 5
    (tmp_path / "picture.jpg").write_bytes(data[:dimensions] + struct.pack(">HH", 65500, 65500) + data[dimensions + 4:])
    assert "LoadJPG: picture.jpg has an invalid image format: 65500x65500" in load(tmp_path / "picture.jpg")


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


#: Extension and ffmpeg's pixel format, for each kind of file that ffmpeg writes and the renderer reads.
FFMPEG_WRITTEN = [
    *[("png", fmt) for fmt in ["rgb24", "rgba", "gray", "pal8", "rgb48be", "rgba64be", "gray16be", "ya8", "monob"]],
    *[("tga", fmt) for fmt in ["bgr24", "bgra", "gray -rle 0"]],
    *[("bmp", fmt) for fmt in ["bgr24", "bgra", "pal8", "rgb555le"]],
    ("pcx", "pal8"),
    ("jpg", "yuvj420p"),
    ("jpg", "yuvj444p"),
    ("jpg", "gray"),
]
#: ffmpeg writes TGA files top-down, which the renderer draws as bottom-up, and says so.
TOP_DOWN_WARNING = "TGA file header declares top-down image, ignoring"
#: How far the renderer's reading may lie from ffmpeg's. Of a 16-bit sample it takes the high byte, where ffmpeg
#: rounds; of a 5-bit one it leaves the low bits empty, where ffmpeg repeats the high ones.
FFMPEG_TOLERANCE = {"rgb48be": 1, "rgba64be": 1, "gray16be": 1, "rgb555le": 7}


def ffmpeg(*arguments):
    subprocess.run(["ffmpeg", "-v", "error", "-y", *map(str, arguments)], check=True)


def ffmpeg_picture(path, pixel_format, size=(190, 130)):
    """A test card with a gradient and noise, for the coders to have both flat areas and detail to work on. The pixel
    format may be followed by the encoder's options."""
    ffmpeg("-f", "lavfi", "-i", f"testsrc2=size={size[0]}x{size[1]}:rate=1", "-frames:v", "1", "-pix_fmt",
           *pixel_format.split(), path)


def ffmpeg_decode(path):
    """The picture as ffmpeg itself reads it."""
    raw = path.with_name("ffmpeg.rgba")
    ffmpeg("-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", raw)
    return Image.frombytes("RGBA", Image.open(path).size, raw.read_bytes())


@pytest.mark.parametrize("extension, pixel_format", FFMPEG_WRITTEN)
def test_ffmpegs_files_load_to_the_pixels_ffmpeg_reads(tmp_path, extension, pixel_format):
    path = tmp_path / f"picture.{extension}"
    ffmpeg_picture(path, pixel_format)
    code, output = probe(path)
    assert code == 0, output
    loaded = load(path)
    if extension == "jpg":
        # ffmpeg scales the colour planes of its own decoding up in another way; the JPEG library is the reference.
        assert largest_difference(loaded, Image.open(path).convert("RGBA")) <= JPEG_TOLERANCE
        return
    expected = ffmpeg_decode(path)
    if extension == "tga":
        assert TOP_DOWN_WARNING in output
        expected = expected.transpose(Image.FLIP_TOP_BOTTOM)
    assert largest_difference(loaded, expected) <= FFMPEG_TOLERANCE.get(pixel_format, 0)


def damaged_copies(data, chance):
    """Cut at several points, and spoilt in a few or many bytes."""
    for cut in sorted({1, 10, 17, 18, 40, len(data) // 3, len(data) // 2, len(data) - 1}):
        yield f"cut to {cut} bytes", data[:cut]
    for attempt in range(12):
        spoilt = bytearray(data)
        for _ in range(chance.choice([1, 4, 64])):
            spoilt[chance.randrange(len(spoilt))] = chance.randrange(256)
        yield f"spoilt {attempt}", bytes(spoilt)


@pytest.mark.parametrize("extension, pixel_format", FFMPEG_WRITTEN)
def test_a_damaged_file_from_ffmpeg_loads_or_is_refused_by_name(tmp_path, extension, pixel_format):
    """No reader raises an error or faults: what it cannot read it warns of, naming the file. The JPEG library's own
    messages are errors of the codec, not of the game."""
    chance = random.Random(5)
    source = tmp_path / f"source.{extension}"
    ffmpeg_picture(source, pixel_format, (61, 37))
    path = tmp_path / f"picture.{extension}"
    for what, data in damaged_copies(source.read_bytes(), chance):
        path.write_bytes(data)
        code, output = probe(path)
        assert code in (0, 1) and "Sanitizer" not in output and "runtime error" not in output, (what, output)
        if code == 1:
            assert ("WARNING: " in output or "Error: " in output) and path.name in output, (what, output)


def png_chunks(data):
    """The chunks of a PNG file: type and data."""
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_file(chunks, damage_crc_of=None):
    out = b"\x89PNG\r\n\x1a\n"
    for kind, body in chunks:
        crc = zlib.crc32(kind + body) ^ (1 if kind == damage_crc_of else 0)
        out += struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
    return out


def test_damage_inside_an_ffmpeg_png_is_named(tmp_path):
    source = tmp_path / "source.png"
    ffmpeg_picture(source, "rgb24", (61, 37))
    chunks = png_chunks(source.read_bytes())
    rows = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    others = [(kind, body) for kind, body in chunks if kind != b"IDAT"]
    path = tmp_path / "picture.png"

    def with_data(stream, damage_crc_of=None):
        path.write_bytes(png_file(others[:-1] + [(b"IDAT", stream)] + others[-1:], damage_crc_of))
        return probe(path)

    code, output = with_data(zlib.compress(rows), damage_crc_of=b"IDAT")
    assert code == 0 and "picture.png: CRC mismatch in its IDAT chunk" in output
    # Rows changed inside stored blocks keep the stream valid; only the checksum of the rows tells.
    stored = bytearray(zlib.compress(rows, 0))
    stored[len(stored) // 2] ^= 0x40
    code, output = with_data(bytes(stored))
    assert code == 0 and "picture.png: its image data do not match their checksum" in output
    broken = bytearray(zlib.compress(rows, 9))
    broken[3:9] = b"\xff" * 6
    code, output = with_data(bytes(broken))
    assert code == 1 and "picture.png: its compressed image data" in output, output
    code, output = with_data(zlib.compress(rows)[:-30])
    assert code == 1 and "picture.png: its compressed image data end early" in output, output


def test_a_cut_jpeg_from_ffmpeg_is_drawn_and_named(tmp_path):
    source = tmp_path / "source.jpg"
    ffmpeg_picture(source, "yuvj420p")
    path = tmp_path / "picture.jpg"
    path.write_bytes(source.read_bytes()[:2 * len(source.read_bytes()) // 3])
    code, output = probe(path)
    assert code == 0 and "LoadJPG: picture.jpg is damaged or cut short" in output, output


@pytest.mark.parametrize("extension, pixel_format", [("png", "rgb24"), ("tga", "bgr24"), ("bmp", "bgr24"),
                                                     ("jpg", "yuvj420p")])
def test_a_picture_too_large_to_hold_is_refused_alike_in_every_format(tmp_path, extension, pixel_format):
    """The same size is too large for every reader, and none of them ends the game for it."""
    side = 8193
    source = tmp_path / f"source.{extension}"
    ffmpeg_picture(source, pixel_format, (16, 16))
    data = bytearray(source.read_bytes())
    if extension == "png":
        chunks = png_chunks(bytes(data))
        chunks[0] = (b"IHDR", struct.pack(">II", side, side) + chunks[0][1][8:])
        data = png_file(chunks)
    elif extension == "tga":
        data[12:16] = struct.pack("<HH", side, side)
    elif extension == "bmp":
        data[18:26] = struct.pack("<ii", side, side)
    else:
        at = next(data.index(marker) for marker in (b"\xff\xc0", b"\xff\xc2") if marker in data) + 5
        data[at:at + 4] = struct.pack(">HH", side, side)
    path = tmp_path / f"picture.{extension}"
    path.write_bytes(bytes(data))
    code, output = probe(path)
    assert code == 1 and "WARNING: " in output and "picture." in output, output
