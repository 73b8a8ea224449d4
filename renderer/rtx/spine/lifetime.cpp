/*
 * Keeps a record for each class of Vulkan object and one state for the whole module, and warns
 * when an event does not fit them. Create, Destroy and Use update the records; the start-up,
 * resize, shutdown and frame calls move the state and check which classes are live. A misplaced
 * event is normally still booked after its warning, so the counts show what was called, not what
 * was valid. Warnings need the warning level and state changes are printed at the tracing level,
 * but the books are kept at every level.
 */
#include "renderer/rtx/spine/lifetime.h"

namespace {

// Indexed by vk_lifetime_class, so the names must keep the order of that enum.
constexpr const char* kClassNames[kLifetimeClassCount] = {
    "sync_primitives", "swapchain",        "attachments",    "render_passes",
    "framebuffers",    "geometry_buffers", "storage_buffer",
};
// Indexed by vk_lifetime_state; a new state needs its name at the same position.
constexpr const char* kStateNames[] = {"uninitialized", "initializing", "ready", "resizing", "shutting_down"};
constexpr const char* kUnknownName = "unknown";

/// The classes that every frame uses at its begin; the swapchain is used by acquisition and present.
constexpr vk_lifetime_class kFrameClasses[] = {
    kClassSyncPrimitives, kClassAttachments,     kClassRenderPasses,
    kClassFramebuffers,   kClassGeometryBuffers, kClassStorageBuffer,
};

constexpr const char* kInitializeBegin = "vk_initialize begin";
constexpr const char* kInitializeEnd = "vk_initialize end";
constexpr const char* kShutdownBegin = "vk_shutdown begin";
constexpr const char* kShutdownEnd = "vk_shutdown end";
constexpr const char* kFrameBeginSite = "vk_begin_frame";
constexpr const char* kFrameSubmitSite = "vk_end_frame submit";
constexpr const char* kNoReason = "no-reason";

}  // namespace

const char* vk_lifetime_class_name(int object_class) {
    return object_class >= 0 && object_class < kLifetimeClassCount ? kClassNames[object_class] : kUnknownName;
}

const char* vk_lifetime_state_name(uint32_t state) {
    return state < std::size(kStateNames) ? kStateNames[state] : kUnknownName;
}

bool vk_lifetime_ledger::Warns() const { return sink_.level() >= kCheckWarnings; }

// Null for a number outside the classes, which callers test before they touch the record.
vk_lifetime_record* vk_lifetime_ledger::Record(int object_class) {
    return object_class >= 0 && object_class < kLifetimeClassCount ? &books_.classes[object_class] : nullptr;
}

// The serial advances even for an unknown class, so the returned number is new for each call; the
// first create after start-up begins returns 1. A duplicate create is counted too, and the class
// stays live.
uint32_t vk_lifetime_ledger::Create(int object_class, const char* site) {
    ++books_.event_serial;
    vk_lifetime_record* record = Record(object_class);
    if (!record) return books_.event_serial;
    if (record->live && Warns()) {
        rtx_report_warning(sink_, "RTX resource lifetime: duplicate create of %s in %s (state=%s)\n",
                           vk_lifetime_class_name(object_class), site, vk_lifetime_state_name(books_.state));
    }
    ++record->creates;
    record->live = true;
    record->last_event = books_.event_serial;
    return books_.event_serial;
}

void vk_lifetime_ledger::Destroy(int object_class, const char* site) {
    vk_lifetime_record* record = Record(object_class);
    // Shutdown runs every destroyer, also after a start-up that stopped before making the class, or once the class
    // is gone: nothing that was there goes, and nothing is counted.
    if (record && !record->live && books_.state == kLifetimeShuttingDown) return;
    // Advanced only after the shutdown test above, so a skipped destroy leaves no gap in the
    // serials.
    ++books_.event_serial;
    if (!record) return;
    if (!record->live && Warns()) {
        rtx_report_warning(sink_, "RTX resource lifetime: destroy of non-live %s in %s (state=%s)\n",
                           vk_lifetime_class_name(object_class), site, vk_lifetime_state_name(books_.state));
    }
    // Outside shutdown a destroy of a class that is not live is also counted, so destroys can
    // exceed creates.
    ++record->destroys;
    record->live = false;
    record->last_event = books_.event_serial;
}

