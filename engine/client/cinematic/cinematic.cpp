/*
 * Keeps the table of open videos and carries each from its name to the screen. A handle is an
 * index into the table, and a record with an empty path is free. CIN_PlayCinematic fills a record,
 * CIN_AdvanceCinematic turns elapsed time into a frame to decode up to, and drawing or uploading
 * passes the latest pixels to the renderer. The SCR_ functions do this for the one video in
 * fullScreenHandle. When a system video ends while it holds the screen, the client goes to
 * disconnected and the nextmap command is queued.
 */
#include "engine/client/cinematic/cinematic.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "abi/client/ui_api.h"
#include "base/text/text.h"
#include "engine/client/cinematic/playback.h"
#include "engine/client/console/console.h"
#include "engine/client/modules/ui.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/sound/sound.h"

namespace {

/// A video on a shader that has been out of sight for longer goes on where it stopped.
constexpr int kPauseAfterMsec = 100;
constexpr int kUploadsBeforeFreezing = 2;
// The countdown acts on positive values and freezes at zero, so a negative one never runs out.
constexpr int kNeverFreezes = -1;

std::array<CinematicRecord, kMaxCinematics> videos;
int fullScreenHandle = kNoCinematic;

/// Null unless the handle is open.
CinematicRecord* Find(int handle) {
    return B_InRange(handle, kMaxCinematics) && !videos[handle].path.empty() ? &videos[handle] : nullptr;
}

/// The handle with this path, which is empty for a free one.
int HandleOf(std::string_view path) {
    const auto found = std::ranges::find(videos, path, &CinematicRecord::path);
    return found == videos.end() ? kNoCinematic : static_cast<int>(found - videos.begin());
}

void CL_RunNextMap() {
    const std::string command = Cvar_TextOf("nextmap");
    if (command.empty()) return;
    Cbuf_AddText((command + '\n').c_str());
    // Cleared once queued, so that the next video to end does not run the same command again.
    Cvar_Store("nextmap", "");
}

bool CIN_ShouldSkipLogo(std::string_view name) {
    // Without a folder find_last_of gives npos, and adding one wraps to zero, so the whole name
    // stays.
    name.remove_prefix(name.find_last_of("/\\") + 1);
    return Cvar_IntOf("com_skipOvLogo") && (B_SameTextNoCase(name, "ovlogo") || B_SameTextNoCase(name, "ovlogo.roq"));
}

// The default record put in its place has an empty path, which is what frees the handle.
void Free(CinematicRecord& video) { FS_CloseHandle(std::exchange(video, {}).file); }

void CIN_Finish(CinematicRecord& video) {
    Com_DeveloperPrintf("finished cinematic\n");
    // The handle and the flags are examined before Free wipes the record: afterwards Find would
    // return null and the flags would be zero.
    if (&video == Find(fullScreenHandle)) fullScreenHandle = kNoCinematic;
    const bool heldScreen = (video.flags & kCinematicSystem) && clStatic.state == CONN_CINEMATIC;
    Free(video);
    if (!heldScreen) return;
    clStatic.state = CONN_DISCONNECTED;
    CL_RunNextMap();
}

bool Open(CinematicRecord& video) {
    // This call passes no handle and just asks for the size; RoQ_Reset opens the file for reading.
    if (FS_FOpenFileRead(video.path.c_str(), nullptr) <= 0) {
        Com_DeveloperPrintf("play(%s), ROQSize<=0\n", video.path.c_str());
        return false;
    }
    RoQ_Reset(video);
    if (video.status == kCinematicFinished) {
        Com_DeveloperPrintf("trFMV::play(), invalid RoQ ID or frame size\n");
        return false;
    }
    Com_DeveloperPrintf("trFMV::play(), playing %s\n", video.path.c_str());
    video.status = kCinematicPlaying;
    return true;
}

/// Each pixel is the mean of those that it covers.
std::vector<ByteColor> CIN_ResampleTo256(const CinematicRecord& video) {
    const auto cover = [](int index, int length) {
        // At a length of 512, index 1 covers pixels 2 and 3. At 128, index 0 would run from 0 to 0
        // and cover none, so the range is widened to one pixel, which also keeps the division
        // below from being by zero.
        const int first = index * length / kReducedFrameSide;
        return std::pair(first, std::max(first + 1, (index + 1) * length / kReducedFrameSide));
    };
    std::vector<ByteColor> reduced(kReducedFrameSide * kReducedFrameSide);
    for (int index = 0; index < kReducedFrameSide * kReducedFrameSide; ++index) {
        const auto [left, right] = cover(index % kReducedFrameSide, video.width);
        const auto [top, bottom] = cover(index / kReducedFrameSide, video.height);
        for (size_t channel = 0; channel < sizeof(ByteColor); ++channel) {
            int sum = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) sum += video.pixels[y * video.width + x][channel];
            }
            reduced[index][channel] = static_cast<uint8_t>(sum / ((right - left) * (bottom - top)));
        }
    }
    return reduced;
}

