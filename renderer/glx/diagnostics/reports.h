#pragma once

// GLx's console reports. They read every component and change nothing.

/// The command "glxcaps": what the bootstrap found.
void GLX_CapsCommand();
/// The command "glxinfo": the same, then the state of each component.
void GLX_InfoCommand();
/// The command "glxstaticworld".
void GLX_StaticWorldCommand();
