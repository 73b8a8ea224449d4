// OpenAL Soft, with the fault that the environment variable OPENAL_FAULT names. All else comes from the real library,
// which this one is linked to.

#define AL_ALEXT_PROTOTYPES
#pragma GCC visibility push(default)
#include <AL/al.h>
#include <AL/alext.h>
#pragma GCC visibility pop
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

#define REAL(name) reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name))

namespace {

bool Has(std::string_view fault) {
    const char* wanted = std::getenv("OPENAL_FAULT");
    return wanted && fault == wanted;
}

}  // namespace

void alcGetIntegerv(ALCdevice* device, ALCenum what, ALCsizei count, ALCint* values) {
    // A device that stops playing and still says it is connected.
    if (what == ALC_CONNECTED && Has("stalled")) REAL(alcDevicePauseSOFT)(device);
    REAL(alcGetIntegerv)(device, what, count, values);
    if (what == ALC_CONNECTED && Has("unplugged")) *values = ALC_FALSE;
}

ALCdevice* alcOpenDevice(const ALCchar* name) { return Has("no-device") ? nullptr : REAL(alcOpenDevice)(name); }

ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name) {
    return !Has("no-extensions") && REAL(alcIsExtensionPresent)(device, name);
}

ALboolean alIsExtensionPresent(const ALchar* name) { return !Has("no-extensions") && REAL(alIsExtensionPresent)(name); }

const ALCchar* alcGetString(ALCdevice* device, ALCenum what) {
    return what == ALC_EXTENSIONS && Has("no-extensions") ? "" : REAL(alcGetString)(device, what);
}

const ALchar* alGetString(ALenum what) {
    return what == AL_EXTENSIONS && Has("no-extensions") ? "" : REAL(alGetString)(what);
}
