#pragma once

#include "engine/common/hooks.h"

/// The server and its services, as both programs have them.
ServerHooks& SV_Hooks();
