#pragma once

/// Darkens what the view's shadow volumes have marked.
void RB_DarkenStencilShadows();
