#pragma once

#include <span>
#include <vector>

#include "abi/common/cvar.h"

struct CvarRow;

// The settings that only this module offers; the rest are the shared renderer's, some with this module's rows.

extern CvarRecord *r_dither, *r_presentBits, *r_device, *r_hdrDisplay, *r_hdrDisplayPaperWhite,
    *r_hdrDisplayMaxLuminance, *r_hdrDisplayMaxCLL, *r_hdrDisplayMaxFALL;

/// The module's own rows, in their order.
std::span<const CvarRow> vk_settings_rows();
/// Those registered only while there is no window yet.
std::span<const CvarRow> vk_start_up_rows();
/// The shared rows that this module registers differently.
std::span<const CvarRow> vk_changed_rows();
/// The shared renderer's row of a cvar; null when it has none.
const CvarRow* vk_shared_row(CvarRecord** record);
/// Appends the shared renderer's row of each record, with `options` added; a record without one is passed over.
void vk_append_shared_rows(std::vector<CvarRow>& rows, std::span<CvarRecord** const> records, unsigned options);
