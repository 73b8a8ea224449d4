/*
 * Writes a playing demo out as AVI, either to files under videos/ or into a spawned ffmpeg. The
 * capture object exists just while a capture runs, and the entry points test it to tell whether
 * they have work. A video command creates it; after that the renderer's frames go out as chunks at
 * once, while audio gathers in a buffer first. Before a chunk that would not fit, the current file
 * is finished and a numbered successor opened. Closing must write the waiting audio before it
 * finishes the file.
 */
#include "engine/client/capture/video_capture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/capture/avi_writer.h"
#include "engine/client/client.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cmd/args.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"

namespace {

constexpr int kNumberedNames = 10000;
/// Lets the renderer align the pixels that it reads back.
constexpr size_t kCaptureSlack = 15;
constexpr unsigned kRowAlignment = 4;
/// What an audio chunk adds to the file besides its samples: its header and the padding to an even size.
constexpr size_t kAudioChunkOverhead = 10;
constexpr const char* kRefusedInPipeFormat[] = {"../", "..\\", "::", ">", "|", "&"};

struct AVICaptureState {
    std::string baseName;
    // Zero for the first file, whose name has no number. After videos/demo.avi come
    // videos/demo-01.avi and videos/demo-02.avi.
    int part = 0;
    AviFormat format;
    std::optional<AviWriter> writer;
    std::vector<uint8_t> captureBuffer, encodeBuffer;
    std::vector<uint8_t> audio;  ///< Less than a frame's worth, waiting.
};

std::unique_ptr<AVICaptureState> capture;

/// Ends the capture, and the demo with it, when something was not written.
void CheckWrites() {
    // The capture goes before the error is raised, so a later CL_CloseAVI finds nothing to finish.
    // Callers use the capture again after this check, so they rely on Com_RaiseError not coming
    // back.
    if (capture->writer->Ok()) return;
    capture.reset();
    Com_RaiseError(kErrorDrop, "Failed to write avi file");
}

/// Splits at blanks outside double quotes.
void AppendArguments(std::vector<std::string>& arguments, std::string_view text) {
    bool quoted = false, inArgument = false;
    for (const char c : text) {
        // Quotes group but are not kept: -vf "fps=30, hflip" gives the two arguments -vf and
        // fps=30, hflip. A pair with nothing between gives an empty argument, and an unclosed
        // quote runs to the end of the text.
        const bool separates = B_IsSpace(c) && !quoted;
        if (!separates && !inArgument) arguments.emplace_back();
        inArgument = !separates;
        if (c == '"') {
            quoted = !quoted;
        } else if (inArgument) {
            arguments.back() += c;
        }
    }
}

FileHandle StartEncoder(const std::string& name) {
    const std::string_view format = clCvars.aviPipeFormat->text;
    if (std::ranges::any_of(kRefusedInPipeFormat, [&](const char* part) { return format.find(part) != format.npos; })) {
        Com_ConsolePrintf("^3Invalid pipe format: %s\n", clCvars.aviPipeFormat->text);
        return kNoFile;
    }
    // Options before -i describe the input, here AVI on standard input, so the user's arguments
    // come after it and shape the output. The -y overwrites without asking.
    std::vector<std::string> arguments = {"ffmpeg", "-f", "avi", "-i", "-", "-threads", "0", "-y"};
    AppendArguments(arguments, format);
    return FS_PipeOpenWrite(std::move(arguments), name.c_str());
}

AviFormat ChooseFormat(bool toPipe) {
    AviFormat format = {
        .width = clVideo.renderWidth,
        .height = clVideo.renderHeight,
        .frameRate = clCvars.aviFrameRate->integer,
        .motionJpeg = clCvars.aviMotionJpeg->integer && !toPipe,
        .indexed = !toPipe,
    };
    // The audio format stays empty when the mixer offers none, and CL_CaptureAudioSamples then
    // ignores what it is given.
    if (MixerFormat audio; Snd_CaptureFormat(audio)) format.audio = audio;
    return format;
}

bool CL_OpenAVIForWriting(const std::string& baseName, const std::string& extension, bool toPipe) {
    const std::string name = baseName + '.' + extension;
    const FileHandle output = toPipe ? StartEncoder(name) : FS_FOpenFileWrite(name.c_str());
    if (output == kNoFile) return false;

    capture = std::make_unique<AVICaptureState>();
    capture->baseName = baseName;
    const AviFormat& format = capture->format = ChooseFormat(toPipe);
    const auto width = static_cast<size_t>(format.width), height = static_cast<size_t>(format.height);
    capture->captureBuffer.resize(width * height * 4 + kCaptureSlack);
    // Three bytes a pixel, with rows padded to a multiple of four: at a width of 641 a row takes
    // 1924 bytes rather than 1923.
    capture->encodeBuffer.resize(B_AlignUp(width * 3, kRowAlignment) * height);
    capture->audio.reserve(kAviAudioBufferBytes);
    capture->writer.emplace(output, name, format);
    if (!capture->writer->Opened()) {
        capture.reset();
        return false;
    }
    CheckWrites();
    return true;
}

void FinishFile() {
    AviWriter& writer = *capture->writer;
    writer.Finish();
    CheckWrites();
    const AviTotals& totals = writer.Totals();
    if (capture->format.indexed) {
        Com_DeveloperPrintf("Wrote %d:%d frames to %s\n", totals.videoFrames, totals.audioChunks,
                            writer.Name().c_str());
    } else {
        Com_ConsolePrintf("Wrote %d:%d frames to pipe:%s\n", totals.videoFrames, totals.audioChunks,
                          writer.Name().c_str());
    }
}

void CL_CheckAVIRotation(size_t size) {
    if (capture->writer->HasRoomFor(size)) return;
    FinishFile();
    const std::string name = B_FormatTemp("%s-%02d.avi", capture->baseName.c_str(), ++capture->part);
    capture->writer.emplace(FS_FOpenFileWrite(name.c_str()), name, capture->format);
}

void WriteChunk(uint32_t code, ByteSpan body) {
    // Room is made first, so that a chunk lies whole in one file.
    CL_CheckAVIRotation(body.size());
    capture->writer->WriteChunk(code, body);
    CheckWrites();
}

void CL_WriteAVIAudioFrame() {
    if (capture->audio.empty()) return;
    WriteChunk(kAviAudioChunk, capture->audio);
    capture->audio.clear();
}

/// Empty when all are taken.
std::string FreeBaseName(const std::string& extension) {
    // Names are tried from video0000 to video9999 with the extension in use, so an existing
    // video0000.mp4 does not take the number from an AVI.
    for (int number = 0; number < kNumberedNames; ++number) {
        std::string name = B_FormatTemp("videos/video%04d", number);
        if (!FS_ExistsInHome((name + '.' + extension).c_str())) return name;
    }
    return "";
}

}  // namespace

