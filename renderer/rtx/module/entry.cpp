#include "renderer/rtx/module/spine_checks.h"
#include "renderer/vulkan/module/entry_table.h"

namespace {

constexpr RefExport kEntryPoints = vk_module_entry_points();

}  // namespace

ZARN_EXPORT const RefExport* GetRefAPI(int version, const RefImport* table) {
    // Every routine of the back end reports through the hooks, so they are in place before R_Init.
    vk_set_hooks(rtx_backend_hooks());
    return R_AnswerRefAPI(version, *table, kEntryPoints);
}
