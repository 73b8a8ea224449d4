/*
 * Packs a set of files into a zip archive in memory. The members are deflated and summed in
 * parallel, then written one after another in the set's order, while the central directory grows
 * beside them in a second buffer. That directory and the end record close the archive.
 */
#include "tools/datagen/formats/zip_writer.h"

#define ZLIB_CONST
#include <zlib.h>

#include "abi/common/zip_format.h"
#include "base/bytes/byte_writer.h"
#include "tools/datagen/pipeline/error.h"
#include "tools/datagen/pipeline/parallel.h"

namespace datagen {
namespace {

/// The first of January 1980, the earliest that the format can hold.
constexpr uint16_t kFirstDate = 1 << 5 | 1;
/// The comment's length, the disk number and both sets of attributes.
constexpr size_t kUnusedEntryBytes = 10;
constexpr int kCompressionLevel = 4;
constexpr int kDeflateMemoryLevel = 8;

// Borrows the path and the bytes from the file set, which must outlive it. The other two fields
// are filled in by the parallel pass.
struct Member {
    const std::string& path;
    const Bytes& plain;
    Bytes deflated;
    uint32_t crc;

    // A tie stays stored. So does an empty file, whose deflated form still takes some bytes.
    bool IsDeflated() const { return deflated.size() < plain.size(); }
    const Bytes& Contents() const { return IsDeflated() ? deflated : plain; }
};

Bytes Deflate(const Bytes& plain) {
    z_stream stream = {};
    // Negative window bits give a raw deflate stream without zlib's own header and checksum, as
    // zip needs.
    deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets one call with Z_FINISH do the whole work, so a status other
    // than Z_STREAM_END is a failure.
    Bytes packed(deflateBound(&stream, plain.size()));
    stream.next_in = plain.data();
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    // Comes before the throw, so that zlib's state is released on failure too.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw DataError("a pak member could not be deflated");
    return packed;
}

/// The fields that a member's header and its directory entry share.
void Describe(const Member& member, ByteWriter& out) {
    out.U16(kZipVersion);
    out.U16(0);  // Flags.
    out.U16(member.IsDeflated() ? kZipMethodDeflate : kZipMethodStored);
    out.U16(0);  // Time of day.
    out.U16(kFirstDate);
    out.U32(member.crc);
    out.U32(static_cast<uint32_t>(member.Contents().size()));
    out.U32(static_cast<uint32_t>(member.plain.size()));
    out.U16(static_cast<uint16_t>(member.path.size()));
    out.U16(0);  // The length of the extra field.
}

}  // namespace

Bytes WriteZip(const FileSet& files) {
    std::vector<Member> members;
    for (const auto& [path, bytes] : files) members.push_back({path, bytes});
    // The end record counts the members in 16 bits.
    if (members.size() > UINT16_MAX) throw DataError("too many files for one pak");
    // A task touches just its own member and the vector no longer grows, so the result does not
    // depend on the order in which tasks run.
    ParallelFor(members.size(), [&](size_t index) {
        Member& member = members[index];
        member.deflated = Deflate(member.plain);
        member.crc = static_cast<uint32_t>(crc32_z(0, member.plain.data(), member.plain.size()));
    });

    ByteWriter out;
    ByteWriter directory;
    for (const Member& member : members) {
        directory.U32(kZipDirectoryEntryMark);
        // The version that made the entry. The directory has this field ahead of the shared ones;
        // the local header does not.
        directory.U16(kZipVersion);
        Describe(member, directory);
        directory.Zeros(kUnusedEntryBytes);
        // Where the member's local header will start, so it must be read before that header is
        // written.
        directory.U32(static_cast<uint32_t>(out.Size()));
        directory.Text(member.path);

        out.U32(kZipLocalHeaderMark);
        Describe(member, out);
        out.Text(member.path);
        out.Bytes(member.Contents());
    }
    const auto directoryOffset = static_cast<uint32_t>(out.Size());
    out.Bytes(directory.Data());
    out.U32(kZipEndRecordMark);
    out.U32(0);  // Disk numbers.
    // The members on this disk, then those in the whole archive.
    out.U16(static_cast<uint16_t>(members.size()));
    out.U16(static_cast<uint16_t>(members.size()));
    out.U32(static_cast<uint32_t>(directory.Size()));
    out.U32(directoryOffset);
    out.U16(0);  // The comment's length.
    return out.Take();
}

}  // namespace datagen
