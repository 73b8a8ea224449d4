/*
 * Holds the module's single device record and reads integer settings through the engine's service
 * table, giving 0 while the table has no reader.
 */
#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_gate.h"

rtx_device_state rtx_device;

int rtx_setting(const char* name) { return services.GetCvarInteger ? services.GetCvarInteger(name) : 0; }
