/*
 * Finds, opens, reads and writes demo files. A name with a playable extension stands for that one
 * file, and any other name is searched for through a list of extensions. A file is a row of
 * records, each with a head of two 32-bit numbers, sequence and length, followed by the message
 * bytes. CL_ReadDemoRecord reports the outcome as a status and leaves it to the caller to play on,
 * stop or raise an error.
 */
#include "engine/client/demo/demo_files.h"

#include <array>

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "engine/common/print.h"

namespace {

constexpr char kOldDemoExtension[] = "dm3";
constexpr int kSearchedProtocols[] = {66, 67, kProtocolLegacy, kProtocolExtended, kProtocolRetail};
constexpr int kNoProtocol = -1;

using RecordHead = std::array<uint8_t, 2 * sizeof(int32_t)>;

bool CL_DemoProtocolSupported(int protocol) {
    return Com_IsKnownProtocol(protocol) || protocol == comCvars.protocol->integer;
}

bool IsNumberedExtension(std::string_view extension) { return B_HasPrefix(extension, kDemoExtensionPrefix); }

// The extension must have passed IsNumberedExtension, since substr throws when the text is shorter
// than the prefix.
int CL_ParseDemoExtension(std::string_view extension) {
    return B_TextToInt(extension.substr(std::string_view(kDemoExtensionPrefix).size()));
}

bool DemoExists(const std::string& path) { return static_cast<bool>(ScopedFile(CL_OpenDemoFile(path.c_str()))); }

// Each attempt overwrites `found`, so after a failed search it holds the last path tried, the one
// ending in "dm3", with protocol -1. The caller can still name that path in its message.
DemoFileName CL_FindDemoFile(const std::string& stem) {
    DemoFileName found;
    const auto attempt = [&](const char* extension, int protocol) {
        found = {stem + "." + extension, protocol};
        const bool exists = DemoExists(found.path);
        Com_ConsolePrintf(exists ? "Demo file: %s\n" : "Not found: %s\n", found.path.c_str());
        return exists;
    };
    const auto attemptNumber = [&](int protocol) {
        return attempt(B_FormatTemp("%s%d", kDemoExtensionPrefix, protocol), protocol);
    };

    // When the engine itself runs the retail protocol, that one moves from last to first, and the
    // loop skips it so that it is not tried and reported twice.
    const bool retailFirst = comCvars.protocol->integer == kProtocolRetail;
    if (retailFirst && attemptNumber(kProtocolRetail)) return found;
    for (const int protocol : kSearchedProtocols) {
        if (!(retailFirst && protocol == kProtocolRetail) && attemptNumber(protocol)) return found;
    }
    if (!attempt(kOldDemoExtension, kProtocolLegacy)) found.protocol = kNoProtocol;
    return found;
}

/// One read of a pak's member may give less than there is.
bool CL_ReadFullyFromHandle(FileHandle file, std::span<uint8_t> out) {
    while (!out.empty()) {
        const int count = FS_Read(out.data(), static_cast<int>(out.size()), file);
        // Zero means that the data ended early. A count above the request would carry subspan past
        // the end of the buffer.
        if (count <= 0 || static_cast<size_t>(count) > out.size()) return false;
        out = out.subspan(count);
    }
    return true;
}

bool WriteFully(FileHandle file, ByteSpan bytes) {
    const int length = static_cast<int>(bytes.size());
    return FS_Write(bytes.data(), length, file) == length;
}

}  // namespace

bool CL_IsOldDemoExtension(std::string_view extension) { return B_SameTextNoCase(extension, kOldDemoExtension); }

bool CL_HasPlayableDemoExtension(const char* name) {
    const std::string_view extension = B_ExtensionOf(name);
    return CL_IsOldDemoExtension(extension) ||
           (IsNumberedExtension(extension) && CL_DemoProtocolSupported(CL_ParseDemoExtension(extension)));
}

DemoFileName CL_ResolveDemoName(const char* argument) {
    const std::string path = B_FormatTemp("%s/%s", kDemoDirectory, argument);
    const std::string_view extension = B_ExtensionOf(path);
    if (CL_IsOldDemoExtension(extension)) return {path, DemoExists(path) ? kProtocolLegacy : kNoProtocol};
    if (!IsNumberedExtension(extension)) return CL_FindDemoFile(path);

    const int protocol = CL_ParseDemoExtension(extension);
    // A supported extension is taken at its word: if that file is missing, no other is tried.
    if (CL_DemoProtocolSupported(protocol)) return {path, DemoExists(path) ? protocol : kNoProtocol};
    if (protocol > 0) {
        Com_ConsolePrintf("Protocol %d not supported for demos\n", protocol);
    } else {
        Com_ConsolePrintf("Invalid demo protocol extension: %s\n", extension.data());
    }
    return CL_FindDemoFile(std::string(B_WithoutExtension(path)));
}

FileHandle CL_OpenDemoFile(const char* path) {
    // The pure restriction is lifted for the open alone, and ScopeExit restores it on every way
    // out.
    FS_SuspendPure();
    const ScopeExit resume(FS_ResumePure);
    FileHandle file = kNoFile;
    FS_FOpenFileRead(path, &file);
    return file;
}

DemoRecord CL_ReadDemoRecord(FileHandle file, std::span<uint8_t, kMaxMessageBytes> message) {
    using enum DemoRecord::Status;
    RecordHead head;
    // A file that stops without an end marker, or in the middle of a head, counts as ended and not
    // as truncated.
    if (!CL_ReadFullyFromHandle(file, head)) return {kEnd};

    ByteReader reader(head);
    // Braces evaluate from left to right, so the sequence is read before the length, as the file
    // has them.
    DemoRecord record = {kMessage, reader.I32(), reader.I32()};
    if (record.length == kEndOfDemo) {
        record.status = kEnd;
    } else if (!B_InRange(record.length, kMaxMessageBytes + 1)) {
        // The length must be tested before first() uses it, as that may not ask for more than the
        // buffer holds. The + 1 admits a message that fills the buffer exactly.
        record.status = kBadLength;
    } else if (!CL_ReadFullyFromHandle(file, message.first(record.length))) {
        record.status = kTruncated;
    }
    return record;
}

bool CL_WriteDemoRecord(FileHandle file, int32_t sequence, ByteSpan message) {
    return Demo_WriteRecordHead(file, sequence, static_cast<int32_t>(message.size())) && WriteFully(file, message);
}

// The marker fills both fields, though CL_ReadDemoRecord looks for it only in the length.
bool CL_WriteDemoEnd(FileHandle file) { return Demo_WriteRecordHead(file, kEndOfDemo, kEndOfDemo); }
