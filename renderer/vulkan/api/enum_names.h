#pragma once

#include <algorithm>
#include <span>

// Tables that name the values of a Vulkan enumeration, for logs and reports.

template <typename Enum>
struct vk_enum_name {
    Enum value;
    const char* name;
};

/// A table entry named by the enumerant's own text.
#define ZARN_VK_ENUM_NAME(value) \
    { value, #value }

/// The name that the table gives the value; null when it gives none.
template <typename Enum>
const char* vk_find_enum_name(std::span<const vk_enum_name<Enum>> table, Enum value) {
    const auto known = std::ranges::find(table, value, &vk_enum_name<Enum>::value);
    return known != table.end() ? known->name : nullptr;
}
