/*
 * Writes an AVI file front to back: the constructor puts down a header with empty totals, and each
 * chunk is appended and counted. For an indexed format, Finish adds the index from its side file
 * and then overwrites the header with the real totals. Failures gather in one flag, and once it is
 * false no more bytes are written.
 */
#include "engine/client/capture/avi_writer.h"

#include <algorithm>
#include <utility>

#include "engine/common/files/files.h"

namespace {

/// Index offsets count from the code that names the list of chunks.
constexpr uint32_t kFirstChunkOffset = 4;
constexpr size_t kCopyBlockSize = 2048;

}  // namespace

AviWriter::AviWriter(FileHandle output, std::string name, const AviFormat& format)
    : output_(output), name_(std::move(name)), format_(format) {
    if (format_.indexed) {
        // Opened before the output is touched, so a failure here leaves the output without even a
        // header.
        index_ = FS_FOpenFileWrite(IndexName().c_str());
        opened_ = index_ != kNoFile;
        ok_ = opened_;
        if (!opened_) return;
    }
    const ByteWriter header = CL_WriteAVIHeader(format_, totals_);
    headerSize_ = header.Size();
    Write(output_, header.Data());
}

AviWriter::~AviWriter() {
    Close(output_);
    Close(index_);
    // Comes after the handle is closed, and only if this writer managed to create the file.
    if (format_.indexed && opened_) FS_HomeRemove(IndexName().c_str());
}

bool AviWriter::HasRoomFor(size_t size) const {
    // The file's length if it were finished now. A further body of 5 bytes adds 8 for its header,
    // 6 with padding and 16 for its index entry, 30 in all.
    const uint64_t finished = uint64_t{headerSize_} + totals_.chunkBytes + kAviChunkHeaderSize + totals_.IndexBytes();
    return !format_.indexed || finished + kAviChunkHeaderSize + B_AlignUp(size, 2) + kAviIndexEntrySize < UINT32_MAX;
}

void AviWriter::WriteChunk(uint32_t code, ByteSpan body) {
    constexpr uint8_t kPadding[1] = {};
    const auto size = static_cast<uint32_t>(body.size());
    const bool video = code == kAviVideoChunk;
    WriteWords(output_, {code, size});
    Write(output_, body);
    // An odd body gets one zero byte, which the chunk's size field does not count.
    Write(output_, ByteSpan(kPadding).first(size % 2));
    if (format_.indexed)
        WriteWords(index_, {code, video ? kAviKeyFrame : 0, kFirstChunkOffset + totals_.chunkBytes, size});

    // Must follow the index entry, which needs the offset of this chunk's start: 4 for the first,
    // and 18 for the next if the first had a body of 5 bytes.
    totals_.chunkBytes += kAviChunkHeaderSize + B_AlignUp(size, 2);
    if (video) {
        ++totals_.videoFrames;
        totals_.largestFrame = std::max(totals_.largestFrame, size);
    } else {
        ++totals_.audioChunks;
        totals_.audioBytes += size;
    }
}

void AviWriter::Finish() {
    if (format_.indexed) {
        // The index goes to the end of the output, so it must be written before the seek. An
        // unindexed stream is never rewound, which lets it go into a pipe.
        AppendIndex();
        ok_ &= FS_Seek(output_, 0, kSeekStart) == 0;
        Write(output_, CL_WriteAVIHeader(format_, totals_).Data());
    }
    Close(output_);
}

void AviWriter::AppendIndex() {
    Close(index_);
    // Reopened for reading; a length other than one entry per chunk counts as a failure.
    ok_ &= FS_Home_FOpenFileRead(IndexName().c_str(), &index_) == static_cast<int>(totals_.IndexBytes());
    WriteWords(output_, {kAviIndexChunk, totals_.IndexBytes()});
    uint8_t block[kCopyBlockSize];
    while (const int count = FS_Read(block, sizeof(block), index_)) Write(output_, {block, static_cast<size_t>(count)});
}

void AviWriter::Write(FileHandle handle, ByteSpan bytes) {
    const int size = static_cast<int>(bytes.size());
    ok_ = ok_ && FS_Write(bytes.data(), size, handle) == size;
}

void AviWriter::WriteWords(FileHandle handle, std::initializer_list<uint32_t> words) {
    // Words go out in the machine's byte order, while AVI wants little-endian.
    Write(handle, {reinterpret_cast<const uint8_t*>(words.begin()), words.size() * sizeof(uint32_t)});
}

void AviWriter::Close(FileHandle& handle) {
    // Closes even after a failure, unlike Write. The handle is reset, so the destructor does
    // nothing more for a file that Finish has closed.
    if (handle != kNoFile) ok_ &= FS_CloseHandle(std::exchange(handle, kNoFile));
}
