/*
 * Packs a list of members into a zip archive held in a string. One pass over the members fills two
 * buffers: the archive gets each local header with its data, and the directory gets an entry
 * pointing back at that header. The directory and the end record then go behind the last member.
 */
#include <zlib.h>

#include "abi/common/zip_format.h"
#include "base/bytes/byte_writer.h"
#include "tests/support/core/test_core.h"

namespace {

constexpr int kMemoryLevel = 8;

// Negative window bits make zlib write a raw stream without its own header and trailer, which is
// what a zip member holds. The buffer has the size from deflateBound, so one call with Z_FINISH is
// enough, and total_out cuts off the unused tail.
std::string Deflate(std::string contents) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, contents.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(contents.data());
    stream.avail_in = static_cast<uInt>(contents.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

/// The fields that the local header and the directory entry share.
void Describe(ByteWriter& out, const PakMember& member, size_t packedSize) {
    out.U16(kZipVersion);
    out.U16(0);  // Flags.
    out.U16(member.deflate ? kZipMethodDeflate : kZipMethodStored);
    out.U32(0);  // Time and date.
    // The checksum covers the contents before packing, for both methods.
    out.U32(static_cast<uint32_t>(crc32_z(0, AsBytes(member.contents).data(), member.contents.size())));
    out.U32(static_cast<uint32_t>(packedSize));
    out.U32(static_cast<uint32_t>(member.contents.size()));
    out.U16(static_cast<uint16_t>(member.name.size()));
    out.U16(0);  // Extra field.
}

}  // namespace

std::string MakePak(const std::vector<PakMember>& members) {
    ByteWriter archive;
    ByteWriter directory;
    for (const PakMember& member : members) {
        const std::string packed = member.deflate ? Deflate(member.contents) : member.contents;
        directory.U32(kZipDirectoryEntryMark);
        directory.U16(kZipVersion);
        Describe(directory, member, packed.size());
        directory.Zeros(10);  // Comment, disk and attributes.
        // Taken before the local header is written, because it is that header's offset. If the
        // first member is "a" with "hi" stored, its header takes 30 bytes and the second entry
        // gets 30 + 1 + 2 = 33.
        directory.U32(static_cast<uint32_t>(archive.Size()));
        directory.Text(member.name);

        archive.U32(kZipLocalHeaderMark);
        Describe(archive, member, packed.size());
        archive.Text(member.name);
        archive.Text(packed);
    }
    const auto directoryOffset = static_cast<uint32_t>(archive.Size());
    archive.Bytes(directory.Data());
    archive.U32(kZipEndRecordMark);
    archive.U32(0);  // Disks.
    archive.U16(static_cast<uint16_t>(members.size()));
    archive.U16(static_cast<uint16_t>(members.size()));
    archive.U32(static_cast<uint32_t>(directory.Size()));
    archive.U32(directoryOffset);
    archive.U16(0);  // Comment.
    return std::string(AsText(archive.Data()));
}
