#pragma once

#include <span>
#include <string_view>

#include "abi/common/files.h"

// What a server and its clients tell each other about paks. Lists are words between single blanks: checksums in
// decimal, and names as "directory/pak" without the extension. Returned texts last until the next call.

// Why a pak counts as used, as bits.
constexpr int kPakUsedByData = 0x1;
constexpr int kPakUsedByUi = 0x2;
constexpr int kPakUsedByClientGame = 0x4;
constexpr int kPakUsedByAnything = 0x7;

void FS_ResetPakReferenceFlags(int mask);

/// Every mounted pak, in search order.
const char* FS_ListPakChecksums();
const char* FS_ListPakNames();
/// The paks that a client needs: those in use, and all of a mod's.
const char* FS_ListReferencedChecksums();
const char* FS_ListReferencedNames();
/// The Workshop items that those paks belong to.
const char* FS_ListReferencedWorkshopItems();

/// While a pure list is set, only its paks are read, in its order, and of loose files only settings and demos.
void FS_SetPureList(const char* checksums, const char* names);
void FS_SuspendPure();
void FS_ResumePure();

/// The paks that the server says are needed.
void FS_SetReferencedList(const char* checksums, const char* names);
/// Whether the pak at a system path is one of them.
bool FS_IsReferencedPak(const char* systemPath);
/// True when some of them are not mounted. The download form is "@remote name@local name" for each.
bool FS_ListMissingPaks(std::span<char> out, bool downloadForm);

/// Whether a pak holds the file. Either output may be absent.
bool FS_FindInPaks(const char* path, int* checksum = nullptr, std::span<char> pakName = {});
/// The checksum of the mounted pak "directory/pak.pk3", or -1.
int FS_PakChecksumByName(const char* path);
/// Whether "directory/pak", with or without its extension, is one of the retail game's, which are never downloaded.
bool FS_IsRetailPak(std::string_view name);
/// Opens a referenced pak, named "directory/pak.pk3", for a client to download. Returns the length, or -1.
int FS_OpenReferencedPak(const char* path, FileHandle* handle);

/// The client's proof of which paks it uses, in at most `room` characters: the checksum of each, keyed with the
/// feed, and then a seal over them.
const char* FS_BuildPureReport(int room);
/// Whether a report is whole, is keyed with this feed, and names only paks that are mounted here.
bool FS_CheckPureReport(std::string_view report);