// An unknown class takes the same warning path as one that is not live, under the name "unknown".
// A use that warns is not counted.
void vk_lifetime_ledger::Use(int object_class, const char* site) {
    vk_lifetime_record* record = Record(object_class);
    if (record && record->live) {
        ++record->uses;
        // FrameBegin raises frame_begins before it records its uses, so those of the first frame
        // store 1.
        record->last_use = books_.frame_begins;
    } else if (Warns()) {
        rtx_report_warning(sink_, "RTX resource lifetime: use of non-live %s in %s (state=%s)\n",
                           vk_lifetime_class_name(object_class), site, vk_lifetime_state_name(books_.state));
    }
}

void vk_lifetime_ledger::Missing(const char* site) {
    if (!Warns()) return;
    for (int object_class = 0; object_class < kLifetimeClassCount; ++object_class) {
        if (!books_.classes[object_class].live) {
            rtx_report_warning(sink_, "RTX resource lifetime: %s missing at %s\n", vk_lifetime_class_name(object_class),
                               site);
        }
    }
}

void vk_lifetime_ledger::SetState(uint32_t state, const char* reason) {
    books_.state = state;
    if (sink_.level() >= kCheckTrace) {
        rtx_report_developer(sink_, "RTX resource lifetime: state=%s (%s), generation=%u\n",
                             vk_lifetime_state_name(state), reason, books_.generation);
    }
}

// Drops the records, serial, generation and frame count of any earlier run, so the counts of two
// runs never mix.
void vk_lifetime_ledger::InitializeBegin() {
    const uint32_t state = books_.state;
    books_ = {};
    books_.state = state;
    SetState(kLifetimeInitializing, kInitializeBegin);
}

void vk_lifetime_ledger::InitializeEnd() {
    // Missing classes are only reported; the state goes to ready regardless.
    Missing(kInitializeEnd);
    SetState(kLifetimeReady, kInitializeEnd);
}

void vk_lifetime_ledger::ResizeBegin(const char* reason) {
    // The reason is printed with %s, so null is replaced before any use.
    if (!reason) reason = kNoReason;
    if (books_.state != kLifetimeReady && Warns()) {
        rtx_report_warning(sink_, "RTX resource lifetime: resize entered from %s state (%s)\n",
                           vk_lifetime_state_name(books_.state), reason);
    }
    // Raised before SetState so that the trace line carries the new number: the first resize after
    // start-up prints generation=1.
    ++books_.generation;
    SetState(kLifetimeResizing, reason);
}

void vk_lifetime_ledger::ResizeEnd(const char* reason) {
    if (!reason) reason = kNoReason;
    // The reason serves as the site in these warnings, which come once the resize should have
    // remade every class.
    Missing(reason);
    SetState(kLifetimeReady, reason);
}

// From this state on, Destroy ignores classes that are not live.
void vk_lifetime_ledger::ShutdownBegin() { SetState(kLifetimeShuttingDown, kShutdownBegin); }

void vk_lifetime_ledger::ShutdownEnd() {
    if (Warns()) {
        for (int object_class = 0; object_class < kLifetimeClassCount; ++object_class) {
            if (books_.classes[object_class].live) {
                rtx_report_warning(sink_, "RTX resource lifetime: %s still live at %s\n",
                                   vk_lifetime_class_name(object_class), kShutdownEnd);
            }
        }
    }
    // The live flags are left as they are; InitializeBegin clears them at the next start-up.
    SetState(kLifetimeUninitialized, kShutdownEnd);
    books_.frame_open = false;
}

// Counts and opens the frame even after a warning, so a nested begin leaves one open frame that a
// single end closes.
void vk_lifetime_ledger::FrameBegin() {
    if (Warns()) {
        if (books_.state != kLifetimeReady) {
            rtx_report_warning(sink_, "RTX resource lifetime: frame begin while state=%s\n",
                               vk_lifetime_state_name(books_.state));
        }
        if (books_.frame_open) rtx_report_warning(sink_, "RTX resource lifetime: nested frame begin detected\n");
    }
    ++books_.frame_begins;
    books_.frame_open = true;
    for (vk_lifetime_class used : kFrameClasses) Use(used, kFrameBeginSite);
}

bool vk_lifetime_ledger::CloseFrame() {
    if (!books_.frame_open) {
        if (Warns()) rtx_report_warning(sink_, "RTX resource lifetime: frame end without active frame\n");
        return false;
    }
    books_.frame_open = false;
    return true;
}

void vk_lifetime_ledger::FrameEnd() {
    // Must run before CloseFrame clears the flag. The test keeps an end without a begin to the one
    // warning from CloseFrame.
    if (books_.frame_open) Use(kClassSyncPrimitives, kFrameSubmitSite);
    CloseFrame();
}

// Records no use of the sync primitives, since that use stands for the submission.
void vk_lifetime_ledger::FrameDropped() { CloseFrame(); }
