/*
 * Joins a web view's page to the client through a QWebChannel in the application script world. The
 * injected script stops left presses on anchors and reports their address and point to
 * linkPressed. linkPressed emits LinkPressed only when UserPressWatch confirms a matching press
 * from Qt. Install makes at most one bridge per view, kept as a direct child, and Of finds it
 * again.
 */
#include "web/web_link_bridge.h"

#include "web/user_press_watch.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace kx {

namespace {

// The filter script below queues reports made before the channel is ready and sends them in order
// once kxLinkBridge is known. It ignores untrusted presses and stops untrusted clicks inside
// links. It also stops right buttons and context menus, and stops the mouseup and click that
// follow a reported press on the same link.
constexpr char kScriptName[] = "kx-link-click-filter";

// Runs in the application's script world at document creation, before any page script.
constexpr char kFilterScript[] = R"JS(
(function () {
  var bridge = null;
  var waiting = [];
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.kxLinkBridge;
    waiting.forEach(function (press) { bridge.linkPressed(press[0], press[1], press[2]); });
    waiting = [];
  });
  function report(href, x, y) {
    if (bridge) bridge.linkPressed(href, x, y); else waiting.push([href, x, y]);
  }
  function stop(e) { e.preventDefault(); e.stopImmediatePropagation(); }
  function insideLink(t) {
    for (; t && t.nodeType === 1; t = t.parentNode)
      if (String(t.tagName).toUpperCase() === 'A') return true;
    return false;
  }
  var consumed = null;
  window.addEventListener('mousedown', function (e) {
    if (!e.isTrusted) return;
    if (e.button === 2) { stop(e); return; }
    if (e.button !== 0) return;
    var t = e.target;
    if (t && t.nodeType === 1 && String(t.tagName).toUpperCase() === 'A') {
      stop(e);
      consumed = t;
      var href = t.getAttribute('href');
      if (href !== null && t.href) href = t.href;
      report(String(href === null ? '' : href).trim(), e.clientX, e.clientY);
    } else {
      consumed = null;
    }
  }, true);
  ['mouseup', 'click', 'auxclick', 'dblclick'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (!e.isTrusted) {
        if (insideLink(e.target)) stop(e);
        return;
      }
      if (e.button === 2) { stop(e); return; }
      if (consumed && e.button === 0 && (e.target === consumed || consumed.contains(e.target))) {
        stop(e);
        if (type === 'click' || type === 'dblclick') consumed = null;
      }
    }, true);
  });
  window.addEventListener('contextmenu', stop, true);
})();
)JS";

QString WebChannelLibrary()
{
    // The QWebChannel client library is read from Qt's resources and placed ahead of the filter;
    // an empty string comes back when it cannot be opened.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

WebLinkBridge::WebLinkBridge(QWebEngineView* view)
    : QObject(view)
    , m_view(view)
    , m_channel(new QWebChannel(this))
{
    // The press watch is made here so that it is already filtering before the first report
    // arrives.
    UserPressWatch::Of(view);
    setObjectName(QStringLiteral("kxLinkBridge"));
    m_channel->registerObject(QStringLiteral("kxLinkBridge"), this);
    QWebEnginePage* page = view->page();
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(QString::fromLatin1(kScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // The script runs at document creation in the main frame only; presses inside subframes are
    // not filtered.
    script.setRunsOnSubFrames(false);
    script.setSourceCode(WebChannelLibrary() + QString::fromUtf8(kFilterScript));
    page->scripts().insert(script);
}

WebLinkBridge* WebLinkBridge::Install(QWebEngineView* view)
{
    if (!view)
        return nullptr;
    if (WebLinkBridge* existing = Of(view))
        return existing;
    return new WebLinkBridge(view);
}

WebLinkBridge* WebLinkBridge::Of(QWebEngineView* view)
{
    if (!view)
        return nullptr;
    // A view's bridge is a child of the view.
    return view->findChild<WebLinkBridge*>(QString(), Qt::FindDirectChildrenOnly);
}

void WebLinkBridge::linkPressed(const QString& href, double x, double y)
{
    // The page reports where the press was; it counts only when Qt delivered a left press
    // there from the window system just before.
    UserPressWatch* watch = UserPressWatch::Of(m_view);
    // The report is dropped when there is no watch, or when the press is too old, too far from (x,
    // y) or already taken. Because TakePressAt consumes the press, one press gives at most one
    // LinkPressed.
    if (!watch || !watch->TakePressAt(QPointF(x, y)))
        return;
    emit LinkPressed(href.trimmed());
}

} // namespace kx
