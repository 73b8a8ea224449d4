/*
 * Sends paks to clients that are not yet in the game, as fast as their rate and their
 * confirmations allow. SV_BeginDownload opens the file but sends none of it; SV_SendQueuedPackets
 * pushes the blocks out, and SV_ConfirmDownloadBlock moves the window on. Two counters carry the
 * progress: confirmedBlocks, and nextBlock, which a timeout sets back. While inProgress is set,
 * client_message.cpp takes no moves and sends no game state; SV_FinishDownloads clears it.
 */
#include "engine/server/clients/downloads.h"

#include <string>

#include "base/text/numbers.h"
#include "base/time_units.h"
#include "engine/common/cmd/args.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/transmit.h"
#include "engine/server/cvars.h"
#include "engine/server/server.h"
#include "engine/server/state.h"

// A file is its data blocks and then an empty one. A client cannot read the first block or the last a second time, so
// those two are held messages; between them a window of blocks is under way, and a gap sends the window again.

namespace {

/// One block makes one packet.
constexpr int kBlockBytes = 1100;
/// The client confirms each block with a reliable command, of which it can have only so many.
constexpr int kWindowBlocks = kReliableCommandSlots / 2;
constexpr int kRetryMsec = 300;
constexpr int kNothingDueMsec = 1000;
constexpr int kRefusedSize = -1;

int DataBlocks(const Download& download) { return download.size / kBlockBytes + (download.size % kBlockBytes != 0); }

void Refuse(ServerClient& client, const std::string& reason) {
    // A refusal is written as block 0 with a negative size and the reason in place of data. It
    // leaves inProgress set, so the client has to send "donedl" before it can go on.
    OutgoingMessage message(client);
    MSG_WriteUInt8(message.msg, svc_download);
    MSG_WriteInt16(message.msg, 0);
    MSG_WriteInt32(message.msg, kRefusedSize);
    MSG_WriteString(message.msg, reason, client.channel.flavour);
    message.SendHeld();
}

void SendBlock(ServerClient& client) {
    Download& download = client.download;
    const int block = download.nextBlock++;
    const bool isLast = block == DataBlocks(download);
    // With 2500 bytes, blocks 0 and 1 carry 1100 each, block 2 carries 300, and block 3 is the
    // empty one. A file of no bytes has block 0 as its first and last.
    const int length = isLast ? 0 : std::min(kBlockBytes, download.size - block * kBlockBytes);

    uint8_t bytes[kBlockBytes];
    if (!isLast && (FS_Seek(download.file, block * kBlockBytes, kSeekStart) != 0 ||
                    FS_Read(bytes, length, download.file) != length)) {
        return SV_DropClient(client, "was downloading a file that the server can no longer read");
    }

    OutgoingMessage message(client);
    MSG_WriteUInt8(message.msg, svc_download);
    MSG_WriteInt16(message.msg, block);
    if (block == 0) MSG_WriteInt32(message.msg, download.size);
    MSG_WriteInt16(message.msg, length);
    MSG_WriteBlock(message.msg, {bytes, static_cast<size_t>(length)});
    if (block == 0 || isLast) {
        message.SendHeld();
    } else {
        message.Send(svCvars.downloadRate->integer * 1024);
    }
    // The last block is repeated as a held message, without the file. Closing it also ends the
    // loop in PumpDownload.
    if (isLast) SV_CloseDownload(client);
}

bool WindowHasRoom(const Download& download) {
    // The empty block waits until all data is confirmed, because sending it closes the file and no
    // gap could be filled after that.
    if (download.nextBlock == DataBlocks(download)) return download.confirmedBlocks == download.nextBlock;
    return download.nextBlock < download.confirmedBlocks + kWindowBlocks;
}

/// Returns the ms until the download needs attention again, unless a confirmation comes first.
int PumpDownload(ServerClient& client) {
    Download& download = client.download;
    const int now = Sys_ElapsedMilliseconds();
    if (B_WrappingSub(now, download.lastProgress) >= kRetryMsec) {
        // Goes back to the first unconfirmed block: with 5 confirmed and 20 next, 5 is sent again.
        // Block 0 is repeated as a held message, so the return stops at 1, and a download that has
        // sent nothing stays at 0.
        download.nextBlock = std::min(download.nextBlock, std::max(download.confirmedBlocks, 1));
        download.lastProgress = now;
    }
    while (download.file != kNoFile && !client.held.pending && WindowHasRoom(download)) {
        // The wait is turned into ms with one added, so that the caller does not come back too
        // soon: 2500 microseconds give 3.
        if (const int64_t wait = SV_RateWait(client); wait > 0)
            return static_cast<int>(wait / kMicrosecondsPerMsec) + 1;
        SendBlock(client);
    }
    return kRetryMsec;
}

}  // namespace

void SV_BeginDownload(ServerClient& client) {
    if (!client.HasConnection() || client.state == kSlotActive) return;
    SV_CloseDownload(client);
    Download& download = client.download;
    download.inProgress = true;

    const std::string name = Cmd_ArgText(1);
    if (!(svCvars.allowDownload->integer & kServerOffersDownloads)) {
        return Refuse(client, "This server offers no downloads. Get " + name + " elsewhere before you connect.");
    }
    if (FS_IsRetailPak(name)) return Refuse(client, name + " belongs to the retail game, and cannot be downloaded.");
    download.size = FS_OpenReferencedPak(name.c_str(), &download.file);
    if (download.size < 0) return Refuse(client, name + " is not one of the paks that this server uses.");

    download.lastProgress = Sys_ElapsedMilliseconds();
    Com_ConsolePrintf("%s^7 is downloading %s\n", client.name, name.c_str());
}

void SV_ConfirmDownloadBlock(ServerClient& client) {
    Download& download = client.download;
    if (download.file == kNoFile || download.confirmedBlocks >= DataBlocks(download) || download.nextBlock == 0) return;
    // Only the low 16 bits of a block's number travel.
    if (static_cast<uint16_t>(B_TextToInt(Cmd_ArgText(1))) != static_cast<uint16_t>(download.confirmedBlocks)) return;
    // A confirmation can arrive after a timeout has set nextBlock back to this very block. Raising
    // it keeps the block from being sent again.
    download.nextBlock = std::max(download.nextBlock, ++download.confirmedBlocks);
    download.lastProgress = Sys_ElapsedMilliseconds();
}

void SV_CloseDownload(ServerClient& client) {
    FS_CloseHandle(client.download.file);
    // Keeps inProgress, for the client may ask for another file before "donedl". The file becomes
    // kNoFile, which stops the sending and makes late confirmations count for nothing.
    client.download = {.inProgress = client.download.inProgress};
}

void SV_FinishDownloads(ServerClient& client) {
    if (!client.HasConnection() || client.state == kSlotActive) return;
    SV_CloseDownload(client);
    client.download.inProgress = false;
    SV_LogClientStateChange(client, kSlotConnected);
    client.state = kSlotConnected;
}

int SV_SendQueuedPackets() {
    // The download that is due soonest decides the result; this value stands when no client has a
    // file open.
    int wait = kNothingDueMsec;
    for (ServerClient& client : server.clients) {
        if (client.download.file != kNoFile) wait = std::min(wait, PumpDownload(client));
    }
    return wait;
}
