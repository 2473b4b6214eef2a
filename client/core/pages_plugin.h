#pragma once
// The interface of the pages module (page_host.h): a Qt plugin whose one object registers the
// module's pages and hooks with a registry. The module links kx_foundation like the program
// does, so it works on the program's state and keeps none of its own.

#include <QtPlugin>

namespace kx {

class PageRegistry;

class PagesPlugin {
public:
    virtual ~PagesPlugin() = default;
    // Registers every page and hook of the module; called once per registry.
    virtual void RegisterPages(PageRegistry& pages) = 0;
};

} // namespace kx

#define KX_PAGES_PLUGIN_IID "org.kestrix.PagesPlugin/1"
Q_DECLARE_INTERFACE(kx::PagesPlugin, KX_PAGES_PLUGIN_IID)