/// Calls `take` with the columns, rows and bytes of the frame, and whether they are new.
template <typename Take>
void HandOverFrame(CinematicRecord& video, Take take) {
    const bool dirty = std::exchange(video.dirty, false);
    // The reduced copy is made just for a new frame and lives until the callback returns. For an
    // old frame of a reduced video the full-size pixels go out beside the reduced size, so the
    // callback may read the bytes only when told that they are new.
    const std::vector<ByteColor> reduced = video.reduced && dirty ? CIN_ResampleTo256(video) : std::vector<ByteColor>();
    const auto* bytes = reinterpret_cast<const uint8_t*>(reduced.empty() ? video.pixels : reduced.data());
    take(video.reduced ? kReducedFrameSide : video.width, video.reduced ? kReducedFrameSide : video.height, bytes,
         dirty);
}

void CIN_DrawFrame(int handle, bool keepAspect) {
    CinematicRecord* video = Find(handle);
    if (!video || !video->pixels) return;
    const ScreenRect rect = keepAspect ? SCR_AdjustUniform(video->rect) : SCR_AdjustFrom640(video->rect);
    HandOverFrame(*video, [&](int columns, int rows, const uint8_t* pixels, bool dirty) {
        clRenderer.Draw_StretchRaw(B_FloatToInt(rect.x), B_FloatToInt(rect.y), B_FloatToInt(rect.width),
                                   B_FloatToInt(rect.height), columns, rows, pixels, handle, dirty);
    });
}

}  // namespace

int CIN_PlayCinematic(const char* name, int x, int y, int width, int height, int flags) {
    const bool system = flags & kCinematicSystem;
    if (CIN_ShouldSkipLogo(name) && (system || clStatic.state < CONN_LOADING)) {
        // A skipped system logo counts as played, so what was to follow it still runs.
        if (system) CL_RunNextMap();
        return kNoCinematic;
    }
    const bool hasFolder = std::string_view(name).find_first_of("/\\") != std::string_view::npos;
    const std::string path = hasFolder ? name : "video/" + std::string(name);
    // A second request shares the open video and leaves its rectangle and flags as they are. A
    // system video gets a record of its own.
    if (!system && HandleOf(path) != kNoCinematic) return HandleOf(path);

    Com_DeveloperPrintf("CIN_PlayCinematic( %s )\n", name);
    const int handle = HandleOf("");
    if (handle == kNoCinematic) Com_RaiseError(kErrorDrop, "CIN_HandleForVideo: none free");
    // r_inGameVideo is read once, when the video opens: turning it off freezes the videos of the next map.
    const bool freezes = !system && !clCvars.inGameVideo->integer;
    CinematicRecord& video = videos[handle] = {
        .path = path, .flags = flags, .uploadsLeft = freezes ? kUploadsBeforeFreezing : kNeverFreezes};
    if (!Open(video)) {
        Free(video);
        return kNoCinematic;
    }
    CIN_SetExtents(handle, x, y, width, height);
    if (system) {
        CL_CallUI(UIEntry::kSetActiveMenu, kUIMenuNone);
        clStatic.state = CONN_CINEMATIC;
    }
    Con_Close();
    if (!(flags & kCinematicSilent)) Snd_RestartRawStream();
    return handle;
}

