#pragma once
// Loading the pages module (page_host.h): the frames and views that need Qt WebEngine, kept out
// of the kestrix program so that it starts as fast as a plain Qt window.

#include <string>

namespace kx {

class PageRegistry;

// <appDir>/lib/libkx_pages.so
std::string PagesModulePath(const std::string& appDir);

// Prepares the shared OpenGL context the web engine needs, opens the module (once per process)
// and lets it register its pages and hooks in `pages`; call it once per registry. False when
// the module is missing or broken: the pages then keep their placeholders.
bool LoadPagesModule(const std::string& path, PageRegistry& pages);

} // namespace kx
