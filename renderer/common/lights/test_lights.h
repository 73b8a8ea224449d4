#pragma once

struct SceneDef;

/// The command "r_dlightTest", which circles coloured lights in front of the viewer.
void R_DlightTest_f();
void R_AddTestDlights(const SceneDef& scene);
