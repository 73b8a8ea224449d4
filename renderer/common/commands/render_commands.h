#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "base/math/color.h"
#include "renderer/common/commands/color_mask.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/scene_state.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/world/ad_cells.h"

// The records that the front end leaves for the back end.

enum RenderCommandKind : int32_t {
    CMD_END,
    CMD_SET_COLOR,
    CMD_DRAW_PIC,
    CMD_DRAW_VIEW,
    CMD_CAPTURE,
    CMD_DRAW_BUFFER,
    CMD_SWAP_BUFFERS,
    CMD_OCCLUSION_QUERIES,
    CMD_FINISH_BLOOM,
    CMD_MENU_BLUR,
    CMD_COLOR_MASK,
    CMD_CLEAR_DEPTH,
    CMD_CLEAR,
};

/// The head of every record. Its alignment suits all of them.
template <RenderCommandKind Kind>
struct alignas(double) RenderCommand {
    RenderCommandKind kind = Kind;
};

struct SetColorCommand : RenderCommand<CMD_SET_COLOR> {
    ByteColor color;
};

/// A rectangle of the screen, and the part of a texture that fills it.
struct ScreenQuad {
    Vec2 corner;
    Vec2 size;
    Vec2 coordsFrom = {0, 0};
    Vec2 coordsTo = {1, 1};
};

struct DrawPicCommand : RenderCommand<CMD_DRAW_PIC> {
    const Shader* shader;
    ScreenQuad quad;
};

/// It holds copies, as the front end goes on to change its own for the frame's later views.
struct DrawViewCommand : RenderCommand<CMD_DRAW_VIEW> {
    SceneState scene;
    ViewSetup view;
    ShadowPlan shadows;
    std::span<const DrawSurface> surfaces;
};

/// Writes what has been drawn so far as a face of the cube map.
struct CaptureCommand : RenderCommand<CMD_CAPTURE> {
    int face;
    PixelRect area;
};

enum class DrawBuffer { kBack, kFront, kBackLeft, kBackRight };

struct DrawBufferCommand : RenderCommand<CMD_DRAW_BUFFER> {
    DrawBuffer buffer;
};

struct SwapBuffersCommand : RenderCommand<CMD_SWAP_BUFFERS> {};

struct OcclusionQueriesCommand : RenderCommand<CMD_OCCLUSION_QUERIES> {
    AdQueryList records;
};

struct FinishBloomCommand : RenderCommand<CMD_FINISH_BLOOM> {};

struct MenuBlurCommand : RenderCommand<CMD_MENU_BLUR> {
    float amount;  ///< 0..1.
};

struct ColorMaskCommand : RenderCommand<CMD_COLOR_MASK> {
    ColorMask mask;
};

struct ClearDepthCommand : RenderCommand<CMD_CLEAR_DEPTH> {};

struct ClearCommand : RenderCommand<CMD_CLEAR> {
    bool fullViewport;
    bool frontBuffer;  ///< It is cleared too.
    bool resetMask;
};

/// Records, one after another in a fixed space.
class RenderCommandBuffer {
public:
    static constexpr size_t kCapacity = 0x80000;

    /// A record at the end, or null without room. There is always room for the end of the frame. The fields given,
    /// in their order, are written straight into it, and the rest are zeroed: a large record is not cleared first
    /// only to be overwritten.
    template <typename Command, typename... Fields>
    Command* Add(Fields&&... fields) {
        static_assert(std::is_trivially_destructible_v<Command> && sizeof(Command) < kCapacity);
        constexpr size_t kKeptFree = std::is_same_v<Command, SwapBuffersCommand> ? 0 : sizeof(SwapBuffersCommand);
        if (used_ + sizeof(Command) + kKeptFree > kCapacity) return nullptr;
        Command* command = nullptr;
        if constexpr (sizeof...(Fields) == 0) {
            command = new (bytes_ + used_) Command();
        } else {
            command = new (bytes_ + used_) Command{{}, std::forward<Fields>(fields)...};
        }
        used_ += sizeof(Command);
        lastKind_ = command->kind;
        return command;
    }

    void Clear() {
        used_ = 0;
        lastKind_ = CMD_END;
    }

    /// The kind of the record added last, CMD_END while there is none.
    RenderCommandKind LastKind() const { return lastKind_; }

    /// Calls `execute` with each record, as its own type.
    template <typename Execute>
    void ForEach(Execute execute) const {
        for (size_t position = 0; position < used_;) position += Visit(bytes_ + position, execute);
    }

private:
    /// Gives the record's size.
    template <typename Execute>
    static size_t Visit(const std::byte* record, Execute& execute) {
        const auto as = [&]<typename Command>(std::type_identity<Command>) {
            execute(*std::launder(reinterpret_cast<const Command*>(record)));
            return sizeof(Command);
        };
        switch (*reinterpret_cast<const RenderCommandKind*>(record)) {
            case CMD_SET_COLOR: return as(std::type_identity<SetColorCommand>());
            case CMD_DRAW_PIC: return as(std::type_identity<DrawPicCommand>());
            case CMD_DRAW_VIEW: return as(std::type_identity<DrawViewCommand>());
            case CMD_CAPTURE: return as(std::type_identity<CaptureCommand>());
            case CMD_DRAW_BUFFER: return as(std::type_identity<DrawBufferCommand>());
            case CMD_SWAP_BUFFERS: return as(std::type_identity<SwapBuffersCommand>());
            case CMD_OCCLUSION_QUERIES: return as(std::type_identity<OcclusionQueriesCommand>());
            case CMD_FINISH_BLOOM: return as(std::type_identity<FinishBloomCommand>());
            case CMD_MENU_BLUR: return as(std::type_identity<MenuBlurCommand>());
            case CMD_COLOR_MASK: return as(std::type_identity<ColorMaskCommand>());
            case CMD_CLEAR_DEPTH: return as(std::type_identity<ClearDepthCommand>());
            case CMD_CLEAR: return as(std::type_identity<ClearCommand>());
            case CMD_END: break;
        }
        return kCapacity;
    }

    alignas(double) std::byte bytes_[kCapacity];
    size_t used_;
    RenderCommandKind lastKind_ = CMD_END;
};

/// Of the frame that is being built.
inline RenderCommandBuffer renderCommands;
