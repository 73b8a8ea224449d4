#pragma once

#include <string>
#include <vector>

#include "abi/renderer/renderer_api.h"

// Engine services for the module's tests that keep what the renderer prints and turn a raised error into an
// exception.

/// The lines printed through `RecordingServices`, in order; each fixture clears it.
extern std::vector<std::string> recordedPrints;

/// Print keeps its text in `recordedPrints`; RaiseError throws std::runtime_error with its text. The other services
/// are null, for the fixture to fill.
RefImport RecordingServices();
