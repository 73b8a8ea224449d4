#pragma once

/// Registers the tracer's settings and the module's other own settings; the back end calls it while it registers
/// its own.
void rtx_register_settings();
