#pragma once

/// When command text that is handed to the engine runs.
enum ExecMode : int {
    kExecNow = 0,     ///< Before the call returns.
    kExecInsert = 1,  ///< Ahead of the text that is already waiting.
    kExecAppend = 2,  ///< After it.
};
