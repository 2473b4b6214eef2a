/*
 * Holds the single WorkspaceState, a function-local static created on its first call.
 */
#include "grid/workspace_state.h"

namespace kx {

WorkspaceState& Workspace()
{
    static WorkspaceState state;
    return state;
}

} // namespace kx
