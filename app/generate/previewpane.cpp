/*
 * Makes the style dialog's preview pane. A replaceable maker chooses the pane; by default it is a
 * browser pane that loads the web engine plug-in on its first showFile and passes each page to
 * that plug-in's browser. The plug-in is looked for at an override path when one is set, otherwise
 * beside the executable, then in the install folder. When loading fails, the pane shows a label
 * instead and answers every page with shown(false).
 */
#include "previewpane.h"

#include "previewbrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kPluginName = QStringLiteral("kanvoro_webpreview.so");

// One string for the whole run; empty means the default search below.
QString &pluginPathOverride()
{
    static QString path;
    return path;
}

QString pluginPath()
{
    if (!pluginPathOverride().isEmpty())
        return pluginPathOverride();
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    if (QFileInfo::exists(folder + kPluginName))
        return folder + kPluginName;
    // Installed, the plug-in sits in the program's own folder under the library folder.
    return folder + QStringLiteral(KANVORO_PLUGIN_DIR "/") + kPluginName;
}

class BrowserPreviewPane final : public PreviewPane
{
public:
    explicit BrowserPreviewPane(QWidget *parent)
        : PreviewPane(parent)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    void showFile(const QString &path) override
    {
        // m_tried makes the load a single attempt, so after a failure later pages go straight to
        // shown(false) without retrying.
        if (!m_tried)
            loadBrowser();
        // m_browser is a QPointer, so a browser destroyed elsewhere also ends here instead of
        // being used.
        if (!m_maker || !m_browser) {
            Q_EMIT shown(false);
            return;
        }
        m_maker->showFile(m_browser, path);
    }

private:
    // The engine costs tens of megabytes: it is loaded only once a page is to be shown.
    void loadBrowser()
    {
        m_tried = true;
        QPluginLoader loader(pluginPath());
        QObject *instance = loader.instance();
        m_maker = qobject_cast<PreviewBrowserMaker *>(instance);
        // A plug-in that loads but does not offer the PreviewBrowserMaker interface leaves
        // instance set and the cast null. A plug-in that does not load leaves both null, and the
        // loader's error says why.
        if (!m_maker) {
            const QString reason = instance ? QStringLiteral("the web engine plug-in is not the expected one.")
                                            : loader.errorString();
            auto *label = new QLabel(QStringLiteral("The preview is unavailable: ") + reason, this);
            label->setObjectName(QStringLiteral("lblUnavailable"));
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignCenter);
            m_layout->addWidget(label);
            return;
        }
        // The plug-in stays loaded for the rest of the run: its code backs the browser and may back others.
        QWidget *browser = m_maker->makeBrowser(this, [pane = QPointer<PreviewPane>(this)](bool ok) {
            if (pane)
                Q_EMIT pane->shown(ok);
        });
        browser->setObjectName(QStringLiteral("browser"));
        browser->setAccessibleName(QStringLiteral("Preview"));
        m_layout->addWidget(browser);
        m_browser = browser;
    }

    QVBoxLayout *m_layout;
    bool m_tried = false;
    PreviewBrowserMaker *m_maker = nullptr;
    QPointer<QWidget> m_browser;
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
    // An empty std::function tests false, so when no maker is set the browser pane is made.
    return currentMaker() ? currentMaker()(parent) : makeBrowserPreviewPane(parent);
}

void setPreviewPaneMaker(PreviewPaneMaker maker)
{
    currentMaker() = std::move(maker);
}

void setPreviewPluginPath(const QString &path)
{
    pluginPathOverride() = path;
}
