/*
 * Describes the pixel format that the window wants and picks the driver's closest match.
 * GLW_BuildPixelFormatRequest makes the request; GLW_ChoosePFD then reads the driver's
 * descriptions, and BestFormat compares those that Qualifies lets through. The request travels by
 * reference: on success it becomes the description of the chosen format, and on failure it may
 * have lost its composition flag.
 */
#include "engine/platform/win32/desktop/pixel_format.h"

#include <vector>

#include "engine/client/video/video_cvars.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/platform/window/activity.h"

namespace {

// Floors that hold whatever was asked for: a request for 24 bits of depth can still be met by 16,
// but not by 12.
constexpr int kMinDepthBits = 15;
constexpr int kMinStencilBits = 4;

using Format = PIXELFORMATDESCRIPTOR;

// Has no return value to give, so it counts on Com_RaiseError not coming back.
LONG WINAPI ReportDriverCrash(EXCEPTION_POINTERS*) { Com_RaiseError(kErrorFatal, "DescribePixelFormat() crashed"); }

/// The first question to a driver, which is where a broken one crashes.
int CountFormats(HDC context) {
    // The filter belongs to the whole process, so it is in place for this one call and the
    // previous one is put back at once.
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(ReportDriverCrash);
    // Without a description to fill in, the call just returns the highest format number, or 0 when
    // it fails.
    const int count = DescribePixelFormat(context, 1, sizeof(Format), nullptr);
    SetUnhandledExceptionFilter(previous);
    return count;
}

// Tests in order of importance and, when verbose, prints the first reason for a rejection. Too
// little depth or stencil is turned down without a line.
bool Qualifies(int number, const Format& format, const Format& request) {
    if ((format.dwFlags & PFD_GENERIC_FORMAT) && !clVideoCvars.allowSoftwareGL->integer) {
        if (GLW_IsVerbose()) Com_ConsolePrintf("...PFD %d rejected, software acceleration\n", number);
    } else if (format.iPixelType != PFD_TYPE_RGBA) {
        if (GLW_IsVerbose()) Com_ConsolePrintf("...PFD %d rejected, not RGBA\n", number);
    } else if ((format.dwFlags & request.dwFlags) != request.dwFlags) {
        if (GLW_IsVerbose())
            Com_ConsolePrintf("...PFD %d rejected, improper flags (%lx instead of %lx)\n", number, format.dwFlags,
                              request.dwFlags);
    } else {
        // Stencil counts only when it was asked for: a request for 8 bits accepts 4 but not 0.
        return format.cDepthBits >= kMinDepthBits &&
               (request.cStencilBits == 0 || format.cStencilBits >= kMinStencilBits);
    }
    return false;
}

BufferDepths DepthsOf(const Format& format) { return {format.cColorBits, format.cDepthBits, format.cStencilBits}; }

/// Formats count from 1.
int BestFormat(const std::vector<Format>& formats, const Format& request) {
    int best = 0;
    // Entry 0 is a placeholder, which leaves 0 free to mean that nothing qualified.
    for (int number = 1; number < std::ssize(formats); ++number) {
        if (Qualifies(number, formats[number], request) &&
            (best == 0 || GLW_IsBetterFormat(DepthsOf(formats[number]), DepthsOf(formats[best]), DepthsOf(request))))
            best = number;
    }
    return best;
}

}  // namespace

Format GLW_BuildPixelFormatRequest(const BufferDepths& depths, bool stereo) {
    Format request = {sizeof(Format), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA,
                      static_cast<BYTE>(depths.color)};
    request.cDepthBits = static_cast<BYTE>(depths.depth);
    request.cStencilBits = static_cast<BYTE>(depths.stencil);
    // Asks for a format that works with the desktop's composition, which matters only in a window.
    if (!windowState.fullscreen) request.dwFlags |= PFD_SUPPORT_COMPOSITION;
    // Notes the wish for now; once the format is set, the caller records what came of it.
    GLW_Config().stereo = stereo;
    if (stereo) {
        Com_ConsolePrintf("...attempting to use stereo\n");
        request.dwFlags |= PFD_STEREO;
    }
    return request;
}

int GLW_ChoosePFD(HDC context, Format& request) {
    Com_ConsolePrintf("...GLW_ChoosePFD( %d, %d, %d )\n", request.cColorBits, request.cDepthBits, request.cStencilBits);
    const int count = CountFormats(context);
    Com_ConsolePrintf("...%d PFDs found\n", count);
    // One more than the count, so that a format's number is also its index.
    std::vector<Format> formats(count + 1);
    for (int number = 1; number <= count; ++number)
        DescribePixelFormat(context, number, sizeof(Format), &formats[number]);

    int best = BestFormat(formats, request);
    // Composition is a preference. If no format has it, the same list is searched again without
    // it.
    if (best == 0 && (request.dwFlags & PFD_SUPPORT_COMPOSITION)) {
        request.dwFlags &= ~PFD_SUPPORT_COMPOSITION;
        best = BestFormat(formats, request);
    }
    if (best == 0) {
        if (!clVideoCvars.allowSoftwareGL->integer) Com_ConsolePrintf("...no hardware acceleration found\n");
        return 0;
    }
    request = formats[best];
    // The accelerated flag is tested first, because an MCD format carries the generic flag as well
    // and would pass for software.
    Com_ConsolePrint(request.dwFlags & PFD_GENERIC_ACCELERATED ? "...MCD acceleration found\n"
                     : request.dwFlags & PFD_GENERIC_FORMAT    ? "...using software emulation\n"
                                                               : "...hardware acceleration found\n");
    return best;
}
