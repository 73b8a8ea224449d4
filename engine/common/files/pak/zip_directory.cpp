/*
 * Turns the directory of a zip archive into a list of entries, and later leads from an entry to
 * its data. Zip_ReadDirectory has FindDirectory search the tail for the end record, loads the
 * whole directory into memory, and takes it apart with one ReadEntry call per member. Problems
 * travel as constant texts, with null for none. Offsets in the finished entries count from the
 * start of the file, foreign bytes included, and Zip_SeekToData expects them so.
 */
#include "engine/common/files/pak/zip_directory.h"

#include <algorithm>

#include "abi/common/zip_format.h"
#include "base/bytes/byte_reader.h"
#include "engine/common/files/paths.h"

namespace {

/// Stands before the end record of an archive whose sizes and offsets need 64 bits.
constexpr uint32_t kZip64LocatorMark = B_FourCC("PK\6\7");
constexpr uint32_t kZip64LocatorSize = 20;
/// What the end record holds in a size or an offset that only its 64-bit twin can hold.
constexpr uint32_t kZip64Field = 0xFFFFFFFF;
/// The flat archive format of older games.
constexpr uint32_t kFlatArchiveMark = B_FourCC("PACK");

constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint32_t kLocalNameLengthOffset = 26;
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kLongestComment = 0xFFFF;
constexpr uint32_t kLargestDirectory = 64 << 20;

constexpr uint16_t kEncryptedFlag = 0x1;
/// No deflate stream grows by more than this.
constexpr uint64_t kBestDeflateRatio = 1032;

struct DirectoryPlace {
    uint32_t entryCount;
    uint32_t offset;
    uint32_t size;
    uint32_t prefixSize;  ///< Of foreign bytes ahead of the archive, which its offsets do not count.
};

const char* FindDirectory(ByteSource& archive, DirectoryPlace& place) {
    // The end record is followed by a comment of up to 65535 bytes, so it must start within the
    // last 65557 bytes of a whole archive.
    std::vector<uint8_t> tail(std::min(archive.Size(), kEndRecordSize + kLongestComment));
    const uint32_t tailOffset = archive.Size() - static_cast<uint32_t>(tail.size());
    if (!archive.ReadAt(tailOffset, tail)) return "it cannot be read";

    // The search runs backwards from the last place where a record fits. The index is signed
    // because a file of 10 bytes starts it at -12, and the loop must then not run at all.
    for (int64_t at = static_cast<int64_t>(tail.size()) - kEndRecordSize; at >= 0; --at) {
        ByteReader record = ByteReader(tail).Slice(at, kEndRecordSize);
        if (record.U32() != kZipEndRecordMark) continue;
        const bool split = record.U32() != 0;
        record.U16();  // Entries on this disk.
        place.entryCount = record.U16();
        place.size = record.U32();
        const uint32_t statedOffset = record.U32();

        const uint32_t end = tailOffset + static_cast<uint32_t>(at);
        if (split) return "it is one part of a split archive";
        const bool hasLocator =
            at >= kZip64LocatorSize &&
            ByteReader(tail).Slice(at - kZip64LocatorSize, kZip64LocatorSize).U32() == kZip64LocatorMark;
        if (hasLocator || place.size == kZip64Field || statedOffset == kZip64Field) {
            return "it is a zip64 archive, which is not read";
        }
        // The size is tested first so that end - place.size cannot wrap. Its cap also bounds the
        // buffer that Zip_ReadDirectory allocates.
        if (place.size > std::min(end, kLargestDirectory) || statedOffset > end - place.size) {
            return "its directory lies outside it";
        }
        // The directory is taken to end where the end record begins, and the stated offset only
        // serves to find the prefix. With the record at 1000, a size of 200 and a stated offset of
        // 700, the directory starts at 800 and the prefix is 100 bytes.
        place.offset = end - place.size;
        place.prefixSize = place.offset - statedOffset;
        return nullptr;
    }

    uint8_t start[sizeof(kFlatArchiveMark)];
    const bool flat = archive.ReadAt(0, start) && ByteReader(start).U32() == kFlatArchiveMark;
    return flat ? "PACK archives are not supported" : "it is not a zip archive, or it is cut short";
}

const char* ReadEntry(ByteReader& directory, ZipEntry& entry) {
    const uint32_t mark = directory.U32();
    directory.U32();  // Versions.
    const uint16_t flags = directory.U16();
    const uint16_t method = directory.U16();
    directory.U32();  // Time and date.
    entry.crc = directory.U32();
    entry.packedSize = directory.U32();
    entry.size = directory.U32();
    const uint16_t nameLength = directory.U16();
    const uint16_t extraLength = directory.U16();
    const uint16_t commentLength = directory.U16();
    directory.U64();  // Disk and attributes.
    entry.headerOffset = directory.U32();
    entry.name = AsText(directory.Bytes(nameLength));
    directory.Skip(extraLength + commentLength);

    // Nothing that was read decides anything before this test, which covers all the reads above at
    // once.
    if (!directory.Ok() || mark != kZipDirectoryEntryMark) return "its directory is damaged";
    if (flags & kEncryptedFlag) return "it is encrypted";
    if (method != kZipMethodStored && method != kZipMethodDeflate) return "it uses a compression other than deflate";
    entry.deflated = method == kZipMethodDeflate;
    // Comes before the caller looks for a closing slash and judges the name, so both see one kind
    // of slash.
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    return nullptr;
}

}  // namespace

