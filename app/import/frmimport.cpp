#include "frmimport.h"

#include "brannic.h"
#include "catalogue.h"
#include "celleditors.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "failure.h"
#include "frmvaluewarnings.h"
#include "importgenres.h"
#include "importoutcome.h"
#include "missingvalues.h"
#include "noheadings.h"
#include "messages.h"
#include "pavlane.h"
#include "sheetreader.h"
#include "twips.h"
#include "virtualkeys.h"
#include "workbook.h"
#include "workbookprogress.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString kReportName = QStringLiteral("frmImport");
constexpr int kFieldColumn = 1;
constexpr int kHeadingColumn = 2;
constexpr int kFirstValueColumn = 3;
// How long one slice of records may keep the window from painting.
constexpr qint64 kSliceMilliseconds = 50;
// How far down a column its first value is looked for.
constexpr int kFirstValueRows = 50;
// The grid shows this many columns at most: a row of a million commas must not build a million lines.
constexpr int kMaxShownColumns = 256;
// A grid cell shows the start of a long text; the rest would not fit anyway.
constexpr qsizetype kShownCharacters = 200;

// A cell's text on one line, as a grid cell shows it.
QString oneLine(const QString &text)
{
    return QString(text.left(kShownCharacters)).replace(u'\n', u' ').replace(u'\r', u' ').trimmed();
}

// A value of words, as a title is: not empty, not a number (the shown start of a cell, so never long).
bool isWords(const QString &shown)
{
    bool number = false;
    shown.toDouble(&number);
    return !shown.isEmpty() && !number;
}

// A check box caption naming values: the caption, then as many values as fit its width; all are its tooltip.
void offerValues(QCheckBox *box, const QString &caption, const QStringList &values)
{
    const QString all = values.join(QStringLiteral(", "));
    const QString start = caption + QStringLiteral(": ");
    const int room = box->width() - box->fontMetrics().horizontalAdvance(QString(start).remove(u'&')) - 40;
    const QString shown = box->fontMetrics().elidedText(all, Qt::ElideRight, std::max(room, 40));
    box->setText(start + QString(shown).replace(u'&', QStringLiteral("&&")));
    box->setToolTip(all);
    box->setAccessibleName(QString(caption).remove(u'&') + QStringLiteral(": ") + all);
    box->setChecked(false);
    box->setVisible(!values.isEmpty());
}

}

frmImport::frmImport(QWidget *parent, std::function<void()> refreshList)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_refreshList(std::move(refreshList))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import from Excel XLS"));
    // Wider than the grid's two columns need: each sheet column shows its heading and first value as well.
    setFixedSize(twipsToPixels(10935), twipsToPixels(7335));
    buildControls();
}

frmImport::~frmImport()
{
    // An import the window did not see to its end is not kept: the catalogue stays as it was.
    stopImport(false);
}

