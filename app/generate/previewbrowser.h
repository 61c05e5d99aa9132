#pragma once

#include <QtPlugin>
#include <functional>

class QString;
class QWidget;

// What the web engine plug-in offers the style dialog's preview. The engine is large, so the program loads it
// at run time, the first time a preview is shown; nothing else in the program links it.
class PreviewBrowserMaker
{
public:
    virtual ~PreviewBrowserMaker() = default;
    // A browser owned by parent; shown(ok) follows each page that loaded (or failed to).
    virtual QWidget *makeBrowser(QWidget *parent, std::function<void(bool)> shown) = 0;
    // Shows the page in the file at path in a browser made above, reading it anew.
    virtual void showFile(QWidget *browser, const QString &path) = 0;
};

#define PreviewBrowserMaker_iid "org.kanvorolist.PreviewBrowserMaker/1"
Q_DECLARE_INTERFACE(PreviewBrowserMaker, PreviewBrowserMaker_iid)
