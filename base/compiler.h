#pragma once

/// Checks a printf-style format. The positions count from 1; `first` is 0 for a function that takes a va_list.
#if defined(__clang__)
#define ZARN_PRINTF(format_position, first) __attribute__((format(printf, format_position, first)))
#else
#define ZARN_PRINTF(format_position, first) __attribute__((format(gnu_printf, format_position, first)))
#endif

/// Marks an entry point of a module. Nothing else is visible from outside it.
#if defined(_WIN32)
#define ZARN_EXPORT extern "C" __declspec(dllexport)
#else
#define ZARN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

/// The position of a member in a table of function pointers.
#define ZARN_SLOT(Table, member) (offsetof(Table, member) / sizeof(void*))
