#pragma once

// The module's console reports.

/// gfxinfo.
void R_VkGfxInfo();
/// vkinfo.
void R_VkInfo_f();

// Lines that the ray-traced module's reports share.

/// gfxinfo's lead: the driver's names, extensions, texture limits and pixel format, with the driver's warning when
/// asked for.
void vk_print_driver_identity(bool with_driver_warning);
/// The attachments, each named only where it differs from what is presented.
void vk_print_attachment_formats();
/// The tone map, the post-processing gamma pass in the given domain, and the bloom settings.
void vk_print_tone_map_and_post(bool scene_linear);

/// Names used by both reports.
const char* vk_output_backend_name(int backend);
const char* vk_output_transfer_name(int transfer);
