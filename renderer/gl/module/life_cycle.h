#pragma once

#include "abi/renderer/renderer_api.h"

// RefExport describes these.
void RE_Shutdown(RendererShutdown depth);
void RE_FinishPendingGL();
