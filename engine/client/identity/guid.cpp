/*
 * Derives cl_guid from 32 random bytes kept in a file and an optional salt, so one installation
 * gets the same value for the same salt at each start. The bytes are loaded on the first call, or
 * drawn and stored if the file cannot be read.
 */
#include "engine/client/identity/guid.h"

#include <array>

#include "engine/common/clock.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/common/util/md5.h"

namespace {

/// Beside the game directories and not in one, where modules could read it.
constexpr char kIdentityFile[] = "install.id";

/// Random bytes, drawn on the first run.
using InstallIdentity = std::array<uint8_t, 32>;
constexpr int kIdentitySize = sizeof(InstallIdentity);

bool ReadIdentity(InstallIdentity& identity) {
    FileHandle handle = kNoFile;
    const int length = FS_SV_FOpenFileRead(kIdentityFile, &handle);
    const ScopedFile file(handle);
    // A file of any other length is rejected, and a new identity then replaces it.
    return length == kIdentitySize && FS_Read(identity.data(), kIdentitySize, handle) == kIdentitySize;
}

bool WriteIdentity(const InstallIdentity& identity) {
    const FileHandle file = FS_SV_FOpenFileWrite(kIdentityFile);
    if (file == kNoFile) return false;
    const bool written = FS_Write(identity.data(), kIdentitySize, file) == kIdentitySize;
    // Closes the file even after a failed write, and counts a failed close as a failure.
    return FS_CloseHandle(file) && written;
}

InstallIdentity LoadOrCreateIdentity() {
    InstallIdentity identity;
    if (ReadIdentity(identity)) return identity;

    Com_RandomBytes(identity);
    if (!WriteIdentity(identity)) {
        Com_ConsolePrintf("^3WARNING: could not write %s; cl_guid will differ at the next start\n", kIdentityFile);
    }
    return identity;
}

}  // namespace

void CL_UpdateGuid(std::string_view salt) {
    // Initialised once per run, so the identity stays the same until exit even if it could not be
    // saved.
    static const InstallIdentity identity = LoadOrCreateIdentity();
    Cvar_Store("cl_guid", Com_MD5Hex(AsText(identity), salt));
}
