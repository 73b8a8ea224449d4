#pragma once

#include <span>
#include <string>
#include <vector>

/// The sorted names, relative to the directory, of its files with that extension, over the whole search path and
/// `depth` levels of sub-directories. The extension may hold wildcards, or be kListDirectories.
std::vector<std::string> FS_ListFiles(const char* directory, const char* extension, int depth = 0);

/// The same as an array that ends with null, to be released with FS_FreeNameList.
char** FS_CollectFiles(const char* directory, const char* extension, int* count);
void FS_FreeNameList(char** names);

/// The same as names that each end with a zero, as many as fit. Returns their number.
int FS_FillFileListBuffer(const char* directory, const char* extension, std::span<char> out);

/// Until it is set to null, listings hold only the names that the filter accepts.
void FS_SetListFilter(bool (*filter)(const char* name));
