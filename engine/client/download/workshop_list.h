#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_vector.h"

constexpr unsigned kMaxWorkshopItems = 256;

/// The Workshop items that a server needs, and how many words of its list were of no use.
struct WorkshopItemList {
    FixedVector<uint64_t, kMaxWorkshopItems> items;
    unsigned malformed = 0;
    unsigned duplicates = 0;
    unsigned overflow = 0;
};

WorkshopItemList CL_ParseWorkshopItemList(std::string_view text);
void CL_ReportIgnoredWorkshopItems(const WorkshopItemList& list);
