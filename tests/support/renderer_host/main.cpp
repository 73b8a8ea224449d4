// renderer_host HOME [LINE...]: run in the stage folder. It executes its arguments and then its standard input as
// console lines. Any error of the renderer or of OpenGL ends it with the exit code 1.

#include <cstdio>
#include <iostream>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/collision/collision.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "tests/support/renderer_host/host.h"

namespace {

constexpr int kFrameMilliseconds = 16;

void StartCore(const char* home) {
    Com_RedirectSystemOutput([](const char* text) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    });
    Com_ConnectBaseHost();
    Cvar_Init();
    Cvar_Store("fs_basepath", ".");
    Cvar_Store("fs_homepath", home);
    Cvar_Store("fs_steampath", "");
    Z_InitMainZone();
    Cmd_Init();
    Com_RegisterEarlyCvars();
    Com_RegisterFrameCvars();
    FS_Startup();
    Hunk_Init();
    Cvar_Store("r_ignoreGLErrors", "0");
    Host_RegisterWindowCvars();
}

void LoadModule() {
    const char* name = Cvar_Get("cl_renderer", "glx", 0)->text;
    void* library = Sys_LoadLibrary(B_FormatTemp("./zarn_%s_x86.so", name));
    if (!library) Com_RaiseError(kErrorFatal, "%s", Sys_LibraryError());
    const auto entry = reinterpret_cast<GetRefAPIFunction>(Sys_GetLibrarySymbol(library, kRendererEntryName));
    host.renderer = entry(REF_API_VERSION, &Host_Imports());
}

void Start(RendererShutdown depth) {
    host.renderer ? host.renderer->RE_Shutdown(depth) : LoadModule();
    Hunk_Clear();
    Cmd_ExecuteLine("empty");
    host.renderer->RE_StartRegistration(&host.config);
}

void StartWithMap(RendererShutdown depth) {
    const std::string name = Cmd_ArgText(1);
    Start(depth);
    if (name.empty()) return;
    const std::string path = "maps/" + name + ".bsp";
    int checksum;
    CM_LoadMap(path.c_str(), false, &checksum);
    host.renderer->RE_LoadWorldMap(path.c_str());
    host.renderer->RE_FinishRegistration();
}

void DrawFrame() {
    if (Cvar_IntOf("r_anaglyphMode")) {
        Host_SubmitScene(kStereoLeft);
        Host_SubmitScene(kStereoRight);
    } else {
        Host_SubmitScene(kStereoCenter);
    }
    host.renderer->RE_FinishFrame(nullptr, nullptr);
    Host_FrameFinished();
}

/// frames COUNT [MILLISECONDS]: the clock moves on before each.
void DrawFrames() {
    const int count = B_TextToInt(Cmd_ArgText(1));
    const int step = Cmd_CountArgs() > 2 ? B_TextToInt(Cmd_ArgText(2)) : kFrameMilliseconds;
    const int64_t start = Com_MicrosecondClock();
    for (int i = 0; i < count; ++i) {
        host.time += step;
        DrawFrame();
    }
    Com_ConsolePrintf("%i frames, %.4f ms each\n", count,
                      static_cast<double>(Com_MicrosecondClock() - start) / 1000 / count);
}

/// shot NAME: draws a frame without moving the clock, and writes the window to NAME.ppm.
void DrawShot() {
    host.shotPath = std::string(Cmd_ArgText(1)) + ".ppm";
    DrawFrame();
}

void AddCommands() {
    // start [MAP] is a change of level, and restart [MAP] also makes a new window.
    Cmd_AddCommand("start", [] { StartWithMap(kShutdownKeepContext); });
    Cmd_AddCommand("restart", [] { StartWithMap(kShutdownDestroyWindow); });
    Cmd_AddCommand("frames", DrawFrames);
    Cmd_AddCommand("shot", DrawShot);
    Cmd_AddCommand("clock", [] { host.time = B_TextToInt(Cmd_ArgText(1)); });
    // force NAME VALUE sets a cvar whatever its flags.
    Cmd_AddCommand("force", [] { Cvar_Store(Cmd_ArgText(1), Cmd_ArgText(2)); });
    Host_AddSceneCommands();
}

void Execute(const std::string& line) {
    Cbuf_AddText((line + '\n').c_str());
    Cbuf_ExecutePending();
}

void Run(std::span<char*> arguments) {
    StartCore(arguments[1]);
    AddCommands();
    for (const char* line : arguments.subspan(2)) Execute(line);
    for (std::string line; std::getline(std::cin, line);) Execute(line);
    if (host.renderer) host.renderer->RE_Shutdown(kShutdownUnloadDriver);
}

}  // namespace

int main(int count, char** arguments) {
    if (count < 2) return std::puts("usage: renderer_host HOME [LINE...]"), 2;
    EngineError error;
    if (Com_CatchErrors([&] { Run(std::span(arguments, count)); }, error)) return 0;
    std::printf("ERROR: %s\n", error.message);
    return 1;
}
