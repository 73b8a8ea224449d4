#pragma once

struct Shader;

bool RB_DepthFadeReady();
/// Binds the program that fades the shader out near what lies behind it.
void RB_SetDepthFadeParams(const Shader& shader);
/// Binds the program of a depth-fragment stage's second draw.
void RB_BindAlphaDepthProgram();
