/*
 * Turns a sound's name into an open stream or a fully decoded buffer, trying the WAV and Ogg
 * codecs in turn. Both public functions hand a per-file attempt, OpenWith or LoadWith, to
 * SoundCodec_Resolve, which decides the file names and their order. An attempt opens the file and
 * lets the codec parse its header. An empty result means failure and sends the search on to the
 * next codec.
 */
#include <algorithm>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/sound/codecs/formats.h"

namespace {

/// A header can claim any length. This is six minutes of CD audio.
constexpr uint64_t kMaxLoadedBytes = 64 << 20;

struct SoundCodec {
    const char* extension;
    std::unique_ptr<FileSoundStream> (*open)(FileHandle file, int length, const char* name);
    /// Loading names a file that it cannot make sense of, and accepts one whose samples are all missing.
    bool plainFormat;
};

// The order counts for a name without a known extension: "door" is tried as door.wav and then as
// door.ogg.
constexpr SoundCodec kCodecs[] = {{"wav", Wav_OpenStream, true}, {"ogg", Ogg_OpenStream, false}};

std::unique_ptr<FileSoundStream> SoundStream_Open(const char* name, const SoundCodec& codec) {
    FileHandle file = kNoFile;
    const int length = FS_FOpenFileRead(name, &file);
    // The stream takes over the open handle here, so the file is closed when the stream is
    // destroyed.
    return file == kNoFile ? nullptr : codec.open(file, length, name);
}

std::unique_ptr<SoundStream> OpenWith(const char* name, const SoundCodec& codec) {
    std::unique_ptr<FileSoundStream> stream = SoundStream_Open(name, codec);
    return stream && stream->ReadHeader() ? std::move(stream) : nullptr;
}

std::optional<DecodedSound> LoadWith(const char* name, const SoundCodec& codec) {
    const std::unique_ptr<FileSoundStream> stream = SoundStream_Open(name, codec);
    if (!stream) return std::nullopt;
    if (!stream->ReadHeader()) {
        if (codec.plainFormat) Com_ConsolePrintf("^1ERROR: Incorrect/unsupported format in \"%s\"\n", name);
        return std::nullopt;
    }
    // ReadHeader has filled in the info, so the size can be judged before anything is allocated.
    if (stream->info.Bytes() > kMaxLoadedBytes) {
        Com_ConsolePrintf(codec.plainFormat ? "^1ERROR: Incorrect/unsupported format in \"%s\"\n"
                                            : "^1ERROR: \"%s\" is too long to be loaded whole\n",
                          name);
        return std::nullopt;
    }
    DecodedSound sound = {stream->info};
    // Filled with silence first, because Read may stop short: a file that promises 1000 bytes and
    // yields 600 keeps 400 of silence. Eight-bit samples are unsigned, so zero would not be silent
    // for them.
    sound.bytes.assign(static_cast<size_t>(sound.info.Bytes()), sound.info.width == 1 ? kByteSilence : 0);
    if (stream->Read(sound.bytes) == 0 && !codec.plainFormat) {
        Com_ConsolePrintf("^1ERROR: nothing of \"%s\" could be decoded\n", name);
        return std::nullopt;
    }
    return sound;
}

/// Tries the codec that the name's extension asks for, and then the others under their own extensions.
template <typename Result>
Result SoundCodec_Resolve(const char* name, const char* verb,
                          Result (*attempt)(const char* name, const SoundCodec& codec)) {
    const SoundCodec* named = std::ranges::find_if(
        kCodecs, [&](const SoundCodec& codec) { return B_SameTextNoCase(B_ExtensionOf(name), codec.extension); });
    const bool isFallback = named != std::end(kCodecs);
    if (isFallback) {
        if (Result result = attempt(name, *named)) return result;
    }

    // For "door.ogg" the stem is "door" and the loop tries door.wav. "door.mp3" matches no codec,
    // so the name is kept whole and door.mp3.wav comes first.
    const std::string_view stem = isFallback ? B_WithoutExtension(name) : name;
    for (const SoundCodec& codec : kCodecs) {
        if (&codec == named) continue;
        char other[kMaxGamePath];
        B_Format(other, "%.*s.%s", ZARN_VIEW_ARGS(stem), codec.extension);
        if (Result result = attempt(other, codec)) {
            if (isFallback) Com_DeveloperPrintf("^5Sound fallback: %s -> %s\n", name, other);
            return result;
        }
    }
    Com_DeveloperPrintf("^3WARNING: Failed to %s sound %s!\n", verb, name);
    return {};
}

}  // namespace

std::unique_ptr<SoundStream> SoundCodec_OpenStream(const char* name) {
    return SoundCodec_Resolve(name, "open", OpenWith);
}

std::optional<DecodedSound> SoundCodec_Load(const char* name) { return SoundCodec_Resolve(name, "load", LoadWith); }
