#pragma once

#include <cstddef>
#include <new>
#include <string_view>

// The menu system's memory. Nothing is freed before both pools are emptied at once.

void Menu_ResetPools(size_t itemPoolBytes, size_t stringPoolBytes);

/// Null, with a message, when the item pool is exhausted.
void* UI_Alloc(size_t size);
template <typename Record>
Record* Menu_NewRecord() {
    void* memory = UI_Alloc(sizeof(Record));
    return memory ? new (memory) Record{} : nullptr;
}

/// The pool's one copy of the text; null when there is no room for it.
const char* Menu_InternString(std::string_view text);
inline const char* Menu_InternOrEmpty(std::string_view text) {
    const char* pooled = Menu_InternString(text);
    return pooled ? pooled : "";
}

struct MenuPoolUse {
    size_t used, size;  ///< In bytes.
};
MenuPoolUse Menu_ItemPoolUse();
MenuPoolUse Menu_StringPoolUse();
/// Whether the item pool has refused a request since it was emptied.
bool Menu_OutOfMemory();
