#include <cstring>
#include <type_traits>

#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"

ClientStatic clStatic;
ClientConnection clConnection;
ClientActiveState clActive;

namespace {

/// Assigning `{}` could put a temporary of megabytes on the stack.
template <typename Record>
void Zero(Record& record) {
    static_assert(std::is_trivial_v<Record>);
    std::memset(&record, 0, sizeof(record));
}

}  // namespace

void CL_ClearConnection() { Zero(clConnection); }

void CL_ClearActiveState() { Zero(clActive); }