void frmImport::buildControls()
{
    lblFile = placeControl<QLabel>(this, QStringLiteral("lblFile"), 120, 120, 10695, 255, QStringLiteral("File:"));
    lblSheet = placeControl<QLabel>(this, QStringLiteral("lblSheet"), 120, 480, 615, 255, QStringLiteral("&Sheet:"));
    cboSheet = placeControl<QComboBox>(this, QStringLiteral("cboSheet"), 780, 435, 4215, 315);
    openListWideEnough(cboSheet);
    lblSheet->setBuddy(cboSheet);
    lblHeadingRow = placeControl<QLabel>(this, QStringLiteral("lblHeadingRow"), 5280, 480, 1695, 255,
                                         QStringLiteral("&Headings in row:"));
    udHeadingRow = placeControl<QSpinBox>(this, QStringLiteral("udHeadingRow"), 7020, 435, 1095, 315);
    // 0 reads "none": a list with no heading row, its records from row 1.
    udHeadingRow->setMinimum(0);
    udHeadingRow->setSpecialValueText(QStringLiteral("none"));
    lblHeadingRow->setBuddy(udHeadingRow);
    lblTotalCol = placeControl<QLabel>(this, QStringLiteral("lblTotalCol"), 120, 900, 3000, 255,
                                       QStringLiteral("Total Columns:"));
    lblTotalRec = placeControl<QLabel>(this, QStringLiteral("lblTotalRec"), 3240, 900, 3000, 255,
                                       QStringLiteral("Total Records:"));

    elvwImport = placeControl<Pavlane>(this, QStringLiteral("elvwImport"), 120, 1260, 10695, 2775);
    elvwImport->setAccessibleName(QStringLiteral("Column assignments"));
    elvwImport->setToolTip(QStringLiteral("Enter chooses the field of the selected column"));
    elvwImport->addColumn(QStringLiteral("Column in XLS file"), 2000);
    elvwImport->addColumn(QStringLiteral("Field"), 4000);
    elvwImport->addColumn(QStringLiteral("Heading"), 2200);
    elvwImport->addColumn(QStringLiteral("First value"), 2200);
    elvwImport->setEditableColumn(kFieldColumn);
    m_editors = new CellEditors(elvwImport);
    cboField = m_editors->addChoice(QStringLiteral("cboField"), QStringLiteral("Field"), [this] { commitField(); });

    lblMoreColumns = placeControl<QLabel>(this, QStringLiteral("lblMoreColumns"), 120, 4080, 10695, 255);
    lblExist = placeControl<QLabel>(this, QStringLiteral("lblExist"), 120, 4440, 1455, 255,
                                    QStringLiteral("If &record exists,"));
    optExist0 = placeControl<QRadioButton>(this, QStringLiteral("optExist0"), 1680, 4410, 1215, 315,
                                           QStringLiteral("&Append"));
    optExist1 = placeControl<QRadioButton>(this, QStringLiteral("optExist1"), 2940, 4410, 1215, 315,
                                           QStringLiteral("I&gnore"));
    optExist0->setChecked(true);
    lblExist->setBuddy(optExist0);
    lblRating = placeControl<QLabel>(this, QStringLiteral("lblRating"), 120, 4800, 10695, 435);
    lblRating->setWordWrap(true);
    chkAddStatus = placeControl<QCheckBox>(this, QStringLiteral("chkAddStatus"), 120, 5280, 10695, 285);
    chkAddCategory = placeControl<QCheckBox>(this, QStringLiteral("chkAddCategory"), 120, 5595, 10695, 285);
    chkAddGenre = placeControl<QCheckBox>(this, QStringLiteral("chkAddGenre"), 120, 5910, 10695, 285);
    lblNote = placeControl<QLabel>(this, QStringLiteral("lblNote"), 120, 6330, 10695, 255,
                                   QStringLiteral("The titles are written in one transaction: Cancel while they are "
                                                  "written leaves the catalogue as it was."));

    prgImport = placeControl<QProgressBar>(this, QStringLiteral("prgImport"), 120, 6840, 8055, 375);
    prgImport->setFormat(QStringLiteral("%v of %m records"));
    prgImport->hide();
    cmdImport = placeControl<QPushButton>(this, QStringLiteral("cmdImport"), 8400, 6840, 1095, 375,
                                          QStringLiteral("&Import"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 9720, 6840, 1095, 375,
                                          QStringLiteral("&Cancel"));
    // Enter in the grid chooses a field; it never presses a button.
    cmdImport->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImport::reject);
    connect(cboSheet, &QComboBox::activated, this, &frmImport::cboSheet_Click);
    connect(udHeadingRow, &QSpinBox::valueChanged, this, &frmImport::udHeadingRow_Change);

    setTabOrder(cboSheet, udHeadingRow);
    setTabOrder(udHeadingRow, elvwImport);
    setTabOrder(elvwImport, optExist0);
    setTabOrder(optExist0, optExist1);
    setTabOrder(optExist1, chkAddStatus);
    setTabOrder(chkAddStatus, chkAddCategory);
    setTabOrder(chkAddCategory, chkAddGenre);
    setTabOrder(chkAddGenre, cmdImport);
    setTabOrder(cmdImport, cmdCancel);

    connect(elvwImport, &Pavlane::lvEdit, this, &frmImport::elvwImport_LVEdit);
    connect(elvwImport, &Pavlane::keyDown, this, &frmImport::elvwImport_KeyDown);
    connect(cboField, &Brannic::viewList, this, &frmImport::cboField_ViewList);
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
    runReporting(
        kReportName, QStringLiteral("Form_Load"),
        [&] {
            m_fields = ImportFieldTable::load();
            // The progress box is over the window that opened this one: this one is not shown yet.
            m_workbook = readWorkbookShowingProgress(parentWidget(), m_path);
            if (!m_workbook)
                return;
            const QList<int> sheets = m_workbook->offeredSheets();
            for (const int sheet : sheets) {
                // A hidden sheet is offered after the shown ones, marked so the user knows why it is not seen.
                cboSheet->addItem(m_workbook->sheetHidden(sheet)
                                      ? m_workbook->sheetName(sheet) + QStringLiteral(" (hidden)")
                                      : m_workbook->sheetName(sheet),
                                  sheet);
            }
            cboSheet->setEnabled(sheets.size() > 1);
            showSheet(sheets.value(0));
            // With other sheets to choose from, the window opens on a small one and Import says so.
            if (sheets.size() <= 1) {
                if (const QString warning = sizeWarning(); !warning.isEmpty()) {
                    Messages::warning(this, warning);
                    return;
                }
            }
            // The assignments are what the user came for: the window opens on them.
            elvwImport->setFocus();
            filled = true;
        },
        {}, Pointer::Unchanged);
    return filled;
}

