#pragma once

#include "valuewarning.h"

#include <QDialog>
#include <QList>
#include <QString>

class Pavlane;
class QLabel;
class QPushButton;

// The one place warnings about left-out values reach the user, once the work is over: a single warning in a box of
// its own text, several together in one list under `summary` (what the work did). `listed` says what the lines
// are when they are not all values left out (the default says "N values were left out:").
void showValueWarnings(QWidget *parent, const QString &title, const QString &summary,
                       const QList<ValueWarning> &warnings, const QString &listed = QString());

// The list of several warnings: the summary, then one line per warning (record, field, text; the record column only
// when the work has records). Copy puts every line on the clipboard, as tab-separated text a spreadsheet takes.
class frmValueWarnings : public QDialog
{
    Q_OBJECT

public:
    frmValueWarnings(QWidget *parent, const QString &title, const QString &summary,
                     const QList<ValueWarning> &warnings, const QString &listed = QString());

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
    bool m_records = false;
};
