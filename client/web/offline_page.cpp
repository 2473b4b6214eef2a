#include "web/offline_page.h"

#include "core/offline_cache.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace kx {

namespace {

// %1: the limit of one picture, %2: the limit of all pictures together. The bytes of each
// picture the page shows are read again (from the browser's cache, as a rule) and written into
// the copy as a data: address; a picture from another server (the browser refuses to read it)
// or beyond the limits stays a link.
constexpr char kSelfContainedPage[] = R"JS(
(function (oneLimit, allLimit) {
  var css = '';
  for (var i = 0; i < document.styleSheets.length; ++i) {
    try {
      var rules = document.styleSheets[i].cssRules;
      for (var j = 0; j < rules.length; ++j) css += rules[j].cssText + '\n';
    } catch (e) {}
  }
  var root = document.documentElement.cloneNode(true);
  var shown = document.querySelectorAll('img');
  var copies = root.querySelectorAll('img');
  var read = {};
  var total = 0;
  function dataOf(src) {
    try {
      var x = new XMLHttpRequest();
      x.open('GET', src, false);
      x.overrideMimeType('text/plain; charset=x-user-defined');
      x.send();
      var type = (x.getResponseHeader('Content-Type') || '').split(';')[0].trim();
      if (x.status !== 200 || !/^image\//i.test(type)) return null;
      var text = x.responseText, bytes = '';
      for (var b = 0; b < text.length; ++b) bytes += String.fromCharCode(text.charCodeAt(b) & 0xff);
      var data = 'data:' + type + ';base64,' + btoa(bytes);
      if (data.length > oneLimit || total + data.length > allLimit) return null;
      total += data.length;
      return data;
    } catch (e) {
      return null;
    }
  }
  for (var k = 0; k < shown.length && k < copies.length; ++k) {
    var src = shown[k].currentSrc || shown[k].src;
    if (!src || /^data:/i.test(src)) continue;
    if (!(src in read)) read[src] = dataOf(src);
    if (!read[src]) continue;
    copies[k].setAttribute('src', read[src]);
    copies[k].removeAttribute('srcset');
  }
  root.querySelectorAll('link[rel~="stylesheet"], script').forEach(function (n) { n.remove(); });
  var style = document.createElement('style');
  style.textContent = css;
  (root.querySelector('head') || root).appendChild(style);
  return '<!DOCTYPE html>' + root.outerHTML;
})(%1, %2)
)JS";

} // namespace

void KeepOfflineCopy(QWebEnginePage* page, const std::string& address)
{
    const QString script
        = QString::fromLatin1(kSelfContainedPage).arg(kCopyPictureLimit).arg(kCopyPicturesLimit);
    page->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [address](const QVariant& html) {
            if (html.typeId() == QMetaType::QString)
                ContentCache().Store(address, html.toString().toStdString());
        });
}

} // namespace kx
