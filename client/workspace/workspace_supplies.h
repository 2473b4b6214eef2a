#pragma once
// Registers what the workspace supplies to the main window: the tick pictures prepared at
// login and the reminder dialog made once the window exists.

namespace kx {

class PageRegistry;

void RegisterWorkspacePages(PageRegistry& pages);

} // namespace kx
