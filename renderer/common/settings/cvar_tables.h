/*
 * Declares the cvar tables in the order they are registered: status, repair versions, the five
 * general tables, then those tied to the graphics context.
 */
#pragma once

#include "renderer/common/settings/cvar_row.h"

extern const std::span<const CvarRow> kStatusCvars;
extern const std::span<const CvarRow> kRepairCvars;
extern const std::span<const CvarRow> kWorldCvars;
extern const std::span<const CvarRow> kEffectCvars;
extern const std::span<const CvarRow> kLightCvars;
extern const std::span<const CvarRow> kOutputCvars;
extern const std::span<const CvarRow> kToolCvars;
/// Registered only while there is no graphics context.
extern const std::span<const CvarRow> kContextCvars;