void frmImport::showSheet(int sheetIndex)
{
    m_sheet = std::make_unique<SheetReader>(m_workbook, sheetIndex);
    const SheetLayout layout = detectLayout(*m_sheet);
    const QSignalBlocker quiet(udHeadingRow);
    udHeadingRow->setMaximum(qMax(m_sheet->rowCount(), 1));
    // A list without headings would lose its first title as headings.
    if (layout.headingRow == 1 && firstRowLooksLikeRecords(*m_sheet, layout, m_fields)) {
        udHeadingRow->setValue(0);
        showLayout(layoutWithoutHeadings(*m_sheet));
        return;
    }
    udHeadingRow->setValue(qMax(layout.headingRow, 1));
    showLayout(layout);
}

void frmImport::showLayout(const SheetLayout &layout)
{
    m_layout = layout;
    const QString file = QStringLiteral("File: ") + QDir::toNativeSeparators(m_path);
    // A long path is shortened in its middle; the whole of it is the tooltip.
    lblFile->setText(lblFile->fontMetrics().elidedText(file, Qt::ElideMiddle, lblFile->width()));
    lblFile->setToolTip(file);
    lblFile->setAccessibleName(file);
    lblTotalCol->setText(QStringLiteral("Total Columns: ") + QString::number(layout.columnCount()));
    lblTotalRec->setText(QStringLiteral("Total Records: ") + QString::number(layout.recordCount()));

    commitField();
    elvwImport->clearLines();
    // A field is proposed for the first column that names it only: two would stop the import.
    QSet<QString> proposed;
    const int shownLast = std::min(layout.lastColumn, layout.firstColumn + kMaxShownColumns - 1);
    const int hidden = layout.lastColumn - shownLast;
    lblMoreColumns->setText(hidden > 0 ? QStringLiteral("Only the first %1 columns are shown and can be imported; %2 "
                                                        "more columns are not.")
                                             .arg(kMaxShownColumns)
                                             .arg(hidden)
                                       : QString());
    lblMoreColumns->setVisible(hidden > 0);
    for (int column = layout.firstColumn; column <= shownLast; ++column) {
        const int line = elvwImport->addLine(QString::number(column));
        const QString heading = layout.headingRow > 0 ? m_sheet->text(layout.headingRow, column) : QString();
        QString caption = m_fields.proposedCaption(heading);
        // Without headings the titles are the likeliest first column of words.
        if (layout.headingRow == 0 && !proposed.contains(titleCaption()) && isWords(firstValue(layout, column)))
            caption = titleCaption();
        if (proposed.contains(caption))
            caption = noneCaption();
        else if (caption != noneCaption())
            proposed.insert(caption);
        elvwImport->setCellText(line, kFieldColumn, caption);
        elvwImport->setCellText(line, kHeadingColumn, oneLine(heading));
        elvwImport->setCellText(line, kFirstValueColumn, firstValue(layout, column));
    }
    updateAssignmentNotes();
}

