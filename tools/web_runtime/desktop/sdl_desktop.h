#pragma once

#include <memory>

#include "tools/web_runtime/devtools/desktop.h"

// The desktop as the program that loaded the runtime sees it, through the windowing library that its window is made
// with. Asked only on the thread that gives the input, which is the one that runs that window.
namespace zarn::webrt::desktop {

std::shared_ptr<devtools::Desktop> SdlDesktop();

}  // namespace zarn::webrt::desktop
