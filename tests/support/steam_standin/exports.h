#pragma once

#include "abi/steam/flat_api.h"
#include "base/compiler.h"

// Every flat export of the stand-in, declared as exported: a definition that strays from the shared table's type
// does not compile.
#define STANDIN_DECLARE_EXPORT(name, result, parameters) ZARN_EXPORT result name parameters;
ZARN_STEAM_FLAT_EXPORTS(STANDIN_DECLARE_EXPORT)
#undef STANDIN_DECLARE_EXPORT
