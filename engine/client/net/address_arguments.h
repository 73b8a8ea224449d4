#pragma once

#include <optional>

#include "abi/net/address.h"

/// The arguments "[-4|-6] <server>" of the current command.
struct AddressArguments {
    const char* server;
    AddressType family;
};

/// Nothing for a wrong number of arguments. `warningColor` begins the warning about an unknown option.
std::optional<AddressArguments> CL_AddressArguments(const char* warningColor = "");
