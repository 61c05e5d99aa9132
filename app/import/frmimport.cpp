#include "frmimport.h"

#include "brannic.h"
#include "catalogue.h"
#include "errorreport.h"
#include "failure.h"
#include "messages.h"
#include "pavlane.h"
#include "sheetreader.h"
#include "titleimport.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString ReportName = QStringLiteral("frmImport");
constexpr int SheetColumn = 0;
constexpr int FieldColumn = 1;
// How long one slice of records may keep the window from painting.
constexpr qint64 SliceMilliseconds = 50;

}

frmImport::frmImport(QWidget *parent, std::function<void()> refreshList)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_refreshList(std::move(refreshList))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import from Excel XLS"));
    setFixedSize(twipsToPixels(7455), twipsToPixels(4770));
    buildControls();
}

frmImport::~frmImport()
{
    stopImport();
}

void frmImport::buildControls()
{
    lblFile = placeControl<QLabel>(this, QStringLiteral("lblFile"), 120, 120, 7215, 255, QStringLiteral("File:"));
    lblTotalCol = placeControl<QLabel>(this, QStringLiteral("lblTotalCol"), 120, 420, 3000, 255,
                                       QStringLiteral("Total Columns:"));
    lblTotalRec = placeControl<QLabel>(this, QStringLiteral("lblTotalRec"), 3240, 420, 3000, 255,
                                       QStringLiteral("Total Records:"));

    elvwImport = placeControl<Pavlane>(this, QStringLiteral("elvwImport"), 120, 780, 7215, 2775);
    elvwImport->setAccessibleName(QStringLiteral("Column assignments"));
    elvwImport->setToolTip(QStringLiteral("Enter chooses the field of the selected column"));
    cboField = placeControl<Brannic>(this, QStringLiteral("cboField"), 120, 3600, 1335, 255);
    cboField->setAccessibleName(QStringLiteral("Field"));
    cboField->setLocked(true);
    cboField->hide();

    lblExist = placeControl<QLabel>(this, QStringLiteral("lblExist"), 120, 3720, 1455, 255,
                                    QStringLiteral("If record exists,"));
    optExist0 = placeControl<QRadioButton>(this, QStringLiteral("optExist0"), 1680, 3690, 1215, 315,
                                           QStringLiteral("Append"));
    optExist1 = placeControl<QRadioButton>(this, QStringLiteral("optExist1"), 2940, 3690, 1215, 315,
                                           QStringLiteral("Ignore"));
    optExist0->setChecked(true);
    lblExist->setBuddy(optExist0);

    prgImport = placeControl<QProgressBar>(this, QStringLiteral("prgImport"), 120, 4230, 4575, 375);
    prgImport->setFormat(QStringLiteral("%v of %m records"));
    prgImport->hide();
    cmdImport = placeControl<QPushButton>(this, QStringLiteral("cmdImport"), 4920, 4230, 1095, 375,
                                          QStringLiteral("Import"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 6240, 4230, 1095, 375,
                                          QStringLiteral("Cancel"));
    // Enter in the grid chooses a field; it never presses a button.
    cmdImport->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImport::reject);

    setTabOrder(elvwImport, optExist0);
    setTabOrder(optExist0, optExist1);
    setTabOrder(optExist1, cmdImport);
    setTabOrder(cmdImport, cmdCancel);

    connect(elvwImport, &Pavlane::lvEdit, this, &frmImport::elvwImport_LVEdit);
    connect(elvwImport, &Pavlane::keyDown, this, &frmImport::elvwImport_KeyDown);
    connect(elvwImport, &Pavlane::lvEndEdit, this, &frmImport::elvwImport_LVEndEdit);
    connect(elvwImport, &Pavlane::gotFocus, cboField, &QWidget::hide);
    connect(cboField, &Brannic::viewList, this, &frmImport::cboField_ViewList);
    connect(cboField, &Brannic::keyDown, this, [this](int &keyCode, int &) {
        if (keyCode == virtualkeys::Enter)
            commitField();
        if (keyCode == virtualkeys::Enter || keyCode == virtualkeys::Escape)
            elvwImport->setFocus();
    });
    connect(cboField, &Brannic::keyPress, this, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
    elvwImport->attachEditor(cboField, [this] { commitField(); });
}

void frmImport::showModal(QWidget *parent, std::function<void()> refreshList)
{
    frmImport window(parent, std::move(refreshList));
    if (window.Form_Load())
        window.exec();
}

bool frmImport::Form_Load()
{
    const QString chosen = Messages::openFileName(this, QStringLiteral("Import Excel XLS from..."), QString(),
                                                  QStringLiteral("Excel Files (*.xls *.xlsx *.ods *.csv)"));
    if (chosen.isEmpty())
        return false;
    m_path = QFileInfo(chosen).absoluteFilePath();
    bool filled = false;
    runReporting(ReportName, QStringLiteral("Form_Load"), [&] {
        m_fields = ImportFieldTable::load();
        const SheetReader sheet(m_path);
        m_shape = measureSheet(sheet);
        if (m_shape.columns < 2) {
            Messages::warning(this, QStringLiteral("Not enough column found. At least 2 columns must exist in XLS file."));
            return;
        }
        if (m_shape.records < 2) {
            Messages::warning(this, QStringLiteral("Not enough row found. At least 2 rows must exist in XLS file."));
            return;
        }
        fillWindow(sheet);
        filled = true;
    });
    return filled;
}

void frmImport::fillWindow(const SheetReader &sheet)
{
    const QString file = QStringLiteral("File: ") + QDir::toNativeSeparators(m_path);
    // A long path is shortened in its middle; the whole of it is the tooltip.
    lblFile->setText(lblFile->fontMetrics().elidedText(file, Qt::ElideMiddle, lblFile->width()));
    lblFile->setToolTip(file);
    lblFile->setAccessibleName(file);
    lblTotalCol->setText(QStringLiteral("Total Columns: ") + QString::number(m_shape.columns));
    lblTotalRec->setText(QStringLiteral("Total Records: ") + QString::number(m_shape.records));

    elvwImport->addColumn(QStringLiteral("Column in XLS file"), 2000);
    elvwImport->addColumn(QStringLiteral("Field"), 4000);
    elvwImport->setEditableColumn(FieldColumn);
    for (int column = 2; column <= m_shape.columns + 1; ++column) {
        const int line = elvwImport->addLine(QString::number(column));
        elvwImport->setCellText(line, FieldColumn, m_fields.proposedCaption(sheet.text(1, column)));
    }
}

void frmImport::elvwImport_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    if (column != FieldColumn)
        return;
    setTwipsGeometry(cboField, left, top, width, height);
    cboField->setText(text);
    cboField->raise();
    cboField->show();
    cboField->setFocus();
}

