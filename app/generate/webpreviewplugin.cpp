// The web engine plug-in: the one place the program's code touches Qt WebEngine.
#include "previewbrowser.h"

#include <QObject>
#include <QUrl>
#include <QWebEngineView>

class WebPreviewPlugin final : public QObject, public PreviewBrowserMaker
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewBrowserMaker_iid)
    Q_INTERFACES(PreviewBrowserMaker)

public:
    QWidget *makeBrowser(QWidget *parent, std::function<void(bool)> shown) override
    {
        auto *view = new QWebEngineView(parent);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        connect(view, &QWebEngineView::loadFinished, view, [shown = std::move(shown)](bool ok) { shown(ok); });
        return view;
    }

    void showFile(QWidget *browser, const QString &path) override
    {
        auto *view = qobject_cast<QWebEngineView *>(browser);
        if (!view)
            return;
        const QUrl url = QUrl::fromLocalFile(path);
        // The same address again is a reload: the file has changed under it.
        if (view->url() == url)
            view->reload();
        else
            view->load(url);
    }
};

#include "webpreviewplugin.moc"
