#pragma once

/// The Steam application number of the retail game. It is a build setting: give it to CMake under the same name.
#ifndef RETAIL_STEAM_APP_NUMBER
#define RETAIL_STEAM_APP_NUMBER 0
#endif
