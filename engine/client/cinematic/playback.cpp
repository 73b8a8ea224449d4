/*
 * Plays RoQ files chunk by chunk: each header and body is read and passed to the image decoder or
 * the mixer until enough frames are out or the status changes. The decoder and the buffers are
 * shared, so one video owns them at a time, and another takes over by starting its file again. The
 * frame count has no value until the quad info gives the size, and frames are refused until then.
 * The end of the file finishes, holds or restarts the video according to its flags.
 */
#include "engine/client/cinematic/playback.h"

#include <algorithm>

#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/sound/sound.h"

namespace {

constexpr size_t kMostSoundPairs = 16384;
constexpr int kSoundLeadMsec = 333;

RoqDecoder decoder;
const CinematicRecord* decoderOwner;
// Spans from Read point in here, so the next Read overwrites them. A header is therefore copied
// out before its body is read.
std::array<uint8_t, kRoqLargestChunk> chunkBuffer;
std::array<int16_t, 2 * kMostSoundPairs> soundBuffer;

/// Nothing when the file ends first.
std::optional<ByteSpan> Read(const CinematicRecord& video, size_t size) {
    if (FS_Read(chunkBuffer.data(), static_cast<int>(size), video.file) != static_cast<int>(size)) return std::nullopt;
    return ByteSpan(chunkBuffer).first(size);
}

/// A video that has shown nothing would go round for ever.
void End(CinematicRecord& video) {
    video.status = kCinematicFinished;
    // RoQ_Reset replaces the finished status with restarted if the file still reads as a video. A
    // missing frame count compares below any number, so it fails this test too.
    if ((video.flags & kCinematicLoop) && video.frameCount > 0) RoQ_Reset(video);
}

bool RoQ_ReadQuadInfo(CinematicRecord& video, ByteSpan body) {
    ByteReader reader(body);
    const int width = reader.U16(), height = reader.U16();
    reader.Skip(2 * sizeof(uint16_t));
    if (!reader.Ok() || std::min(width, height) < 1 || std::max(width, height) > kRoqLargestSide) {
        Com_ConsolePrintf("^3RoQ: refusing %s, frame size %ux%u is outside 1..%dx%d\n", video.path.c_str(), width,
                          height, kRoqLargestSide, kRoqLargestSide);
        return false;
    }
    const GlConfig& config = clVideo.config;
    const bool smallTextures =
        config.hardwareKind == kHardwareSmallTextures || config.maxTextureSize <= kReducedFrameSide;
    video.reduced = smallTextures && std::max(width, height) > kReducedFrameSide;
    if (video.reduced) Com_ConsolePrintf("HACK: approxmimating cinematic for Rage Pro or Voodoo\n");

    decoder.Start(video.width = width, video.height = height);
    // Going from no value to zero marks the size as known, and HandleChunk ignores later quad
    // info.
    video.frameCount = 0;
    return true;
}

bool ShowFrame(CinematicRecord& video, uint16_t argument, ByteSpan body) {
    if (!video.frameCount) {
        Com_DeveloperPrintf("RoQInterrupt: video chunk before quad info\n");
        return false;
    }
    if (!decoder.DecodeFrame(argument, body)) return false;
    ++*video.frameCount;
    // Asked for after each frame, since the decoder holds two images. The pointer leads into the
    // shared decoder, so another video's decoding overwrites what it shows.
    video.pixels = decoder.Pixels();
    video.dirty = true;
    return true;
}

void PlaySound(const CinematicRecord& video, const RoqChunkHeader& header, ByteSpan body) {
    if (video.flags & kCinematicSilent) return;
    if (header.type == kRoqStereoSound && !video.frameCount) {
        Snd_FrameUpdate(kSoundLeadMsec);
        Snd_RestartRawStream();
    }
    // Mono comes out doubled into pairs, so the mixer is told two channels in both cases.
    const size_t pairs = RoQ_DecodeSound(header, body, soundBuffer);
    Snd_RawSamples(static_cast<int>(pairs), kRoqSampleRate, sizeof(int16_t), 2,
                   reinterpret_cast<const uint8_t*>(soundBuffer.data()), Cvar_FloatOf("s_volume"));
}

/// False for a chunk that ends the video.
bool HandleChunk(CinematicRecord& video, const RoqChunkHeader& header, ByteSpan body) {
    switch (header.type) {
        case kRoqQuadInfo: return video.frameCount || RoQ_ReadQuadInfo(video, body);
        case kRoqCodebook: return decoder.DecodeCodebook(header.argument, body);
        case kRoqFrame: return ShowFrame(video, header.argument, body);
        case kRoqMonoSound:
        case kRoqStereoSound: PlaySound(video, header, body); return true;
        case kRoqJpegFrame: return true;
        default: return false;
    }
}

/// The file has no more whole chunks: one that it cuts short is its end too.
void ReachEndOfFile(CinematicRecord& video) {
    // Holding a video that has shown nothing would keep a blank screen up for good.
    if (!(video.flags & kCinematicHoldAtEnd) || !video.pixels) return End(video);
    // CIN_AdvanceCinematic decodes nothing for an idle video, so its last frame stays up.
    video.status = kCinematicIdle;
}

/// Plays one chunk.
void RoQInterrupt(CinematicRecord& video) {
    const std::optional<ByteSpan> headerBytes = Read(video, kRoqHeaderSize);
    if (!headerBytes) return ReachEndOfFile(video);
    const RoqChunkHeader header = RoqChunkHeader::Read(*headerBytes);
    // The size is checked before the body is read, because Read fills a buffer of kRoqLargestChunk
    // bytes.
    if (header.size > kRoqLargestChunk || header.type == kRoqMagic) {
        Com_DeveloperPrintf("roq_size>65536||roq_id==0x1084\n");
        return End(video);
    }
    // Just the header is consumed, so what follows it is read as the next header.
    if (header.type == kRoqHang || header.type == kRoqPacket) return;
    const std::optional<ByteSpan> body = Read(video, header.size);
    if (!body) return ReachEndOfFile(video);
    if (!HandleChunk(video, header, *body)) End(video);
}

}  // namespace

void RoQ_Reset(CinematicRecord& video) {
    FS_CloseHandle(video.file);
    FS_FOpenFileRead(video.path.c_str(), &video.file);
    const std::optional<ByteSpan> header = Read(video, kRoqHeaderSize);
    video.status = header && ByteReader(*header).U16() == kRoqMagic ? kCinematicRestarted : kCinematicFinished;
    video.startTime = video.lastTime = CL_RefMilliseconds();
    video.frameCount.reset();
    decoderOwner = &video;
}

void RoQ_DecodeUntil(CinematicRecord& video, int frameCount) {
    // After a take-over the status is restarted, so the loop is passed over and the first frame is
    // decoded below. While the size is unknown, the empty frame count compares less than the goal
    // and keeps the loop going.
    if (decoderOwner != &video) RoQ_Reset(video);
    while (video.status == kCinematicPlaying && video.frameCount < frameCount) RoQInterrupt(video);
    if (video.status != kCinematicRestarted) return;
    video.status = kCinematicPlaying;
    // This cannot nest further: it stops at frame one, and before that End finishes even a looping
    // video.
    RoQ_DecodeUntil(video, 1);
}
