#pragma once

// The module's console reports.

/// gfxinfo.
void R_VkGfxInfo();
/// vkinfo.
void R_VkInfo_f();

/// Names used by both reports.
const char* vk_output_backend_name(int backend);
const char* vk_output_transfer_name(int transfer);
