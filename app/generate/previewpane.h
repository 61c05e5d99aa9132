#pragma once

#include <QWidget>
#include <functional>

// Shows the style dialog's sample page: an embedded browser in the program, a stand-in in tests.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows the page in the file at path, reading it anew each time.
    virtual void showFile(const QString &path) = 0;

Q_SIGNALS:
    // The page was shown (ok) or could not be.
    void shown(bool ok);
};

using PreviewPaneMaker = std::function<PreviewPane *(QWidget *parent)>;

// Makes the pane a new style dialog shows, owned by parent.
PreviewPane *makePreviewPane(QWidget *parent);
// Puts another maker in place (tests); an empty one puts the browser back.
void setPreviewPaneMaker(PreviewPaneMaker maker);
// The embedded browser itself. It loads the web engine plug-in when it first shows a page; when the plug-in
// cannot be loaded, it says the preview is unavailable (a label named "lblUnavailable") and reports every page
// as not shown.
PreviewPane *makeBrowserPreviewPane(QWidget *parent);
// Where the browser looks for the web engine plug-in: beside the program, then in the installed program's plug-in folder.
// Another path replaces both (tests); an empty one puts them back.
void setPreviewPluginPath(const QString &path);
