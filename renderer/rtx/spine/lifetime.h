#pragma once

#include <array>
#include <cstdint>

#include "renderer/rtx/spine/diagnostics.h"

// The ledger of the module's Vulkan objects and of its own life: start-up, window resize, shutdown and frames. It
// reports what should not happen (an object made twice, one used or destroyed while gone, one missing after
// start-up or still there after shutdown, a frame begun twice or ended unbegun) and never changes rendering.

enum vk_lifetime_state : uint32_t {
    kLifetimeUninitialized = 0,
    kLifetimeInitializing = 1,
    kLifetimeReady = 2,
    kLifetimeResizing = 3,
    kLifetimeShuttingDown = 4,
};

/// The classes of objects, each made and destroyed by one pair of routines.
enum vk_lifetime_class : int {
    kClassSyncPrimitives = 0,
    kClassSwapchain = 1,
    kClassAttachments = 2,
    kClassRenderPasses = 3,
    kClassFramebuffers = 4,
    kClassGeometryBuffers = 5,
    kClassStorageBuffer = 6,
};
constexpr int kLifetimeClassCount = 7;

/// "unknown" for any other number.
const char* vk_lifetime_class_name(int object_class);
const char* vk_lifetime_state_name(uint32_t state);

struct vk_lifetime_record {
    bool live;
    uint32_t creates;
    uint32_t destroys;
    uint32_t uses;
    /// The event serial of the last create or destroy.
    uint32_t last_event;
    /// The number of frames begun at the last use.
    uint32_t last_use;
};

struct vk_lifetime {
    uint32_t state;
    std::array<vk_lifetime_record, kLifetimeClassCount> classes;
    /// Counts every create and destroy.
    uint32_t event_serial;
    /// Window resizes since the last start-up.
    uint32_t generation;
    uint32_t frame_begins;
    bool frame_open;
};

/// The books with the sink they report to.
class vk_lifetime_ledger {
public:
    explicit vk_lifetime_ledger(const rtx_diagnostics& sink) : sink_(sink) {}

    const vk_lifetime& Books() const { return books_; }

    /// Returns the event serial of the create.
    uint32_t Create(int object_class, const char* site);
    void Destroy(int object_class, const char* site);
    void Use(int object_class, const char* site);
    /// Warns for each class that is not live.
    void Missing(const char* site);

    /// Start-up begins from empty books.
    void InitializeBegin();
    void InitializeEnd();
    /// A window resize that proceeds; `reason` may be null.
    void ResizeBegin(const char* reason);
    void ResizeEnd(const char* reason);
    void ShutdownBegin();
    void ShutdownEnd();
    void FrameBegin();
    /// The frame was submitted.
    void FrameEnd();
    /// The frame was dropped to grow the geometry buffers: nothing was submitted.
    void FrameDropped();

private:
    void SetState(uint32_t state, const char* reason);
    bool Warns() const;
    /// Closes the open frame; false, with the warning, when none was open.
    bool CloseFrame();
    vk_lifetime_record* Record(int object_class);

    const rtx_diagnostics& sink_;
    vk_lifetime books_ = {};
};
