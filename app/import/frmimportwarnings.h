#pragma once

#include "titleimport.h"

#include <QDialog>

class Pavlane;
class QLabel;
class QPushButton;

// The values an import left out, shown together once it is over rather than one box each: what was done with
// the records, then one line per warning (record, field, text). Copy puts every line on the clipboard, as
// tab-separated text a spreadsheet takes.
class frmImportWarnings : public QDialog
{
    Q_OBJECT

public:
    frmImportWarnings(QWidget *parent, const QString &summary, const QList<ImportWarning> &warnings);

    // The lines as tab-separated text, the heading first.
    QString text() const;
    void copyToClipboard() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *lblSummary;
    Pavlane *elvwWarnings;
    QPushButton *cmdCopy;
    QPushButton *cmdOK;
};

// The summary line of an import: how many records, and what became of them.
QString importSummary(int records, const ImportCounts &counts);
