// A pak's directory and members, and the cache of them.

#include <zlib.h>

#include <algorithm>

#include "base/bytes/byte_writer.h"
#include "engine/common/files/pak/pak_cache.h"
#include "engine/common/files/pak/zip_member.h"
#include "engine/common/print.h"

namespace {

// Bounds the work for a directory that lists a great many members.
constexpr size_t kMostMembers = 8;

// Views the bytes without owning them, so they must outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteSpan bytes) : reader_(bytes) {}

    uint32_t Size() const override { return static_cast<uint32_t>(reader_.Size()); }
    uint32_t Position() const override { return static_cast<uint32_t>(reader_.Position()); }
    // The end itself is a valid position. A position beyond it is refused and leaves the old one
    // in place.
    bool Seek(uint32_t position) override {
        if (position <= Size()) reader_.Seek(position);
        return position <= Size();
    }
    // Gives a short count near the end: with 300 bytes left, a buffer of 1000 receives 300, and
    // then 0.
    size_t Read(std::span<uint8_t> out) override {
        const ByteSpan taken = reader_.Bytes(static_cast<int64_t>(std::min(out.size(), reader_.Remaining())));
        std::copy(taken.begin(), taken.end(), out.begin());
        return taken.size();
    }

private:
    ByteReader reader_;
};

void ReadAsPak(ByteSpan bytes) {
    MemorySource archive(bytes);
    std::vector<ZipEntry> entries;
    std::vector<std::string> unsafeNames;
    if (Zip_ReadDirectory(archive, entries, unsafeNames)) return;
    entries.resize(std::min(entries.size(), kMostMembers));
    for (const ZipEntry& entry : entries) {
        // Each member gets its own source over the same bytes, so its reads do not move the
        // position of the archive.
        const std::unique_ptr<ByteSource> member = Zip_OpenMember(std::make_unique<MemorySource>(bytes), entry);
        if (!member) continue;
        uint8_t piece[1000];
        // Going from the middle to the start forces a step backwards. For 2000 bytes the places
        // are 1000, 0 and 1999; for an empty member the last wraps to 4294967295, far past the
        // end.
        for (const uint32_t place : {entry.size / 2, 0u, entry.size - 1}) member->ReadAt(place, piece);
    }
}

/// Behind a valid header, or no input would get past the checksum.
void ReadAsCache(ByteSpan bytes) {
    ByteWriter file;
    file.Text("ZPC1");
    // The checksum covers the input alone, not the tag before it.
    file.U32(static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size())));
    file.Bytes(bytes);
    PakCache cache;
    cache.Parse(file.Data());
    cache.Serialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Com_RedirectSystemOutput([](const char*) {});
    ReadAsPak({data, size});
    ReadAsCache({data, size});
    return 0;
}
