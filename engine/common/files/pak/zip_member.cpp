/*
 * Presents one member of a zip archive as a byte source of its own. Zip_OpenMember moves the
 * archive to the member's data and hands it to a StoredMember or a DeflatedMember. Member::Read
 * cuts each request into pieces, has the subclass fill them through Produce, and keeps the
 * position and the checksum. Once damage is found it stays: later reads return 0, even after a
 * seek.
 */
#include "engine/common/files/pak/zip_member.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "base/bytes/hash.h"
#include "engine/common/print.h"

namespace {

/// Small enough that a piece is still in the cache when its checksum is taken.
constexpr size_t kPieceSize = 256 << 10;
constexpr size_t kInputSize = 64 << 10;
constexpr size_t kSkipSize = 8 << 10;

void ReportDamage(const ZipEntry& entry) {
    Com_ConsolePrintf("^1ERROR: %s is damaged inside its pak\n", entry.name.c_str());
}

/// What stored and deflated members share: the position and the running checksum.
class Member : public ByteSource {
public:
    // The archive must already stand at the member's data, because its position becomes the base
    // for seeking. `archive_` is declared before `dataOffset_` and so is set by the time it is
    // asked.
    Member(std::unique_ptr<ByteSource> archive, const ZipEntry& entry)
        : archive_(std::move(archive)), entry_(entry), dataOffset_(archive_->Position()) {}

    uint32_t Size() const final { return entry_.size; }
    uint32_t Position() const final { return position_; }

    size_t Read(std::span<uint8_t> out) final {
        // Cuts the request at the member's end, so `position_` never passes the size. A read at
        // the end returns 0, as a damaged one does.
        out = out.first(std::min<size_t>(out.size(), entry_.size - position_));
        for (size_t done = 0; done < out.size() && !damaged_; done += kPieceSize) {
            ReadPiece(out.subspan(done, std::min(kPieceSize, out.size() - done)));
        }
        return damaged_ ? 0 : out.size();
    }

protected:
    /// Fills all of `out` with the next bytes.
    virtual bool Produce(std::span<uint8_t> out) = 0;

    std::unique_ptr<ByteSource> archive_;
    const ZipEntry entry_;
    const uint32_t dataOffset_;
    uint32_t position_ = 0;

private:
    void ReadPiece(std::span<uint8_t> piece) {
        damaged_ = !Produce(piece);
        const auto size = static_cast<uint32_t>(piece.size());
        // The checksum grows only when a piece starts exactly where the checked part ends. After
        // 100 checked bytes, a seek to 50 and a read of 100, the position is 150 and the checksum
        // stays at 100 bytes until a read starts there again.
        if (!damaged_ && position_ == checkedSize_) {
            crc_ = B_Crc32(piece, crc_);
            checkedSize_ += size;
            damaged_ = checkedSize_ == entry_.size && crc_ != entry_.crc;
        }
        position_ += size;
        if (damaged_) ReportDamage(entry_);
    }

    uint32_t crc_ = 0;
    uint32_t checkedSize_ = 0;
    bool damaged_ = false;
};

class StoredMember final : public Member {
public:
    using Member::Member;

    bool Seek(uint32_t position) override {
        if (position > entry_.size || !archive_->Seek(dataOffset_ + position)) return false;
        position_ = position;
        return true;
    }

private:
    bool Produce(std::span<uint8_t> out) override { return archive_->Read(out) == out.size(); }
};

class DeflatedMember final : public Member {
public:
    DeflatedMember(std::unique_ptr<ByteSource> archive, const ZipEntry& entry)
        : Member(std::move(archive), entry), packedLeft_(entry.packedSize) {
        // A negative window size selects raw deflate data, as zip members have no zlib header or
        // trailer.
        inflateInit2(&stream_, -MAX_WBITS);  // After a failure here, inflate fails too.
    }
    ~DeflatedMember() override { inflateEnd(&stream_); }

    /// A deflate stream can only be read forward, so going back means starting over.
    bool Seek(uint32_t position) override {
        if (position > entry_.size || (position < position_ && !Rewind())) return false;
        std::array<uint8_t, kSkipSize> skipped;
        while (position_ < position) {
            // The request is never empty here, so 0 means damage; without this exit the loop would
            // not end. Skipping through Read also keeps the checksum going.
            if (Read({skipped.data(), std::min<size_t>(kSkipSize, position - position_)}) == 0) return false;
        }
        return true;
    }

private:
    bool Rewind() {
        position_ = 0;
        packedLeft_ = entry_.packedSize;
        // Input left in the buffer belongs to the old place in the stream. Dropping it makes
        // Produce refill from the start of the data.
        stream_.avail_in = 0;
        return inflateReset(&stream_) == Z_OK && archive_->Seek(dataOffset_);
    }

    void Refill() {
        // Stops at the end of the packed data, since other parts of the archive follow it. With
        // nothing left it gets 0 bytes, inflate makes no progress, and Produce gives up.
        const size_t got = archive_->Read({input_.data(), std::min<size_t>(kInputSize, packedLeft_)});
        packedLeft_ -= static_cast<uint32_t>(got);
        stream_.next_in = input_.data();
        stream_.avail_in = static_cast<uInt>(got);
    }

    /// A piece that ends the member is inflated with Z_FINISH, which spares inflate keeping its window.
    bool Produce(std::span<uint8_t> out) override {
        // A member of 600 KiB read in one go comes in pieces of 256, 256 and 88 KiB, and only the
        // last uses Z_FINISH.
        const int flush = position_ + out.size() == entry_.size ? Z_FINISH : Z_NO_FLUSH;
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0) Refill();
            const uInt inputBefore = stream_.avail_in;
            const uInt outputBefore = stream_.avail_out;
            const int result = inflate(&stream_, flush);
            const bool progressed = stream_.avail_in != inputBefore || stream_.avail_out != outputBefore;
            // Z_BUF_ERROR only asks for more input, which the next turn reads.
            if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR) || !progressed) break;
        }
        // Only a completely filled piece counts, so a stream that ends early is damage.
        return stream_.avail_out == 0;
    }

    z_stream stream_{};
    uint32_t packedLeft_;
    std::array<uint8_t, kInputSize> input_;
};

}  // namespace

std::unique_ptr<ByteSource> Zip_OpenMember(std::unique_ptr<ByteSource> archive, const ZipEntry& entry) {
    if (!archive || !Zip_SeekToData(*archive, entry)) {
        ReportDamage(entry);
        return nullptr;
    }
    if (entry.deflated) return std::make_unique<DeflatedMember>(std::move(archive), entry);
    return std::make_unique<StoredMember>(std::move(archive), entry);
}
