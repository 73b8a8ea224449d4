#pragma once

// Parts of the command "gfxinfo" that every back end prints the same way.

/// The display-output kind's name: "sdr-srgb" ... "linux-experimental-hdr", "unknown" for others.
const char* R_OutputKindName(int kind);
/// The driver's extension text after a label, as developer lines short enough to print.
void R_PrintExtensionText(const char* label);
/// "MODE: ..." or "RENDER: ..., MODE: ...", with the display frequency.
void R_PrintModeLine();
/// "GAMMA: ..." and the texture mode, bits and picmip lines that open the gamma report.
void R_PrintGammaAndTextureLines();
/// The gamma and texture lines, then the hardware approximations and a forced finish.
void R_PrintGammaInfo();
