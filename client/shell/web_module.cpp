#include "shell/web_module.h"

#include "core/page_host.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

// Exported by Qt GUI (the function Qt itself uses when Qt::AA_ShareOpenGLContexts is set at
// start): the context every later one, the web engine's included, shares its resources with.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace kx {
namespace {

using RegisterPagesFunction = void (*)(PageRegistry*);
constexpr char kEntry[] = "kx_register_pages";

void PrepareSharedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // Set even when it cannot be created (no OpenGL on this display), as Qt does itself: the web
    // engine then draws without it.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

std::string PagesModulePath(const std::string& appDir) { return appDir + "lib/libkx_pages.so"; }

bool LoadPagesModule(const std::string& path, PageRegistry& pages)
{
    // The module is opened once; each registry (one per main window) is filled by it.
    static RegisterPagesFunction entry = nullptr;
    if (!entry) {
        if (::access(path.c_str(), F_OK) != 0)
            return false;
        PrepareSharedContext();
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            std::fprintf(stderr, "kestrix: pages module not loaded: %s\n", why ? why : path.c_str());
            return false;
        }
        entry = reinterpret_cast<RegisterPagesFunction>(dlsym(module, kEntry));
        if (!entry) {
            std::fprintf(stderr, "kestrix: %s has no %s\n", path.c_str(), kEntry);
            dlclose(module);
            return false;
        }
    }
    entry(&pages);
    return true;
}

} // namespace kx
