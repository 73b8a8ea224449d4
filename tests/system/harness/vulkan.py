"""What the Vulkan modules run with in the tests: the software driver, under the validation layer."""

import pathlib
import re

from harness.targets import ROOT, SANITIZER_OPTIONS

#: The software driver's description for the loader.
SOFTWARE_DRIVER = pathlib.Path("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json")
VALIDATION_LAYER = "VK_LAYER_KHRONOS_validation"
#: Every report of the layer at warning level or above goes to standard output, with synchronization checks on.
LAYER_SETTINGS = """\
khronos_validation.report_flags = error,warn,perf
khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG
khronos_validation.log_filename = stdout
khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT
"""

#: Any report of the layer at warning level or above.
VALIDATION_MESSAGE = re.compile(r"Validation (Error|Warning|Performance Warning)|SYNC-HAZARD")

#: The ray-traced renderer's frame graph and object ledger, at the level that prints every violation. Every engine
#: started under the layer runs with them; the other renderers do not read them.
SPINE_CHECKS = {"rtx_debug_framegraph": 1, "rtx_debug_resource_lifetime": 1}
#: What the two print when they find something. At the tracing level they also print each frame's passes and each
#: step of the device's life; those are not reports.
_PASS = r"(?:draw_buffer|clear_color|clear_depth|draw_surfs|rt_trace|ui_2d|finish_bloom|swap_buffers)"
SPINE_REPORT = re.compile(rf"RTX frame graph: (?!{_PASS}(?: -> {_PASS})* *$)|RTX resource lifetime: (?!state=)", re.M)


#: The driver's cache of compiled shaders, which every test and every run shares. The driver keys each entry by its
#: own build and the shader's contents, and several programs may read and write it at once. On a busy machine a client
#: that traces takes some 40 s longer to its first picture when the cache is cold.
SHADER_CACHE = ROOT / "build" / "system-tests" / "mesa-shader-cache"


def shader_cache():
    """The driver's cache folder, for MESA_SHADER_CACHE_DIR, made before any program looks for it."""
    SHADER_CACHE.mkdir(parents=True, exist_ok=True)
    return str(SHADER_CACHE)


def environment(folder, display):
    """The variables for programs on that display, with the layer's settings in the folder."""
    (folder / "vk_layer_settings.txt").write_text(LAYER_SETTINGS)
    return {
        # The driver and the layer are unloaded before the program ends, so what they keep until then cannot be told
        # from a leak of ours; the layer itself reports every Vulkan object left undestroyed.
        "ASAN_OPTIONS": SANITIZER_OPTIONS["ASAN_OPTIONS"] + ":detect_leaks=0",
        **display.environment,
        "VK_ICD_FILENAMES": str(SOFTWARE_DRIVER),
        "VK_INSTANCE_LAYERS": VALIDATION_LAYER,
        "VK_LAYER_SETTINGS_PATH": str(folder),
        "MESA_SHADER_CACHE_DIR": shader_cache(),
    }

#: How long a client on the software driver, under the sanitizers and the layer, may take from its start to the first
#: picture of a match: it compiles every pipeline on the processor, which takes minutes when the machine is busy.
FIRST_PICTURE_TIMEOUT = 600
