#pragma once

#include "renderer/common/engine/reports.h"

// The first half of the command "gfxinfo"; R_PrintGammaInfo is the second.
void R_PrintGLInfo();
