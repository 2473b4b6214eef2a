#pragma once
// How windows with web views are drawn. Qt composes such a window through OpenGL: every repaint,
// however small, draws the whole window again. With a graphics chip that is cheap; with OpenGL
// rendered on the processor (llvmpipe on a virtual display, in a remote session, without a
// driver) each repaint of a 1024 x 729 window costs several milliseconds, and the status bar's
// scrolling lines repaint 33 times a second. There the views are drawn by Qt Quick's software
// renderer instead, which lets Qt Widgets flush only the changed pixels, as in any other window.

namespace kx {

// Decides once, before the first web view is made; later calls do nothing. A choice made in
// the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left alone.
void ChooseWebViewRendering();

} // namespace kx
