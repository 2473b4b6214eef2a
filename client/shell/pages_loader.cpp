#include "shell/pages_loader.h"

#include "core/pages_plugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt GUI's setter of the context every later one (the web engine's included) shares its
// resources with. Qt sets it itself only when Qt::AA_ShareOpenGLContexts is given before the
// application starts, which would load the OpenGL drivers before the login window; Qt WebEngine
// calls the same exported function when it is started the usual way.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace kx {
namespace {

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

bool LoadPagesModule(const std::string& path, PageRegistry& pages, QString* error)
{
    // The module is loaded once; each registry (one per main window) is filled by it.
    static PagesPlugin* plugin = nullptr;
    if (!plugin) {
        const QString file = QString::fromStdString(path);
        if (!QFileInfo::exists(file)) {
            if (error)
                *error = QStringLiteral("找不到页面模块 %1").arg(file);
            return false;
        }
        PrepareSharedContext();
        QPluginLoader loader(file);
        QObject* instance = loader.instance();
        plugin = qobject_cast<PagesPlugin*>(instance);
        if (!plugin) {
            if (error)
                *error = QStringLiteral("页面模块 %1 无法加载：%2").arg(file, loader.errorString());
            return false;
        }
    }
    plugin->RegisterPages(pages);
    return true;
}

} // namespace kx
