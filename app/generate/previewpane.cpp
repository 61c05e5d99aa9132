#include "previewpane.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

class BrowserPreviewPane final : public PreviewPane
{
public:
    explicit BrowserPreviewPane(QWidget *parent)
        : PreviewPane(parent)
        , m_view(new QWebEngineView(this))
    {
        m_view->setObjectName(QStringLiteral("browser"));
        m_view->setAccessibleName(QStringLiteral("Preview"));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        connect(m_view, &QWebEngineView::loadFinished, this, &PreviewPane::shown);
    }

    void showFile(const QString &path) override
    {
        const QUrl url = QUrl::fromLocalFile(path);
        // The same address again is a reload: the file has changed under it.
        if (m_view->url() == url)
            m_view->reload();
        else
            m_view->load(url);
    }

private:
    QWebEngineView *m_view;
};

PreviewPaneMaker &currentMaker()
{
    static PreviewPaneMaker maker;
    return maker;
}

}

PreviewPane *makeBrowserPreviewPane(QWidget *parent)
{
    return new BrowserPreviewPane(parent);
}

PreviewPane *makePreviewPane(QWidget *parent)
{
    return currentMaker() ? currentMaker()(parent) : makeBrowserPreviewPane(parent);
}

void setPreviewPaneMaker(PreviewPaneMaker maker)
{
    currentMaker() = std::move(maker);
}
