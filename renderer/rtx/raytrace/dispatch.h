#pragma once

#include <cstdint>
#include <span>

#include "renderer/rtx/scene/lights.h"

// The traced pass of a view: it brings the structures and the frame's parameters up to date, traces the view into
// the output image and composes that into the scene colour, inside the frame's command buffer. The raster image of
// the view lies underneath: whenever the pass declines or fails, the raster frame is what is seen.

/// Whether the view being drawn is the one primary view of the frame that the tracer may draw.
bool vk_rt_view_wants_trace();

/// Counts the view being drawn, which the tracer leaves to raster, as skipped, and says why at the debug level that
/// asks for it.
void vk_rt_note_declined_view();

/// Traces the view being drawn; true when the traced image was composed into the scene colour. `proxies` are the
/// scene's selected surface-light proxies, best first.
bool vk_rt_dispatch(std::span<const vk_rt_proxy_light> proxies);

/// The output format can be blitted with linear filtering onto the scene colour.
bool vk_rt_output_blit_supported();
/// The scene colour holds linear light of a wide range.
bool vk_hdr_scene_active();
/// Authored colour images are stored as sRGB while the scene is scene-linear and r_srgbTextures is on.
bool rtx_stores_srgb_textures();
/// The microsecond clock, or the millisecond one in microseconds.
uint64_t vk_rt_clock_us();
/// Whether a rate-limited message is due this frame (stores the frame when it is).
bool vk_rt_diag_due(int64_t* last_print_frame);

/// Reacts to the settings whose change throws away the lights or the whole built scene.
void vk_rt_check_setting_changes();
/// Whether a setting of the temporal filter changed since the last look, so that its history must start over.
bool vk_rt_history_settings_changed();

/// Throws away the built scene and the map's lights, once the tracer has started.
void rtx_invalidate_scene(const char* reason);

/// Loads a map: what was built of the one before is thrown away first.
void rtx_load_world_map(const char* path);

/// Remaps a shader: the built scene, made with the shaders before, is thrown away.
void rtx_remap_shader(const char* old_name, const char* new_name, const char* time_offset);

/// Clears the tracer's state for a new start.
void vk_rt_state_reset();
/// Destroys everything the tracer made, when the device's resources are released.
void vk_rt_shutdown();