int CIN_AdvanceCinematic(int handle) {
    CinematicRecord* video = Find(handle);
    if (!video) return kCinematicFinished;
    const bool offScreen = (video->flags & kCinematicSystem) && clStatic.state != CONN_CINEMATIC;
    // A held, frozen or hidden video reports its status without decoding and without touching
    // lastTime.
    if (offScreen || video->uploadsLeft == 0 || video->status == kCinematicIdle) return video->status;

    const int now = CL_RefMilliseconds();
    const int gap = now - std::exchange(video->lastTime, now);
    // Moving the start by the gap takes the absence out of the elapsed time: after 5000 ms unseen,
    // startTime grows by 5000 and the frame due stays where it was. A large step back of the clock
    // is evened out alike.
    if ((video->flags & kCinematicOnShader) && std::abs(gap) > kPauseAfterMsec) video->startTime += gap;
    const int64_t due = int64_t{now - video->startTime} * kRoqFrameRate / 1000;
    // At least one frame is asked for, so the first call decodes something though no time has
    // passed.
    RoQ_DecodeUntil(*video, std::max(static_cast<int>(due), 1));

    // Copied because CIN_Finish empties the record.
    const CinematicStatus status = video->status;
    if (status == kCinematicFinished) CIN_Finish(*video);
    return status;
}

int CIN_StopCinematic(int handle) {
    if (CinematicRecord* video = Find(handle)) {
        Com_DeveloperPrintf("trFMV::stop(), closing %s\n", video->path.c_str());
        CIN_Finish(*video);
    }
    return kCinematicFinished;
}

void CIN_StopAllCinematics() {
    for (int handle = 0; handle < kMaxCinematics; ++handle) CIN_StopCinematic(handle);
}

void CIN_SetExtents(int handle, int x, int y, int width, int height) {
    CinematicRecord* video = Find(handle);
    if (!video) return;
    video->rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    // Makes the next hand-over pass the pixels as new even if no frame was decoded since.
    video->dirty = true;
}

void CIN_DrawCinematic(int handle) { CIN_DrawFrame(handle, false); }

void CIN_DrawCinematicForUI(int handle) { CIN_DrawFrame(handle, clCvars.cinematicAspect->integer != 0); }

void CIN_UploadCurrentFrame(int handle) {
    CinematicRecord* video = Find(handle);
    if (!video || !video->pixels) return;
    // Counts hand-overs of new pixels, not calls: 2, 1, 0, and at zero CIN_AdvanceCinematic stops
    // decoding. This has to come before HandOverFrame, which clears the dirty mark.
    if (video->dirty && video->uploadsLeft > 0) --video->uploadsLeft;
    HandOverFrame(*video, [&](int columns, int rows, const uint8_t* pixels, bool dirty) {
        clRenderer.RE_UploadCinematic(video->width, video->height, columns, rows, pixels, handle, dirty);
    });
}

void SCR_RunCinematic() { CIN_AdvanceCinematic(fullScreenHandle); }

void SCR_DrawCinematic() { CIN_DrawCinematicForUI(fullScreenHandle); }

void SCR_StopCinematic() {
    if (fullScreenHandle == kNoCinematic) return;
    CIN_StopCinematic(fullScreenHandle);
    Snd_SilenceAll();
}

void CL_PlayCinematic_f() {
    Com_DeveloperPrintf("CL_PlayCinematic_f\n");
    const std::string name = Cmd_ArgText(1);
    const char mode = *Cmd_ArgText(2);
    if (CIN_ShouldSkipLogo(name)) return CL_RunNextMap();

    int flags = kCinematicSystem;
    if (mode == '1' || B_SameTextNoCase(name, "demoend.roq") || B_SameTextNoCase(name, "end.roq"))
        flags |= kCinematicHoldAtEnd;
    // A video named end.roq can get both flags; holding then wins in ReachEndOfFile once a frame
    // has been shown.
    if (mode == '2') flags |= kCinematicLoop;

    SCR_StopCinematic();
    // Needed as well, since SCR_StopCinematic returns early when no full-screen video ran.
    Snd_SilenceAll();
    fullScreenHandle = CIN_PlayCinematic(name.c_str(), 0, 0, kVirtualScreenWidth, kVirtualScreenHeight, flags);
    // Decodes the first frame now rather than at the next update. After a failed open the handle
    // finds no record and nothing happens.
    SCR_RunCinematic();
}
