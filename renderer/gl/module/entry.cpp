/*
 * Hands the engine a function table built at compile time: the shared front end's entry points
 * with three set to this renderer's own functions, answered on request through R_AnswerRefAPI.
 */
#include "renderer/common/engine/entry_points.h"
#include "renderer/gl/module/life_cycle.h"
#include "renderer/gl/post/chain.h"

namespace {

constexpr RefExport EntryPoints() {
    RefExport table = R_FrontEndEntryPoints();
    table.RE_Shutdown = RE_Shutdown;
    table.RE_FramebufferChainActive = RE_FramebufferChainActive;
    table.RE_FinishPendingGL = RE_FinishPendingGL;
    return table;
}
constexpr RefExport kEntryPoints = EntryPoints();

}  // namespace

ZARN_EXPORT const RefExport* GetRefAPI(int version, const RefImport* table) {
    return R_AnswerRefAPI(version, *table, kEntryPoints);
}
