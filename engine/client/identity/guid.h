#pragma once

#include <string_view>

/// Sets cl_guid to a digest of this installation's identity and the salt.
void CL_UpdateGuid(std::string_view salt = {});
