/*
 * Keeps the projected light sources and copies those that a light mask names, lowest bit first,
 * into one flat list that callers address by first index and count. New sources empty the list, so
 * a run taken before such a change no longer names its records afterwards. Resetting just the list
 * leaves the sources in place, and the next runs are copied from them again. The sources, the list
 * and the figures are shared by all the functions here.
 */
#include "renderer/glx/lights/projected_records.h"

#include <algorithm>
#include <array>
#include <bit>

#include "renderer/glx/core/counting.h"

namespace {

struct Sources {
    std::array<GLXProjectedDlightRecord, kGLxProjectedSources> records{};
    std::array<bool, kGLxProjectedSources> valid{};
    int count = 0;
};

struct RecordList {
    std::array<GLXProjectedDlightRecord, kGLxProjectedListRecords> records{};
    int length = 0;
};

Sources sources;
RecordList list;
GLxProjectedSourceFigures figures;

bool SameRecord(const GLXProjectedDlightRecord& a, const GLXProjectedDlightRecord& b) {
    return a.origin == b.origin && a.radius == b.radius && a.color == b.color && a.style == b.style;
}

// Equal counts are needed first: they also keep the view of the stored array within its bounds.
bool SameSources(std::span<const GLXProjectedDlightRecord> records) {
    if (static_cast<int>(records.size()) != sources.count) return false;
    return std::ranges::equal(records, std::span(sources.records).first(records.size()), SameRecord);
}

}  // namespace

bool GLX_DlightSetProjectedSources(std::span<const GLXProjectedDlightRecord> records) {
    GLX_Add(figures.calls, 1);
    // An empty span leaves the earlier sources and the list as they were; it does not clear them.
    if (records.empty()) return false;
    const size_t kept = std::min(records.size(), sources.records.size());
    // Given 40 records, 32 are kept and 8 counted as dropped.
    GLX_Add(figures.dropped, static_cast<int64_t>(records.size() - kept));
    const auto used = records.first(kept);
    // Counted before the comparison, so an invalid record raises both figures again even when the
    // same set is handed in twice.
    const auto invalid = std::ranges::count_if(used, [](const auto& record) { return !record.Valid(); });
    GLX_Add(figures.invalid, invalid);
    GLX_Add(figures.dropped, invalid);
    if (SameSources(used)) {
        GLX_Add(figures.unchanged, 1);
        return false;
    }

    GLX_Add(figures.resets, 1);
    list.length = 0;
    sources = {};
    std::ranges::copy(used, sources.records.begin());
    for (size_t index = 0; index < kept; ++index) sources.valid[index] = used[index].Valid();
    sources.count = static_cast<int>(kept);
    GLX_Add(figures.stored, static_cast<int64_t>(kept) - invalid);
    return true;
}

GLxProjectedDlightRun GLX_DlightAppendProjectedRun(uint32_t lightMask) {
    // The run starts at the list's present end, so its records lie side by side from there.
    GLxProjectedDlightRun run{.first = list.length, .complete = true};
    GLX_Add(figures.runs, 1);
    // Here the whole mask is dropped at once, and even a zero mask gives an incomplete run;
    // otherwise a zero mask gives a complete, empty one.
    if (sources.count == 0 || list.length >= kGLxProjectedListRecords) {
        run.dropped = lightMask;
        run.complete = false;
    } else {
        // Clearing the lowest set bit visits just the named sources. With three sources, number 1
        // invalid, mask 0b1011 writes source 0 and drops 1 and 3: count 1, dropped 0b1010.
        for (uint32_t left = lightMask; left; left &= left - 1) {
            const int source = std::countr_zero(left);
            const uint32_t bit = 1u << source;
            const bool usable = source < sources.count && sources.valid[static_cast<size_t>(source)];
            // A full list does not end the loop, since the remaining bits must still reach the
            // dropped mask.
            if (!usable || list.length >= kGLxProjectedListRecords) {
                run.dropped |= bit;
                run.complete = false;
                continue;
            }
            list.records[static_cast<size_t>(list.length++)] = sources.records[static_cast<size_t>(source)];
            run.written |= bit;
            ++run.count;
        }
    }
    if (!run.complete) GLX_Add(figures.incompleteRuns, 1);
    GLX_Add(figures.records, run.count);
    figures.writtenMask |= run.written;
    figures.droppedMask |= run.dropped;
    return run;
}

int GLX_DlightProjectedSourceCount() { return sources.count; }

// The span views the list's own storage, so what it shows changes once the list is emptied and
// filled again.
std::span<const GLXProjectedDlightRecord> GLX_DlightListRecords(int first, int count) {
    if (first < 0 || count < 0 || first + count > list.length) return {};
    return std::span(list.records).subspan(static_cast<size_t>(first), static_cast<size_t>(count));
}

int GLX_DlightListLength() { return list.length; }

void GLX_DlightResetList() {
    list.length = 0;
    // The figures about setting sources carry over; those about runs, records and masks are left
    // out below and so return to zero.
    const GLxProjectedSourceFigures kept = figures;
    figures = {.calls = kept.calls,
               .stored = kept.stored,
               .dropped = kept.dropped,
               .invalid = kept.invalid,
               .unchanged = kept.unchanged,
               .resets = kept.resets};
}

void GLX_DlightResetSources() {
    sources = {};
    list.length = 0;
    figures = {};
}

const GLxProjectedSourceFigures& GLX_DlightSourceFigures() { return figures; }
