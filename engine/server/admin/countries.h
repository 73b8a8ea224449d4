#pragma once

#include "base/bytes/byte_reader.h"

struct ServerClient;

/// Reads "ip4db.dat", if there is one.
void SV_LoadCountries();
/// The same from its bytes. False, and no address has a country, when they are damaged.
bool SV_ParseCountries(ByteSpan bytes);
/// Fills in the client's country and location from its address.
void SV_LocateClient(ServerClient& client);
