/*
 * Prints the state of the advertisement cells to the console, either once per change while a
 * setting is on or in full when a command asks. The dump shows how the last recorded view saw each
 * cell along with the engine's own status texts, while the command lists what was loaded from the
 * map. Engine services that are not set are passed over or shown as a default.
 */
#include "renderer/common/world/ad_reports.h"

#include <algorithm>

#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/ad_cells.h"

namespace {

constexpr int kMaxStatusLines = 128;

// What the last dump was printed for. Only the latest map is remembered, so going from one map to
// another and back prints three times.
struct {
    int modificationCount = -1;
    char worldName[kMaxGamePath] = "";
} lastDump;

/// A text that the engine gives for a number.
class StatusText {
public:
    StatusText(void (*fetch)(int, char*, int), int number) {
        if (fetch) fetch(number, text_, sizeof(text_));
    }
    // The pointer leads into this object. A temporary made among the arguments of R_Print lives
    // until that call has returned, but the pointer must not be kept beyond it.
    const char* OrNone() const { return text_[0] ? text_ : "<none>"; }

private:
    char text_[256] = "";
};

void DumpStatusLines(const char* list, int (*countLines)(), void (*fetch)(int, char*, int)) {
    if (!countLines || !fetch) return;
    // If the engine reports 200 lines, only 0 to 127 are printed; a count of zero or less prints
    // none.
    const int count = std::min(countLines(), kMaxStatusLines);
    for (int i = 0; i < count; ++i) R_Print("r_debugAds: %s[%d]=%s\n", list, i, StatusText(fetch, i).OrNone());
}

// The sighting is meaningful because R_UpdateAdCells dumps only after its main view has gone over
// all the cells.
void DumpCell(int index, const AdvertisementCell& cell) {
    const AdCellSighting& seen = cell.sighting;
    R_Print("r_debugAds: [%d] cell=%d source=%d display=%d cull=%d area=%d projectedNormal=(%.3f %.3f) label=%s\n",
            index, cell.id, cell.sourceIndex, services.AdCellState ? services.AdCellState(cell.id) : 0, seen.cull,
            seen.sceneArea, seen.projectedNormal.x, seen.projectedNormal.y,
            StatusText(services.AdCellStateText, cell.id).OrNone());
}

void ListCell(int index, const AdvertisementCell& cell) {
    // This may be empty: outside the ray-traced rules, loading accepts a model without surfaces,
    // so the first one is read only after a check.
    const std::span<WorldSurface> surfaces = world->models[cell.modelIndex].surfaces;
    R_Print("advertlist: [%d] cellId=%d sourceIndex=%d model=*%d surfaces=%d shader=%s center=(%.1f %.1f %.1f) "
            "normal=(%.3f %.3f %.3f)\n",
            index, cell.id, cell.sourceIndex, cell.modelIndex, static_cast<int>(surfaces.size()),
            surfaces.empty() ? "<null>" : surfaces.front().shader->name, cell.center.x, cell.center.y, cell.center.z,
            cell.normal.x, cell.normal.y, cell.normal.z);
    const auto& [a, b, c, d] = cell.corners;
    R_Print("advertlist:      points=(%.1f %.1f %.1f) (%.1f %.1f %.1f) (%.1f %.1f %.1f) (%.1f %.1f %.1f)\n", a.x, a.y,
            a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z);
}

}  // namespace

void R_DebugAdsDump() {
    if (!r_debugAds->integer) return;
    // Both must match to stay silent. Without this the whole list would be printed every time the
    // main view is drawn. The world is not tested here, as R_UpdateAdCells returns early when
    // there is none.
    if (lastDump.modificationCount == r_debugAds->modificationCount && B_SameText(lastDump.worldName, world->name))
        return;
    lastDump.modificationCount = r_debugAds->modificationCount;
    B_strncpyz(lastDump.worldName, world->name);

    const int count = static_cast<int>(world->adCells.size());
    R_Print("r_debugAds: world=%s loaded=%d\n", world->name, count);
    for (int i = 0; i < count; ++i) DumpCell(i, world->adCells[i]);
    DumpStatusLines("list1", services.AdStatusLineCount, services.AdOverlayStatusLine);
    DumpStatusLines("list2", services.AdBridgeStatusLineCount, services.AdBridgeStatusLine);
}

void R_AdvertList_f() {
    // A command can come at any time, even before a map is loaded, so unlike the dump it tests for
    // a world itself.
    if (!world) return R_Print("advertlist: no world model loaded\n");
    const int count = static_cast<int>(world->adCells.size());
    R_Print("advertlist: world=%s loaded=%d\n", world->name, count);
    for (int i = 0; i < count; ++i) ListCell(i, world->adCells[i]);
}
