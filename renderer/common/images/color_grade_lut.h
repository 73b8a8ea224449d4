#pragma once

struct Image;

// The colour-grading table of r_colorGradeLUT: an image N*N wide and N high, or the identity table of 16 when the
// setting names none or a picture of another shape.

/// The table in use, and its size N (2..64).
Image* R_ColorGradeLut(int* size);
/// The images were released; the table is looked up again on its next use.
void R_ForgetColorGradeLut();
