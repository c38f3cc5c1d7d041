#pragma once

#include <QUrl>
#include <functional>

// Opens an address or a local file with the desktop's viewer. A web page (an
// http address, an .html file) goes to a web browser only: the desktop's
// default for pages where that is one, else x-www-browser, else $BROWSER;
// without any, nothing opens and open() says so. One replaceable function, so
// that tests record what would have opened instead of opening it.
namespace UrlLauncher {
using Function = std::function<bool(const QUrl& url)>;

// True when the desktop (or a browser) took the address.
bool open(const QUrl& url);
// An empty function restores the desktop's launcher.
void install(Function launcher);
}  // namespace UrlLauncher