void frmImport::elvwImport_KeyDown(int &keyCode, int &)
{
    if (keyCode == virtualkeys::Enter && elvwImport->lineCount() > 0) {
        keyCode = 0;
        elvwImport->editCell(elvwImport->selectedIndex() - 1, FieldColumn);
    }
}

void frmImport::elvwImport_LVEndEdit()
{
    if (!cboField->isVisible())
        return;
    commitField();
    elvwImport->setFocus();
}

void frmImport::commitField()
{
    if (!cboField->isVisible())
        return;
    cboField->hide();
    if (elvwImport->selectedIndex() > 0)
        elvwImport->setCellText(elvwImport->selectedIndex(), FieldColumn, cboField->text());
}

void frmImport::cboField_ViewList()
{
    runReporting(ReportName, QStringLiteral("cboField_ViewList"), [this] {
        cboField->clear();
        const QStringList captions = m_fields.offeredCaptions();
        for (const QString &caption : captions)
            cboField->addItem(caption);
    });
}

bool frmImport::isImporting() const
{
    return m_run != nullptr;
}

void frmImport::cmdImport_Click()
{
    if (isImporting())
        return;
    commitField();
    QStringList captions;
    for (int line = 1; line <= elvwImport->lineCount(); ++line)
        captions << elvwImport->cellText(line, FieldColumn);
    const AssignmentCheck check = checkAssignments(captions);
    if (!check.warning.isEmpty()) {
        Messages::warning(this, check.warning);
        return;
    }
    const ImportPlan plan =
        planImport(m_fields, captions, check.titleColumn, m_shape.records, optExist0->isChecked());

    runReporting(
        ReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            m_busy.emplace();
            m_sheet = std::make_unique<SheetReader>(m_path);
            const SheetShape now = measureSheet(*m_sheet);
            if (!(now == m_shape))
                throw Failure(BadFileFormat,
                              QStringLiteral("The file has changed since this window opened it: it now has %1 columns "
                                             "and %2 records instead of %3 and %4. Nothing was imported; open the "
                                             "file again to import it.")
                                  .arg(now.columns)
                                  .arg(now.records)
                                  .arg(m_shape.columns)
                                  .arg(m_shape.records));
            m_run = std::make_unique<TitleImport>(cnCatalogue(), *m_sheet, plan);
            setImporting(true);
            QTimer::singleShot(0, this, &frmImport::importSlice);
        },
        [this] { stopImport(); }, Pointer::Unchanged);
}

void frmImport::importSlice()
{
    if (!m_run)
        return;
    const bool ok = runReporting(
        ReportName, QStringLiteral("cmdImport_Click"),
        [this] {
            QElapsedTimer slice;
            slice.start();
            do {
                const QStringList warnings = m_run->writeNext();
                for (const QString &warning : warnings)
                    Messages::warning(this, warning);
            } while (!m_run->atEnd() && slice.elapsed() < SliceMilliseconds);
            prgImport->setValue(m_run->done());
            if (m_run->atEnd())
                m_run->finish();
            else
                QTimer::singleShot(0, this, &frmImport::importSlice);
        },
        [this] {
            stopImport();
            // The records written before the failure stay, so the list shows them.
            if (m_refreshList)
                m_refreshList();
            Q_EMIT importEnded(false);
        },
        Pointer::Unchanged);
    if (ok && m_run && m_run->atEnd())
        completeImport();
}

void frmImport::completeImport()
{
    stopImport();
    Messages::information(this, QStringLiteral("Imported ") + QString::number(m_shape.records)
                                    + QStringLiteral(" records."));
    accept();
    if (m_refreshList)
        m_refreshList();
    Q_EMIT importEnded(true);
}

void frmImport::stopImport()
{
    if (std::unique_ptr<TitleImport> run = std::move(m_run)) {
        try {
            run->finish();
        } catch (const Failure &failure) {
            reportFailure(ReportName, failure);
        }
    }
    m_sheet.reset();
    m_busy.reset();
    setImporting(false);
}

void frmImport::setImporting(bool importing)
{
    setEnabled(!importing);
    prgImport->setRange(0, m_shape.records);
    prgImport->setValue(0);
    prgImport->setVisible(importing);
}

void frmImport::reject()
{
    // The window stays while records are written: it closes itself when they are done.
    if (!isImporting())
        QDialog::reject();
}

void frmImport::closeEvent(QCloseEvent *event)
{
    if (isImporting())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmImport::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QRect bounds = elvwImport->geometry();
    elvwImport->relayout(pixelsToTwips(bounds.height()), pixelsToTwips(bounds.x()), pixelsToTwips(bounds.y()),
                         pixelsToTwips(bounds.width()));
}
