"""Web packs for tests: the menu files that a test's own page is made of, packed as the client reads them."""

import struct

VERSION = 5
UTF8 = 1
MANIFEST_ID = 0


def _manifest(paths):
    """The launcher manifest, resource 0: each record carries the identifier of the name before it."""
    out = bytearray(struct.pack("<II", 0, 0))
    carried = MANIFEST_ID
    for number, path in enumerate(paths, start=1):
        name = path.encode("ascii")
        out += struct.pack("<III", 0, carried, len(name))
        out += b"".join(struct.pack("<H", byte) for byte in name)
        out += bytes(-len(out) % 4)
        carried = number
    return bytes(out + struct.pack("<II", 0, carried))


def write_web_pack(path, files):
    """Writes a version-5 pack of {path: text or bytes}; the files take identifiers from 1 in path order."""
    paths = sorted(files)
    resources = [_manifest(paths)] + [files[p].encode() if isinstance(files[p], str) else files[p] for p in paths]
    header = struct.pack("<IB3xHH", VERSION, UTF8, len(resources), 0)
    offset = len(header) + (len(resources) + 1) * 6
    table = bytearray()
    for number, data in enumerate(resources):
        table += struct.pack("<HI", number, offset)
        offset += len(data)
    table += struct.pack("<HI", 0, offset)
    path.write_bytes(header + bytes(table) + b"".join(resources))


#: What the web runtime is made of, in the runtime's folder beside a build's stage.
RUNTIME_FILES = ("awesomium.so", "awesomium_process")


def runtime_folder(target):
    return target.stage.parent / "web_runtime"


#: The sample menus and their overlay, beside the programs of a stage.
SAMPLE_PACKS = ("web.pak", "zarn-web.pak")


def _program_folder(folder, target, runtime):
    folder.mkdir(parents=True)
    (folder / "baseb3").symlink_to(target.stage / "baseb3")
    if runtime:
        for name in RUNTIME_FILES:
            (folder / name).symlink_to(runtime_folder(target) / name)
    return folder


def web_program_folder(folder, target, files, runtime=True):
    """A program folder of its own for the client, given as fs_basepath: the stage's game data, a web pack of
    {path: text or bytes} and, unless told otherwise, the web runtime."""
    write_web_pack(_program_folder(folder, target, runtime) / "web.pak", files)
    return folder


def sample_menus_folder(folder, target):
    """The same with the stage's own sample menus."""
    _program_folder(folder, target, True)
    for name in SAMPLE_PACKS:
        (folder / name).symlink_to(target.stage / name)
    return folder
