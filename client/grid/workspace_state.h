#pragma once
// The selection state the item grids share for the life of the process.

#include "text/gb_text.h"

namespace kx {

struct WorkspaceState {
    // "type=" + ItemType + "%26infoid=" + ids: the ticked items handed to the reminder dialog
    // or to the collect command. Rebuilt by every action that uses it; empty when nothing was
    // ticked.
    GbString pendingSelection;
    // The list index of the item chosen last (the page opened, the one ticked entry edited).
    int selectedItemIndex = -1;
};

// The process-wide instance.
WorkspaceState& Workspace();

} // namespace kx
