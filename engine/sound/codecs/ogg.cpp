/*
 * Decodes Ogg Vorbis with libvorbisfile, which reads the engine's file through the callbacks
 * OnRead, OnSeek and OnTell. ReadHeader opens the decoder, turns away what a single SoundInfo
 * cannot describe and fills in the info; Read pulls 16-bit values and must come after it. When
 * opening fails, NameTheCodec looks at the first page again to tell the user what the file holds.
 * The decoder keeps a pointer to the stream object, which therefore must not move.
 */
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "engine/common/print.h"

#include "engine/sound/codecs/formats.h"

namespace {

constexpr int kValueBytes = 2;

constexpr std::string_view kPageMark = "OggS";
/// Up to the count of segments, which the segment table and then the first packet follow.
constexpr size_t kPageHeaderSize = 27;
// Room for the longest segment table and for 16 bytes of the packet, which covers the longest mark
// below: 27 + 255 + 16 = 298.
constexpr size_t kFirstPageSize = kPageHeaderSize + 255 + 16;

struct OtherCodec {
    std::string_view mark;
    const char* reason;
};
/// How the first packet of another codec's stream begins.
constexpr OtherCodec kOtherCodecs[] = {
    {"OpusHead", "it holds Opus, and only Vorbis is read"},
    {"\x7F"
     "FLAC",
     "it holds FLAC, and only Vorbis is read"},
    {"Speex   ", "it holds Speex, and only Vorbis is read"},
    {"\x80theora", "it holds Theora video, and only Vorbis sound is read"},
};

class OggStream final : public FileSoundStream {
public:
    using FileSoundStream::FileSoundStream;
    // The decoder is given no close callback, so this frees its buffers and leaves the handle to
    // file_.
    ~OggStream() override { ov_clear(&decoder_); }

    bool ReadHeader() override;
    size_t Read(std::span<uint8_t> out) override;

private:
    static size_t OnRead(void* buffer, size_t size, size_t count, void* stream);
    static int OnSeek(void* stream, ogg_int64_t offset, int whence);
    static long OnTell(void* stream) { return FS_TellHandle(static_cast<OggStream*>(stream)->file_.Handle()); }

    bool Refuse(const char* reason) const;
    /// Why the decoder refused the file: what it holds, when the first packet says.
    const char* NameTheCodec();

    OggVorbis_File decoder_ = {};
};

size_t OggStream::OnRead(void* buffer, size_t size, size_t count, void* stream) {
    const size_t bytes = static_cast<OggStream*>(stream)->ReadFile({static_cast<uint8_t*>(buffer), size * count});
    // The decoder takes an empty read for a failure when errno is set.
    errno = 0;
    // The result counts items, not bytes, and an item size of 0 must not reach the division.
    return size == 0 ? 0 : (bytes + size - 1) / size;
}

int OggStream::OnSeek(void* stream, ogg_int64_t offset, int whence) {
    const OggStream& self = *static_cast<OggStream*>(stream);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = OnTell(stream); break;
        case SEEK_END: base = self.length_; break;
        default: errno = EINVAL; return -1;
    }
    // A target outside the file lands on its nearest end: with 1000 bytes, SEEK_END and an offset
    // of 50 give 1000. The result fits an int because length_ is one.
    const int64_t position = std::clamp<int64_t>(base + offset, 0, self.length_);
    return FS_Seek(self.file_.Handle(), static_cast<int>(position), kSeekStart) < 0 ? -1 : 0;
}

bool OggStream::Refuse(const char* reason) const {
    Com_ConsolePrintf("^1ERROR: %s: %s\n", name_.c_str(), reason);
    return false;
}

const char* OggStream::NameTheCodec() {
    std::array<uint8_t, kFirstPageSize> page{};
    FS_Seek(file_.Handle(), 0, kSeekStart);
    const ByteSpan read = std::span(page).first(ReadFile(page));
    if (!AsText(read).starts_with(kPageMark)) return "it is not an Ogg file";
    // The last byte of the page header counts the entries of the segment table: with 1 entry the
    // packet starts at 27 + 1 = 28.
    const size_t packet = kPageHeaderSize + (read.size() > kPageHeaderSize ? read[kPageHeaderSize - 1] : 0);
    // The file may end before the packet does begin. Since substr throws for a start beyond the
    // end, the start is limited and the text is then empty.
    const std::string_view first = AsText(read).substr(std::min(packet, read.size()));
    for (const auto& [mark, reason] : kOtherCodecs) {
        if (first.starts_with(mark)) return reason;
    }
    return "its Vorbis headers are damaged or missing";
}

bool OggStream::ReadHeader() {
    constexpr int kWholeFile = -1;
    if (ov_open_callbacks(this, &decoder_, nullptr, 0, {OnRead, OnSeek, nullptr, OnTell}) != 0) {
        return Refuse(NameTheCodec());
    }
    if (!ov_seekable(&decoder_)) return Refuse("it cannot be searched");
    if (ov_streams(&decoder_) != 1) return Refuse("it is a chain of Ogg streams, of which only a single one is read");

    const vorbis_info* format = ov_info(&decoder_, 0);
    if (!format || format->channels <= 0 || format->rate <= 0 || format->rate > INT32_MAX) {
        return Refuse("invalid channel count or sample rate");
    }
    const ogg_int64_t frames = ov_pcm_total(&decoder_, kWholeFile);
    // Keeps the decoded size within an int: in stereo the limit is 2147483647 / 4 = 536870911
    // frames. A negative total is an error code of the library.
    if (frames < 0 || frames > INT32_MAX / (format->channels * kValueBytes)) return Refuse("its length is invalid");
    info = {static_cast<int>(format->rate), kValueBytes, format->channels, static_cast<int>(frames)};
    return true;
}

size_t OggStream::Read(std::span<uint8_t> out) {
    constexpr int kLittleEndian = 0, kSigned = 1;
    size_t written = 0;
    // One call of ov_read may return far less than was asked, so it is repeated until the output
    // is full. Zero means the end and a negative count an error; both end the loop with what has
    // been written so far.
    while (written < out.size()) {
        const long count =
            ov_read(&decoder_, reinterpret_cast<char*>(&out[written]), static_cast<int>(out.size() - written),
                    kLittleEndian, kValueBytes, kSigned, nullptr);
        if (count <= 0) break;
        written += count;
    }
    return written;
}

}  // namespace

std::unique_ptr<FileSoundStream> Ogg_OpenStream(FileHandle file, int length, const char* name) {
    return std::make_unique<OggStream>(file, length, name);
}
