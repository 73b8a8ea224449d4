#include "engine/sound/audibility.h"

#include "engine/common/collision/collision.h"
#include "engine/common/print.h"
#include "engine/sound/backend.h"
#include "engine/sound/cvars.h"
#include "engine/sound/host.h"

bool Snd_IsFocusMuted() {
    if (!sndCvars.muteBackground->integer) return false;
    if (Snd_Host().windowIsMinimized()) return sndCvars.muteWhenMinimized->integer != 0;
    return !Snd_Host().windowIsActive() && sndCvars.muteWhenUnfocused->integer != 0;
}

bool Snd_PvsAllows(Vec3 listener, Vec3 sound) {
    const int clusters = CM_ClusterCount();
    if (!sndCvars.pvs->integer || clusters <= 0) return true;
    const int from = CM_LeafCluster(CM_LeafAtPoint(listener));
    const int to = CM_LeafCluster(CM_LeafAtPoint(sound));
    if (!B_InRange(from, clusters) || !B_InRange(to, clusters)) return true;
    const uint8_t* visible = CM_ClusterVisRow(from);
    return !visible || (visible[to / 8] & 1 << to % 8);
}

void Snd_PrintAudibility() {
    const float volume = sndCvars.volume->value;
    const char* state = Snd_IsSuspended()    ? "registration-muted (normal during startup/registration)"
                        : Snd_IsFocusMuted() ? "focus-muted"
                                             : "audible";
    Com_ConsolePrintf("Master volume: %.2f\n", volume);
    Com_ConsolePrintf("Mute state: %s%s\n", state, volume <= 0 ? ", master volume is zero" : "");
}
