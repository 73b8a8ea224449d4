#pragma once

#include <cstdint>

// The cvars through which the menus and the console show a download. `item` is a Workshop item, or 0.

void CL_ShowDownloadStart(const char* name, uint64_t item = 0);
void CL_ShowDownloadProgress(int64_t received, int64_t total);
void CL_ShowNoDownload();

/// As in "1023B", "12KB" or "1.5MB"; valid as long as a text of B_FormatTemp.
const char* CL_FormatByteCount(int64_t count);
