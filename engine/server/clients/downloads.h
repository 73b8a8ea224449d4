#pragma once

struct ServerClient;

// The client commands of a download in blocks: "download", "nextdl", "stopdl" and "donedl".

void SV_BeginDownload(ServerClient& client);
void SV_ConfirmDownloadBlock(ServerClient& client);
void SV_CloseDownload(ServerClient& client);
/// The client has all that it needs, and is sent the game state again.
void SV_FinishDownloads(ServerClient& client);
