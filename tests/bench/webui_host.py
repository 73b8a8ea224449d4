"""Profiles the client while the HTML menu animates over it, and finds the main thread's time in the WebUI host.

The host's time is what the main thread spends below the host's pump and its compositor: the runtime's update, the
scripts and the page's requests, the copy of the page's pixels, and the renderer's upload of them as the menu's
image. Time that the thread waits blocked there counts too: for the browser's answers, or for the driver. The
client's frames over the profiled stretch are counted from the lines that com_speeds prints for each frame.

perf samples only while those frames are counted, so that the host's time and the frames cover one stretch: perf
takes a second or more to start and to stop, and frames counted over that time would make each frame look cheaper. The
counting lines go to the standard output alone: in the console they would also reach the page, which shows the
console's text, and the host would send the page a script in every frame that a player's menu never sends.
"""

import contextlib
import dataclasses
import os
import pathlib
import re
import signal
import subprocess
import time

import driver_share
from driver_share import PERF_RECORD, ThreadTime, Unmeasurable
from harness.display import Display
from harness.ports import free_port
from harness.program import Engine
from harness.targets import OPTIMISED
from harness.web_pack import RUNTIME_FILES, runtime_folder, web_program_folder

CHROMIUM = pathlib.Path("/usr/lib/chromium/chromium")
WINDOW = 1280, 720
CVARS = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": WINDOW[0], "r_customHeight": WINDOW[1], "s_driver": "null"}
#: A square that turns for ever over a clear page, which tells the console once the bridge has reached it.
PAGE = """<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;background:transparent}
#spinner{width:400px;height:400px;background:rgba(200,40,40,0.5);animation:spin 1s linear infinite}
@keyframes spin{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}
</style></head><body><div id="spinner"></div><script>
window.EnginePublish = function (name) {
  if (name === 'web.object.ready') window.bz_instance.SendGameCommand('echo page animating');
};
</script></body></html>"""
PAGE_READY = r"^page animating$"
#: The browser and the client take a while to start; the page then draws for this long before the profile begins.
START_SECONDS = 120
SETTLE_SECONDS = 2
PROFILE_SECONDS = 10
PERF_STOP_SECONDS = 60
#: perf starts with its events off, and is told on a pipe when to sample; it answers each word on another pipe.
PERF_PAUSED = ["--delay=-1"]
PERF_CONTROL = "--control=fd:{commands},{answers}"
PERF_ENABLE, PERF_DISABLE = b"enable\n", b"disable\n"
PERF_ANSWER_BYTES = 16
#: The functions whose stacks are the host's, and, below them, the renderer's upload of the page's image.
HOST_ENTRIES = frozenset({"CL_WebHost_Frame", "CL_WebHost_CompositeSurface"})
UPLOAD = frozenset({"RE_UploadWebUIImage"})
#: What com_speeds prints once a frame.
FRAME_LINE = re.compile(r"^all: *\d+ events:", re.M)
MARK_BEGIN, MARK_END = "webui-bench-begin", "webui-bench-end"
SECONDS_TO_MS = 1000


@dataclasses.dataclass(frozen=True)
class HostCost:
    """The main thread over the profiled stretch."""

    frames: int
    host: ThreadTime
    upload: ThreadTime

    def per_frame_ms(self, time_):
        return time_.claimed_seconds * SECONDS_TO_MS / self.frames

    @property
    def host_ms(self):
        return self.per_frame_ms(self.host)

    @property
    def upload_ms(self):
        return self.per_frame_ms(self.upload)

    @property
    def waiting_ms(self):
        return self.host.claimed_blocked_seconds * SECONDS_TO_MS / self.frames

    @property
    def frames_per_second(self):
        return self.frames / self.host.seconds


def refusal():
    """Why the host cannot be measured here, or None."""
    if not CHROMIUM.exists() or not all((runtime_folder(OPTIMISED) / name).exists() for name in RUNTIME_FILES):
        return "the browser or the web runtime is not installed"
    return driver_share.perf_refusal()


def tell_perf(commands, answers, word):
    """Sends perf a control word and waits for its answer."""
    os.write(commands, word)
    os.read(answers, PERF_ANSWER_BYTES)


@contextlib.contextmanager
def main_thread_profiled(pid, profile):
    """perf follows the thread inside the block, and only there."""
    commands_in, commands = os.pipe()
    answers, answers_out = os.pipe()
    try:
        try:
            perf = subprocess.Popen(
                [*PERF_RECORD, *PERF_PAUSED, PERF_CONTROL.format(commands=commands_in, answers=answers_out),
                 "--tid", str(pid), "--output", str(profile)],
                pass_fds=(commands_in, answers_out), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(commands_in)
            os.close(answers_out)
        with perf:
            try:
                tell_perf(commands, answers, PERF_ENABLE)
                yield
                tell_perf(commands, answers, PERF_DISABLE)
            finally:
                perf.send_signal(signal.SIGINT)
                perf.wait(PERF_STOP_SECONDS)
    finally:
        os.close(commands)
        os.close(answers)


def counted_frames(client):
    """Lets the page draw for the profiled stretch while com_speeds marks each frame on the standard output, and
    returns how many frames that took."""
    client.run(f"cl_noprint 1; com_speeds 1; echo {MARK_BEGIN}")
    time.sleep(PROFILE_SECONDS)
    client.run(f"echo {MARK_END}; com_speeds 0; cl_noprint 0")
    return frames_between_marks(client.output)


def frames_between_marks(output):
    begin = output.index(MARK_BEGIN)
    return len(FRAME_LINE.findall(output, begin, output.index(MARK_END, begin)))


def measure(home, renderer="glx", environment=None):
    """Runs the client with the animated page over its main menu, drawn by one renderer module, and profiles it.
    Raises Unmeasurable when this machine cannot."""
    if reason := refusal():
        raise Unmeasurable(reason)
    base = web_program_folder(home / "program", OPTIMISED, {"index.html": PAGE})
    profile = home / "webui.perf"
    with contextlib.closing(Display(*WINDOW)) as screen, \
            contextlib.closing(Engine(OPTIMISED, "zarn", home, free_port(), [],
                                      {**CVARS, "cl_renderer": renderer, "fs_basepath": str(base)},
                                      {**screen.environment, **(environment or {})})) as client:
        client.expect(PAGE_READY, START_SECONDS)
        time.sleep(SETTLE_SECONDS)
        with main_thread_profiled(client.process.pid, profile):
            frames = counted_frames(client)
    try:
        records = [record for record in driver_share.read_profile(profile) if record.tid == record.pid]
    finally:
        profile.unlink(missing_ok=True)
    if not records or frames == 0:
        raise Unmeasurable("the profile holds no frames of the client")
    return HostCost(frames, driver_share.thread_time(records, lambda record: bool(record.symbols & HOST_ENTRIES)),
                    driver_share.thread_time(records, lambda record: bool(record.symbols & UPLOAD)))
