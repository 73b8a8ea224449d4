/*
 * Splits the current command into a server and an address family; the count includes the command's
 * name, so two means a server alone.
 */
#include "engine/client/net/address_arguments.h"

#include <string_view>

#include "engine/common/cmd/args.h"
#include "engine/common/print.h"

std::optional<AddressArguments> CL_AddressArguments(const char* warningColor) {
    if (Cmd_CountArgs() == 2) return AddressArguments{Cmd_ArgText(1), kAddressEitherFamily};
    if (Cmd_CountArgs() != 3) return std::nullopt;

    const std::string_view option = Cmd_ArgText(1);
    if (option == "-4") return AddressArguments{Cmd_ArgText(2), kAddressIPv4};
    if (option == "-6") return AddressArguments{Cmd_ArgText(2), kAddressIPv6};
    // An unknown option does not stop the command: "-5 host" warns, then goes on with host and
    // either family.
    Com_ConsolePrintf("%swarning: only -4 or -6 as address type understood.\n", warningColor);
    return AddressArguments{Cmd_ArgText(2), kAddressEitherFamily};
}
