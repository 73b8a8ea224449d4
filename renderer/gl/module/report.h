#pragma once

// The two halves of the command "gfxinfo".
void R_PrintGLInfo();
void R_PrintGammaInfo();
