#pragma once

/// What an error costs.
enum ErrorLevel : int {
    kErrorFatal = 0,             ///< Ends the program.
    kErrorDrop = 1,              ///< Ends the current game and shows the message.
    kErrorServerDisconnect = 2,  ///< The server ended the connection; no banner.
    kErrorDisconnect = 3,        ///< The player left; no banner.
};
