#pragma once

/// Fills `builtinImages`. The colour tables and the fog curve must be ready.
void R_MakeBuiltinImages();
