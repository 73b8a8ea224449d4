#pragma once

// The console commands with which an artist looks at a model in the level.

void CG_TestModelCommand();
void CG_TestGunCommand();
void CG_TestModelNextFrame();
void CG_TestModelPreviousFrame();
void CG_TestModelNextSkin();
void CG_TestModelPreviousSkin();

void CG_ClearTestModel();
void CG_AddTestModel();
