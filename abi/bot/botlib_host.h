#pragma once

#include <cstddef>
#include <cstdint>

#include "base/compiler.h"
#include "base/math/plane.h"

// What the bot library needs of the program that holds it.

enum BotPrintType : int32_t {
    kBotPrintMessage = 1,
    kBotPrintWarning,
    kBotPrintError,
    kBotPrintFatal,  ///< Only printed.
    kBotPrintExit,   ///< Raises an error.
};

struct BotLibTrace {
    int32_t allSolid;
    int32_t startSolid;
    float fraction;
    Vec3 endPosition;
    ClipPlane plane;
    float expansionDistance;  ///< Always 0.
    int32_t side;             ///< Always 0.
    char surfaceName[16];     ///< Left as it was.
    int32_t surfaceFlags;
    int32_t surfaceValue;  ///< Always 0.
    int32_t contents;      ///< Always 0.
    int32_t entity;
};
static_assert(sizeof(BotLibTrace) == 84);

struct BotLibImportTable {
    void (*Print)(int type, const char* format, ...) ZARN_PRINTF(2, 3);

    /// Sweeps a box through the world and its entities.
    void (*Trace)(BotLibTrace& trace, const Vec3& start, const Vec3& mins, const Vec3& maxs, const Vec3& end,
                  int skipEntity, int contentsMask);
    /// Sweeps a box against one entity alone.
    void (*EntityTrace)(BotLibTrace& trace, const Vec3& start, const Vec3& mins, const Vec3& maxs, const Vec3& end,
                        int entity, int contentsMask);
    int (*PointContents)(const Vec3& point);
    int (*InPvs)(const Vec3& from, const Vec3& to);
    const char* (*MapEntityText)();
    /// A turned model gives the cube of its bounding radius. The origin may be null, and is set to zero.
    void (*InlineModelBox)(int model, const Vec3& angles, Vec3& mins, Vec3& maxs, Vec3* origin);
    /// Runs the text as one command of that client.
    void (*ClientCommand)(int client, const char* command);

    void* (*ZoneAlloc)(int size);
    void (*ZoneFree)(void* block);
    int (*ZoneMemoryLeft)();
    /// Only while a level loads: later it is an error.
    void* (*HunkAlloc)(int size);

    /// Returns the file's length. The handle is 0 when the file cannot be opened.
    int (*FileOpen)(const char* path, int* handle, int mode);
    /// These two return the number of bytes moved.
    int (*FileRead)(void* buffer, int length, int handle);
    int (*FileWrite)(const void* buffer, int length, int handle);
    void (*FileClose)(int handle);
    /// 0 on success.
    int (*FileSeek)(int handle, int offset, int origin);

    /// The two that create return 0 when no record is free.
    int (*DebugLineCreate)();
    void (*DebugLineDelete)(int line);
    void (*DebugLineShow)(int line, const Vec3& start, const Vec3& end, int color);
    int (*DebugPolygonCreate)(int color, int pointCount, const Vec3* points);
    void (*DebugPolygonDelete)(int polygon);

    int (*Milliseconds)();
};
static_assert(sizeof(BotLibImportTable) == 23 * sizeof(void*));
static_assert(ZARN_SLOT(BotLibImportTable, ZoneAlloc) == 8 && ZARN_SLOT(BotLibImportTable, FileOpen) == 12 &&
              ZARN_SLOT(BotLibImportTable, DebugLineCreate) == 17);
