/*
 * Hands the value's address and the caller's buffer to the retail JSON reader, along with process
 * memory access.
 */
#include "steam/provider/slots.h"
#include "steam/retail_json/reader.h"
#include "steam/system/native.h"

namespace zarn::steam {

int32_t readRetailJson(const void* value, char* out, uint32_t capacity, uint32_t* outLength) {
    return readRetailJsonValue(Native_ProcessMemory(), reinterpret_cast<uintptr_t>(value), out, capacity, outLength);
}

}  // namespace zarn::steam
