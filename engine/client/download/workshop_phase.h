#pragma once

#include <cstdint>

// Has Steam fetch the Workshop items that a server needs. An item that cannot be had is skipped: the ordinary check of
// the paks comes afterwards in any case.

void CL_WorkshopInit();
void CL_WorkshopShutdown();

/// Takes the server's list of items. True when the phase runs; it then calls CL_InitDownloads at its end.
bool CL_WorkshopBegin(const char* list);
void CL_WorkshopFrame();
void CL_WorkshopCancel();
bool CL_WorkshopActive();

/// Item 0 is the one that is being downloaded. False when nothing is known of it.
bool CL_WorkshopDownloadProgress(uint64_t item, uint64_t& done, uint64_t& total);
