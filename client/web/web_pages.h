#pragma once
// Showing built pages in an embedded browser, and the finishing touch of the small service
// page.

#include "text/gb_text.h"

class QWebEngineView;

namespace kx {

// Settings every embedded browser of the client gets: no context menu, and no local file
// outside the program folder can be loaded into or from its pages.
void PrepareWebView(QWebEngineView* view);

// Loads GB2312 page bytes into the browser, replacing what it showed; relative addresses
// resolve against the program folder.
void LoadBuiltPage(QWebEngineView* view, const GbString& page);

// The information page (BuildInfoPage) and the note page (BuildNotePage) loaded into `view`.
void ShowInfoPage(const GbString& title, const GbString& body, QWebEngineView* view);
void ShowNotePage(const GbString& title, const GbString& body, QWebEngineView* view);

// Hides the document's scroll bars and sets its body border style: "none" for flag 0, the
// empty style for 1. Failures are ignored.
void FinishPage(QWebEngineView* view, int borderFlag);

} // namespace kx
