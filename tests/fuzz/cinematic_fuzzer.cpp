/*
 * Plays the input as a silent, looping video, advancing it four times and then stopping all
 * cinematics.
 */
#include "abi/renderer/cinematic.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "tests/support/core/test_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestCore core;
    // A video reads the client's settings when it opens.
    static const bool registered = (CL_RegisterClientCvars(), true);
    (void)registered;
    core.AddFile("video/input.roq", ByteSpan(data, size));
    clStatic = {.frameCount = 1, .realTime = 1};
    const int handle = CIN_PlayCinematic("input.roq", 0, 0, 1, 1, kCinematicLoop | kCinematicSilent);
    // The clock moves after each advance, so the four calls see times of 1, 101, 201 and 301.
    for (int step = 0; step < 4; ++step, clStatic.realTime += 100) CIN_AdvanceCinematic(handle);
    CIN_StopAllCinematics();
    core.TakeOutput();
    return 0;
}
