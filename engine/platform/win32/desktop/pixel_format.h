#pragma once

#include <windows.h>

#include "engine/platform/window/modes.h"

PIXELFORMATDESCRIPTOR GLW_BuildPixelFormatRequest(const BufferDepths& depths, bool stereo);
/// The number of the format that comes closest, whose description replaces the request; 0 when none will do.
int GLW_ChoosePFD(HDC context, PIXELFORMATDESCRIPTOR& request);
