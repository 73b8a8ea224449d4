#pragma once

#include <cstdint>

// The one download that the user has asked for by its number. It shows its progress in the client's download cvars.

void Workshop_PollDownload(int now);
/// Takes Steam's word on how a download went. False when it is about another item.
bool Workshop_NoteDownloadResult(uint64_t item, bool succeeded);
void Workshop_ClearDownload();
