#pragma once
// How many processes the embedded browsers run in. Every page the client shows comes from the
// one service or from the client itself, runs no script of its own and opens nothing on its
// own (web/content_page.h), so all of them share one renderer process: the web engine would
// otherwise start one per browser (eight processes once every page has been opened), each
// holding its own copy of the engine's heap and of the code it has touched.
// The pages' own script is off; what runs is the client's few small scripts (the link bridge,
// the page finisher, the offline copy), so the script engine runs in its lite mode: without its
// optimising compilers and their code and feedback memory, which such scripts never repay.

namespace kx {

// Adds the web engine's switches for this to QTWEBENGINE_CHROMIUM_FLAGS, keeping what the
// environment already holds there (a switch given there wins). Call it before the first
// browser or profile is made; later calls do nothing.
void ChooseWebProcessModel();

} // namespace kx
