#pragma once

#include "abi/renderer/renderer_api.h"

/// The engine's services for a renderer module.
const RefImport& CL_RendererImports();
