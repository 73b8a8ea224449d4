#pragma once

/// Installs the hooks of the sides that the program has. Each program defines it, and the entry point calls it first.
void Program_InstallHooks();
