#pragma once
// Loading the pages module (core/page_host.h): the frames and views that need Qt WebEngine, kept
// out of the kestrix program so that it starts as fast as a plain Qt window.

#include <QString>

#include <string>

namespace kx {

class PageRegistry;

// <appDir>/lib/libkx_pages.so
std::string PagesModulePath(const std::string& appDir);

// Prepares the shared OpenGL context the web engine needs, loads the module as a plugin (once
// per process) and lets it register its pages and hooks in `pages`; call it once per registry.
// False when the module is missing or broken: the pages then keep their placeholders, and
// `error` (when given) says what went wrong, naming the file.
bool LoadPagesModule(const std::string& path, PageRegistry& pages, QString* error = nullptr);

} // namespace kx
