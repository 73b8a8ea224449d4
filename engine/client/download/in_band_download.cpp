/*
 * Receives a pak in blocks from the game server's messages, writes it to a temporary file and
 * hands the finished file to CL_InstallDownloadedPak. CL_BeginDownload sets the names and counters
 * and asks the server; CL_ParseDownload then takes one block per call, and Append acknowledges it.
 * The state is in clConnection.download, where a non-empty temporaryName means that a download is
 * under way. An empty block ends the file, and CL_NextDownload carries on from there.
 */
#include "engine/client/download/in_band_download.h"

#include <string>
#include <utility>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/demo/demo.h"
#include "engine/client/download/pak_checks.h"
#include "engine/client/download/pak_downloads.h"
#include "engine/client/download/progress.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/connection.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"

namespace {

DownloadState& download = clConnection.download;

/// Only the low 16 bits travel: the block is the nearest one to the expected that has them.
int32_t ReadBlockNumber(msg_t& msg) {
    // The difference wraps to between -32768 and 32767. With block 65536 expected, a 0 on the wire
    // gives 65536 and a 65535 gives 65535, a repeat of the block before.
    return download.expectedBlock + static_cast<int16_t>(MSG_ReadInt16(msg) - download.expectedBlock);
}

/// A server that refuses the download gives a negative size and its reason.
void ReadFileSize(msg_t& msg) {
    download.announcedSize = MSG_ReadInt32(msg);
    if (download.announcedSize < 0) Com_RaiseError(kErrorDrop, "%s", MSG_ReadText(msg, clConnection.channel.flavour));
}

ByteSpan ReadChunk(msg_t& msg, std::span<uint8_t, kMaxMessageBytes> buffer) {
    const int length = MSG_ReadInt16(msg);
    // A negative length must not reach first(), so it goes straight to the error below.
    if (length >= 0) MSG_ReadBlock(msg, buffer.first(length));
    if (length < 0 || MSG_ReadFailed(msg))
        Com_RaiseError(kErrorDrop, "CL_ParseDownload: Invalid size %d for download chunk", length);
    return buffer.first(length);
}

// The signature is checked before the file is created, so a refused pak leaves nothing on disk. An
// empty first block fails here too.
bool OpenTemporaryFile(ByteSpan firstChunk) {
    if (!CL_IsPakSignature(firstChunk)) {
        Com_ConsolePrintf("^3Invalid pak signature for %s\n", download.localName);
        return false;
    }
    download.file = FS_SV_FOpenFileWrite(download.temporaryName);
    if (download.file == kNoFile) Com_ConsolePrintf("Could not create %s\n", download.temporaryName);
    return download.file != kNoFile;
}

// The discard comes before CL_NextDownload, which may fill in the same names for another pak.
void SkipThisPak() {
    download.skippedPak = true;
    CL_AddReliableCommand("stopdl");
    CL_DiscardInBandDownload();
    CL_NextDownload();
}

[[noreturn]] void RaiseWriteError() {
    // Copied because the discard empties temporaryName before the message is built.
    const std::string name = download.temporaryName;
    CL_DiscardInBandDownload();
    Com_RaiseError(kErrorDrop, "Could not write %s", name.c_str());
}

void Append(ByteSpan chunk) {
    const int length = static_cast<int>(chunk.size());
    if (length > 0 && FS_Write(chunk.data(), length, download.file) != length) RaiseWriteError();

    // Acknowledges the block just written, then expects the next: after block 5 this sends "nextdl
    // 5" and waits for 6. A failed write does not get this far.
    CL_AddReliableCommand(B_FormatTemp("nextdl %d", download.expectedBlock++));
    download.byteCount = B_WrappingAdd(download.byteCount, length);
    CL_ShowDownloadProgress(download.byteCount, download.announcedSize);
}

void Finish() {
    // Closing can fail as a write does, so the file counts as whole only after it.
    if (!FS_CloseHandle(std::exchange(download.file, kNoFile))) RaiseWriteError();
    const std::string temporaryName = download.temporaryName;
    // Emptied before the install, which may raise an error; a later discard then has no file left
    // to delete.
    download.temporaryName[0] = '\0';
    CL_InstallDownloadedPak(temporaryName.c_str(), download.localName);

    // The server repeats the last block until it is acknowledged, and mounting the paks takes a while.
    CL_WritePacket(1);
    CL_NextDownload();
}

}  // namespace

void CL_BeginDownload(const char* localName, const char* remoteName) {
    Com_DeveloperPrintf("***** CL_BeginDownload *****\nLocalname: %s\nRemotename: %s\n****************************\n",
                        localName, remoteName);
    B_strncpyz(download.localName, localName);
    B_Format(download.temporaryName, "%s.tmp", localName);
    download.expectedBlock = 0;
    download.byteCount = 0;
    download.announcedSize = 0;
    // Makes CL_DownloadsComplete send "donedl" even if no pak gets installed.
    download.serverAwaitsDone = true;

    CL_ShowDownloadStart(remoteName);
    CL_AddReliableCommand(B_FormatTemp("download %s", remoteName));
}

bool CL_ParseDownload(msg_t& msg) {
    if (!download.temporaryName[0]) {
        Com_ConsolePrintf("Server sending download, but no download was requested\n");
        CL_AddReliableCommand("stopdl");
        return false;
    }
    if (clConnection.demo.recording) CL_StopRecord_f();

    const int32_t block = ReadBlockNumber(msg);
    // A repeated block 0 carries the size as well, so it is read before the block number is
    // compared; otherwise the chunk would be read from the wrong place.
    if (block == 0) ReadFileSize(msg);
    uint8_t buffer[kMaxMessageBytes];
    const ByteSpan chunk = ReadChunk(msg, buffer);
    // The chunk has been consumed by now, so a repeated or early block is dropped without harm to
    // the rest of the message.
    if (block != download.expectedBlock) {
        Com_DeveloperPrintf("CL_ParseDownload: Expected block %d, got %d\n", download.expectedBlock, block);
        return true;
    }

    if (download.file == kNoFile && !OpenTemporaryFile(chunk)) {
        SkipThisPak();
        return false;
    }
    Append(chunk);
    if (chunk.empty()) Finish();
    return true;
}

void CL_DiscardInBandDownload() {
    FS_CloseHandle(std::exchange(download.file, kNoFile));
    if (download.temporaryName[0]) FS_SV_HomeRemove(download.temporaryName);
    download.temporaryName[0] = '\0';
    download.localName[0] = '\0';
}