QString frmImport::firstValue(const SheetLayout &layout, int column) const
{
    const int last = qMin(layout.lastRecord, layout.firstRecord + kFirstValueRows - 1);
    for (int row = layout.firstRecord; row > 0 && row <= last; ++row) {
        const QString value = oneLine(m_sheet->text(row, column));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

int frmImport::sheetColumnOf(const QString &column) const
{
    const QString caption = m_fields.captionOf(column);
    for (int line = 1; line <= elvwImport->lineCount(); ++line) {
        if (elvwImport->cellText(line, kFieldColumn) == caption)
            return m_layout.firstColumn + line - 1;
    }
    return 0;
}

NextCell frmImport::columnCells(int column) const
{
    const SheetReader *sheet = m_sheet.get();
    const int last = m_layout.lastRecord;
    int row = m_layout.firstRecord;
    return [sheet, column, last, row]() mutable {
        if (row < 1 || row > last)
            return QString();
        QString text = sheet->text(row++, column);
        return text.isNull() ? QStringLiteral("") : text;
    };
}

void frmImport::updateAssignmentNotes()
{
    runReporting(kReportName, QStringLiteral("updateAssignmentNotes"), [this] {
        m_ratingScale = RatingScale::Stars;
        m_missingStatuses.clear();
        m_missingCategories.clear();
        m_missingGenres.clear();
        if (m_sheet) {
            if (const int column = sheetColumnOf(QStringLiteral("RATING")))
                m_ratingScale = detectRatingScale(columnCells(column));
            if (const int column = sheetColumnOf(QStringLiteral("STATUS")))
                m_missingStatuses = missingListValues(cnCatalogue(), QStringLiteral("STATUS"), columnCells(column));
            if (const int column = sheetColumnOf(QStringLiteral("ANIMECATG")))
                m_missingCategories =
                    missingListValues(cnCatalogue(), QStringLiteral("CATEGORY"), columnCells(column));
            if (const int column = sheetColumnOf(QStringLiteral("ANIMEGENRE")))
                m_missingGenres = missingGenres(ImportGenres(cnCatalogue()), columnCells(column));
        }
        lblRating->setText(ratingScaleNote(m_ratingScale));
        offerValues(chkAddStatus, QStringLiteral("Add the missing values to the Stat&us list"), m_missingStatuses);
        offerValues(chkAddCategory, QStringLiteral("Add the missing values to the Categ&ory list"),
                    m_missingCategories);
        offerValues(chkAddGenre, QStringLiteral("Add the missing values to the Ge&nre list"), m_missingGenres);
        // The ticks offered stand one under the other, with no gap for one not offered.
        int top = twipsToPixels(5280);
        for (QCheckBox *box : {chkAddStatus, chkAddCategory, chkAddGenre}) {
            box->move(box->x(), top);
            if (!box->isHidden())
                top += twipsToPixels(315);
        }
    });
}

void frmImport::cboSheet_Click(int index)
{
    runReporting(kReportName, QStringLiteral("cboSheet_Click"), [&] {
        showSheet(cboSheet->itemData(index).toInt());
    });
}

void frmImport::udHeadingRow_Change(int row)
{
    runReporting(kReportName, QStringLiteral("udHeadingRow_Change"), [&] {
        showLayout(row == 0 ? layoutWithoutHeadings(*m_sheet) : layoutWithHeadingRow(*m_sheet, row));
    });
}

QString frmImport::sizeWarning() const
{
    if (m_layout.columnCount() < 2)
        return QStringLiteral("Not enough column found. At least 2 columns must exist in XLS file.");
    if (m_layout.recordCount() < 2)
        return QStringLiteral("Not enough row found. At least 2 rows must exist in XLS file.");
    return QString();
}

void frmImport::elvwImport_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    if (column != kFieldColumn)
        return;
    m_editors->open(cboField, text, height, left, top, width);
}

void frmImport::elvwImport_KeyDown(int &keyCode, int &)
{
    if (keyCode == virtualkeys::Enter && elvwImport->lineCount() > 0) {
        keyCode = 0;
        elvwImport->editCell(elvwImport->selectedIndex() - 1, kFieldColumn);
    }
}

void frmImport::commitField()
{
    if (!cboField->isVisible())
        return;
    cboField->hide();
    if (elvwImport->selectedIndex() > 0
        && elvwImport->cellText(elvwImport->selectedIndex(), kFieldColumn) != cboField->text()) {
        elvwImport->setCellText(elvwImport->selectedIndex(), kFieldColumn, cboField->text());
        updateAssignmentNotes();
    }
}

void frmImport::cboField_ViewList()
{
    runReporting(kReportName, QStringLiteral("cboField_ViewList"), [this] {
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
    if (isImporting() || !m_sheet)
        return;
    commitField();
    if (const QString warning = sizeWarning(); !warning.isEmpty()) {
        Messages::warning(this, warning);
        return;
    }
    QStringList captions;
    for (int line = 1; line <= elvwImport->lineCount(); ++line)
        captions << elvwImport->cellText(line, kFieldColumn);
    const AssignmentCheck check = checkAssignments(captions, m_layout.firstColumn);
    if (!check.warning.isEmpty()) {
        Messages::warning(this, check.warning);
        return;
    }
    ImportPlan plan = planImport(m_fields, captions, check.titleColumn, m_layout.recordCount(),
                                 optExist0->isChecked(), m_layout.firstColumn, m_layout.firstRecord);
    plan.ratingScale = m_ratingScale;
    if (chkAddStatus->isChecked())
        plan.addStatuses = m_missingStatuses;
    if (chkAddCategory->isChecked())
        plan.addCategories = m_missingCategories;
    if (chkAddGenre->isChecked())
        plan.addGenres = m_missingGenres;

    runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            m_busy.emplace();
            m_warnings.clear();
            m_counts = {};
            m_replacements.clear();
            // The sheet read when the window opened is the one imported: the file is not opened again.
            m_run = std::make_unique<TitleImport>(cnCatalogue(), *m_sheet, plan);
            setImporting(true);
            QTimer::singleShot(0, this, &frmImport::importSlice);
        },
        [this] { stopImport(false); }, Pointer::Unchanged);
}

void frmImport::importSlice()
{
    if (!m_run)
        return;
    bool committing = false;
    const bool ok = runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            QElapsedTimer slice;
            slice.start();
            do {
                m_warnings << m_run->writeNext();
            } while (!m_run->atEnd() && slice.elapsed() < kSliceMilliseconds);
            prgImport->setValue(m_run->done());
            if (m_run->atEnd()) {
                committing = true;
                m_run->finish();
            } else {
                QTimer::singleShot(0, this, &frmImport::importSlice);
            }
        },
        [&] {
            // A refused record leaves the ones before it to keep; a refused commit has already taken back all.
            const int stoppedAt = m_run->nextRow() - 1;
            const bool kept = !committing && stopImport(true);
            if (!kept)
                stopImport(false);
            // The records written before the failure stay, so the list shows them, and what they left out.
            if (kept && m_refreshList)
                m_refreshList();
            const QString summary =
                kept ? keptSummary(stoppedAt, m_layout.lastRecord, m_counts) : nothingKeptSummary();
            showOutcome(summary, summary, kept);
            Q_EMIT importEnded(false);
        },
        Pointer::Unchanged);
    if (ok && m_run && m_run->atEnd())
        completeImport();
}