bool Zip_EntryIsPlausible(const ZipEntry& entry, uint32_t archiveSize) {
    // The sum needs 64 bits: in 32 bits an offset of 0xFFFFFFF0 plus the header's 30 would wrap to
    // 14 and pass.
    if (uint64_t{entry.headerOffset} + kLocalHeaderSize + entry.packedSize > archiveSize) return false;
    if (!entry.deflated) return entry.size == entry.packedSize;
    // A member of 100 packed bytes may claim up to 103200 bytes, and one without packed bytes must
    // be empty.
    return entry.size < INT32_MAX && entry.size <= entry.packedSize * kBestDeflateRatio;
}

// After a problem the two lists are not to be used: they may hold older contents or only the
// members before the bad one.
const char* Zip_ReadDirectory(ByteSource& archive, std::vector<ZipEntry>& entries,
                              std::vector<std::string>& unsafeNames) {
    DirectoryPlace place{};
    if (const char* problem = FindDirectory(archive, place)) return problem;
    std::vector<uint8_t> bytes(place.size);
    if (!archive.ReadAt(place.offset, bytes)) return "it cannot be read";

    ByteReader directory(bytes);
    entries.clear();
    unsafeNames.clear();
    for (uint32_t i = 0; i < place.entryCount; ++i) {
        ZipEntry entry{};
        if (const char* problem = ReadEntry(directory, entry)) return problem;
        // The entry's offset does not count the prefix yet, so the limit must not either: 800 -
        // 100 = 700 in the example above. Members thus have to end before the directory starts,
        // and adding the prefix afterwards cannot overflow.
        if (!Zip_EntryIsPlausible(entry, place.offset - place.prefixSize)) return "a member lies outside it";
        entry.headerOffset += place.prefixSize;
        if (entry.name.ends_with('/')) continue;
        if (FS_IsSafePath(entry.name)) {
            entries.push_back(std::move(entry));
        } else {
            unsafeNames.push_back(std::move(entry.name));
        }
    }
    return nullptr;
}

bool Zip_SeekToData(ByteSource& archive, const ZipEntry& entry) {
    uint8_t bytes[kLocalHeaderSize];
    if (!archive.ReadAt(entry.headerOffset, bytes)) return false;
    ByteReader header(bytes);
    if (header.U32() != kZipLocalHeaderMark) return false;
    header.Seek(kLocalNameLengthOffset);
    // Both lengths come from the local header, since its extra field may differ from the
    // directory's. With a header at 150, a name of 8 and an extra field of 4, the data starts at
    // 192.
    const uint32_t nameLength = header.U16();
    const uint32_t extraLength = header.U16();
    return archive.Seek(entry.headerOffset + kLocalHeaderSize + nameLength + extraLength);
}
