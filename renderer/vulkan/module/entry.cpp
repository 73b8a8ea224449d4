/*
 * Exports GetRefAPI, which passes the caller's version, its import table (never null, as it is
 * dereferenced) and an entry table built at compile time to R_AnswerRefAPI.
 */
#include "renderer/vulkan/module/entry_table.h"

namespace {

constexpr RefExport kEntryPoints = vk_module_entry_points();

}  // namespace

ZARN_EXPORT const RefExport* GetRefAPI(int version, const RefImport* table) {
    return R_AnswerRefAPI(version, *table, kEntryPoints);
}
