/*
 * Publishes the current download in cvars, as text. CL_WorkshopDownloadProgress reads the item,
 * count and size back, so they have to stay plain decimal numbers.
 */
#include "engine/client/download/progress.h"

#include <cinttypes>

#include "base/text/format.h"
#include "engine/client/state/client_static.h"
#include "engine/common/cvar/cvar.h"

void CL_ShowDownloadStart(const char* name, uint64_t item) {
    Cvar_Store("cl_downloadName", name);
    Cvar_Store("cl_downloadItem", item ? B_FormatTemp("%" PRIu64, item) : "");
    Cvar_StoreInt("cl_downloadTime", clStatic.realTime);
    // Clears the figures of the previous download; a total of 0 stands until a size is known.
    CL_ShowDownloadProgress(0, 0);
}

void CL_ShowDownloadProgress(int64_t received, int64_t total) {
    Cvar_Store("cl_downloadCount", B_FormatTemp("%" PRId64, received));
    Cvar_Store("cl_downloadSize", B_FormatTemp("%" PRId64, total));
}

void CL_ShowNoDownload() {
    CL_ShowDownloadStart("");
    Cvar_Store("cl_downloadTime", "0");
}

const char* CL_FormatByteCount(int64_t count) {
    constexpr int64_t kKilobyte = 1024;
    constexpr int64_t kMegabyte = kKilobyte * kKilobyte;
    if (count < kKilobyte) return B_FormatTemp("%" PRId64 "B", count);
    if (count < kMegabyte) return B_FormatTemp("%" PRId64 "KB", count / kKilobyte);
    // The tenth is cut off, not rounded: 1572864 bytes leave 524288 over, and 524288 * 10 /
    // 1048576 is 5, so "1.5MB".
    return B_FormatTemp("%" PRId64 ".%" PRId64 "MB", count / kMegabyte, count % kMegabyte * 10 / kMegabyte);
}
