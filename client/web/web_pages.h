#pragma once
// Showing built pages in an embedded browser, and the finishing touch of the small service
// page.

#include "text/gb_text.h"

class QWebEngineView;

namespace kx {

// What every embedded browser that shows service content gets: a ContentPage (no page script,
// no local files, no windows, links only after the user's own press), no context menu, and
// the watch on the user's presses. Call it before the view's page is first used.
void PrepareWebView(QWebEngineView* view);

// Loads GB2312 page bytes into the browser, replacing what it showed; relative addresses
// resolve against the program scheme (its pictures in "images/").
void LoadBuiltPage(QWebEngineView* view, const GbString& page);

// The information page (BuildInfoPage) and the note page (BuildNotePage) loaded into `view`.
void ShowInfoPage(const GbString& title, const GbString& body, QWebEngineView* view);
void ShowNotePage(const GbString& title, const GbString& body, QWebEngineView* view);

// Hides the document's scroll bars and sets its body border style: "none" for flag 0, the
// empty style for 1. Failures are ignored.
void FinishPage(QWebEngineView* view, int borderFlag);

} // namespace kx
