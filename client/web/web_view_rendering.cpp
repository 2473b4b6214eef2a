#include "web/web_view_rendering.h"

#include "platform/opengl_renderer.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace kx {
namespace {

// The renderer of the context the web engine shares its resources with (web_module.cpp makes
// it before the pages module is loaded); empty when there is no OpenGL.
QByteArray SharedContextRenderer()
{
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto* name
        = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

} // namespace

void ChooseWebViewRendering()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QByteArray renderer = SharedContextRenderer();
    if (renderer.isEmpty() || IsSoftwareRenderer(renderer.toStdString()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace kx
