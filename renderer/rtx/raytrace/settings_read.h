#pragma once

#include "renderer/rtx/raytrace/budget_rules.h"
#include "renderer/rtx/raytrace/dispatch_rules.h"
#include "renderer/rtx/raytrace/temporal_rules.h"

// The tracer's settings as one dispatch reads them; a setting that is not registered keeps the record's value.

RtBudgetSettings vk_rt_budget_settings();
RtTemporalSettings vk_rt_temporal_settings();
RtShadingSettings vk_rt_shading_settings();