void CL_Video_f() {
    if (!clConnection.demo.playing) {
        return Com_ConsolePrintf("The %s command can only be used when playing back demos\n", Cmd_ArgText(0));
    }
    if (capture) return;

    const bool toPipe = B_SameTextNoCase(Cmd_ArgText(0), "video-pipe");
    std::string extension = toPipe ? "mp4" : "avi";
    std::string_view given = Cmd_ArgText(1);
    // Just the pipe lets the name choose the container: "video-pipe clip.webm" writes
    // videos/clip.webm, while "video clip.webm" writes videos/clip.webm.avi. The extension has to
    // be read before it is cut off.
    if (toPipe && !B_ExtensionOf(given).empty()) {
        extension = B_ExtensionOf(given);
        given = B_WithoutExtension(given);
    }
    const std::string baseName = given.empty() ? FreeBaseName(extension) : "videos/" + std::string(given);
    if (baseName.empty()) return Com_ConsolePrintf("^1ERROR: no free file names to create video\n");
    if (!CL_OpenAVIForWriting(baseName, extension, toPipe)) {
        return Com_ConsolePrintf("ERROR: couldn't open %s.%s.\n", baseName.c_str(), extension.c_str());
    }
    CL_ResetCapturePacing();
}

void CL_CloseAVI() {
    if (!capture) return;
    CL_WriteAVIAudioFrame();
    FinishFile();
    capture.reset();
}

bool CL_VideoCaptureActive() { return capture != nullptr; }

void CL_TakeVideoFrame() {
    if (!capture) return;
    // The size is the one fixed when the capture opened, since the buffers were made for it.
    const AviFormat& format = capture->format;
    clRenderer.RE_CaptureVideoFrame(format.width, format.height, capture->captureBuffer.data(),
                                    capture->encodeBuffer.data(), format.motionJpeg);
}

void CL_CaptureVideoFrame(const uint8_t* data, int size) {
    if (capture) WriteChunk(kAviVideoChunk, {data, static_cast<size_t>(size)});
}

void CL_CaptureAudioSamples(const uint8_t* data, int size) {
    if (!capture || !capture->format.audio) return;
    const auto count = static_cast<size_t>(std::max(size, 0));
    // Counts the waiting bytes, one chunk's overhead and the new bytes together, so that a change
    // of file comes before the intake is planned: 1000 waiting and 200 new ask for 1210.
    CL_CheckAVIRotation(capture->audio.size() + kAudioChunkOverhead + count);
    const AviAudioIntake intake = CL_PlanAVIAudioIntake(capture->format, capture->audio.size(), count);
    if (intake.truncated) Com_ConsolePrintf("^3WARNING: Audio capture buffer overflow -- truncating\n");
    if (intake.writeWaitingFirst) CL_WriteAVIAudioFrame();
    // Null data adds nothing, though waiting audio may still have been written above.
    if (data) capture->audio.insert(capture->audio.end(), data, data + intake.kept);
}