void frmImport::completeImport()
{
    stopImport(true);
    showOutcome(importedSummary(m_layout.recordCount(), m_counts), importedClosing(m_layout.recordCount(), m_counts),
                true);
    accept();
    if (m_refreshList)
        m_refreshList();
    Q_EMIT importEnded(true);
}

void frmImport::showOutcome(const QString &summary, const QString &closing, bool kept)
{
    // What a rolled-back import left out or replaced is gone with it: only the summary is left to say.
    QList<ImportWarning> notes;
    if (kept) {
        notes = m_warnings + m_replacements;
        std::stable_sort(notes.begin(), notes.end(),
                         [](const ImportWarning &a, const ImportWarning &b) { return a.record < b.record; });
    }
    if (notes.size() > 1) {
        // The list's heading says what was done and kept; no box follows it.
        showValueWarnings(this, QStringLiteral("Import Warnings"), summary, notes,
                          notesHeading(m_replacements.size(), m_warnings.size()));
        return;
    }
    // A single note shows in a box of its own, then the outcome in one of its own.
    showValueWarnings(this, QStringLiteral("Import Warnings"), summary, notes);
    Messages::information(this, closing);
}

void frmImport::cancelImport()
{
    if (!isImporting())
        return;
    stopImport(false);
    Messages::information(this, QStringLiteral("The import was cancelled. The titles it had written were taken "
                                               "back: the catalogue is as it was before."));
    Q_EMIT importEnded(false);
}

