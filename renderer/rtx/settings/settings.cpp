/*
 * Registers two row tables, the second holding r_fogMode, before passing that record to the fog
 * code.
 */
#include "renderer/rtx/settings/settings.h"
#include "renderer/common/images/fog_curve.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/rtx/settings/settings_rows.h"

void rtx_register_settings() {
    R_RegisterCvars(rtx_settings_rows());
    R_RegisterCvars(rtx_own_rows());
    R_UseFogModeSetting(r_fogMode);
}