bool frmImport::stopImport(bool keepWritten)
{
    bool kept = false;
    if (std::unique_ptr<TitleImport> run = std::move(m_run)) {
        m_counts = run->counts();
        m_replacements = run->replacements();
        try {
            if (keepWritten) {
                run->finish();
                kept = true;
            } else {
                run->cancel();
            }
        } catch (const Failure &failure) {
            reportFailure(kReportName, failure);
        }
    }
    m_busy.reset();
    setImporting(false);
    return kept;
}

void frmImport::setImporting(bool importing)
{
    // Everything waits while the records are written, but Cancel, which stops them.
    for (QWidget *control : {static_cast<QWidget *>(cboSheet), static_cast<QWidget *>(udHeadingRow),
                             static_cast<QWidget *>(elvwImport), static_cast<QWidget *>(optExist0),
                             static_cast<QWidget *>(optExist1), static_cast<QWidget *>(chkAddStatus),
                             static_cast<QWidget *>(chkAddCategory), static_cast<QWidget *>(chkAddGenre),
                             static_cast<QWidget *>(cmdImport)})
        control->setEnabled(!importing);
    if (!importing)
        cboSheet->setEnabled(cboSheet->count() > 1);
    prgImport->setRange(0, m_layout.recordCount());
    prgImport->setValue(0);
    prgImport->setVisible(importing);
    if (importing)
        cmdCancel->setFocus();
}

void frmImport::reject()
{
    // While records are written, Cancel (and Escape, and closing) stops the import and the window stays.
    if (isImporting())
        cancelImport();
    else
        QDialog::reject();
}

void frmImport::closeEvent(QCloseEvent *event)
{
    if (isImporting()) {
        event->ignore();
        cancelImport();
    } else {
        QDialog::closeEvent(event);
    }
}

void frmImport::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayoutGrid(elvwImport);
}
