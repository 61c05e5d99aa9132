/*
 * Runs the statistics dialog: a scope choice, a totals grid with share bars, five ChartPanel
 * charts and buttons to copy the figures, save a picture or close. m_figures holds the last counts
 * from CatalogueStats; recount and cboField_Click refresh them for the chosen scope (the whole
 * catalogue, or the condition in m_request.shown), then showTotals and showCharts redraw from
 * them. Each counting step runs through runReporting under one report name. A click on a bar or
 * slice hands its title condition to m_request.showTitles and closes the dialog with accept.
 */
#include "frmstatistics.h"

#include "appglobals.h"
#include "catalogue.h"
#include "chartpanel.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "failure.h"
#include "figurestext.h"
#include "filereplace.h"
#include "messages.h"
#include "pictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kReportName = QStringLiteral("frmStatistics");

QPushButton *addButton(QHBoxLayout *row, QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Keeps a button that takes focus from also pressing on Enter.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

void showShare(QProgressBar *bar, qint64 part, qint64 whole)
{
    // 30 of 120 gives 0.25, so a bar of maximum 1000 shows 250; a whole of 0 gives an empty bar,
    // and the clamp keeps a larger part from overfilling.
    const double share = whole > 0 ? double(part) / double(whole) : 0.0;
    bar->setValue(int(std::clamp(share, 0.0, 1.0) * bar->maximum()));
    bar->setFormat(shareText(part, whole));
}

}

frmStatistics::frmStatistics(QWidget *parent, StatisticsRequest request)
    : QDialog(parent)
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Statistics"));
    setWindowIcon(programIcon());
    buildControls();
    resize(twipsToPixels(13800), twipsToPixels(10800));
    // m_loaded keeps runReporting's result; showModal opens the dialog only when it is true.
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        // The combo box is filled before counting because selectionCode reads it; with no field it
        // gives -1 and the Selection chart stays empty.
        m_selectionFields = CatalogueStats::selectionFields(cnCatalogue());
        for (const SelectionField &field : m_selectionFields)
            m_cboField->addItem(field.label, field.code);
        m_cboField->setVisible(!m_selectionFields.empty());
        // An empty condition counts every title, matching the whole-catalogue choice checked at
        // opening.
        const CatalogueStats stats(cnCatalogue(), {});
        m_figures = stats.all(selectionCode());
        showTotals();
        showCharts();
    });
}

void frmStatistics::showModal(QWidget *parent, StatisticsRequest request)
{
    // exec blocks until the dialog closes; a failed load skips showing it.
    frmStatistics window(parent, std::move(request));
    if (window.loaded())
        window.exec();
}

void frmStatistics::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *scope = new QHBoxLayout;
    auto *lblScope = new QLabel(QStringLiteral("Count"), this);
    lblScope->setObjectName(QStringLiteral("lblScope"));
    m_optCatalogue = new QRadioButton(QStringLiteral("The &whole catalogue"), this);
    m_optCatalogue->setObjectName(QStringLiteral("optCatalogue"));
    m_optCatalogue->setChecked(true);
    // A status named with "&" shows it rather than taking the access key.
    m_optShown = new QRadioButton(QStringLiteral("The titles the list &shows: ")
                                      + QString(m_request.shownText).replace(u'&', QStringLiteral("&&")),
                                  this);
    m_optShown->setObjectName(QStringLiteral("optShown"));
    // With the list showing every title both choices count the same.
    m_optShown->setEnabled(!m_request.shown.sql.isEmpty());
    auto *group = new QButtonGroup(this);
    group->addButton(m_optCatalogue);
    group->addButton(m_optShown);
    // Any click, even on the choice already checked, recounts totals and charts.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { recount(); });
    scope->addWidget(lblScope);
    scope->addWidget(m_optCatalogue);
    scope->addWidget(m_optShown);
    scope->addStretch();
    layout->addLayout(scope);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrCharts"));
    scroll->setWidgetResizable(true);
    // The scroll area takes this widget; picture() grabs it, so everything inside it appears in
    // the saved image.
    m_picture = new QWidget;
    m_picture->setObjectName(QStringLiteral("picCharts"));
    m_picture->setAutoFillBackground(true);
    auto *pictureLayout = new QVBoxLayout(m_picture);
    pictureLayout->addWidget(buildTotals());

    auto *charts = new QGridLayout;
    m_status = new ChartPanel(QStringLiteral("chtStatus"), QStringLiteral("Titles by status"), ChartKind::Pie, m_picture);
    m_category = new ChartPanel(QStringLiteral("chtCategory"), QStringLiteral("Titles by category"), ChartKind::Pie,
                                m_picture);
    m_rating = new ChartPanel(QStringLiteral("chtRating"), QStringLiteral("Titles by rating"), ChartKind::Columns,
                              m_picture);
    m_selection = new ChartPanel(QStringLiteral("chtSelection"), QStringLiteral("Titles by"), ChartKind::Columns,
                                 m_picture);
    // Sits in the Selection chart's header; picture() hides it and writes its choice into the
    // heading.
    m_cboField = new QComboBox(m_selection);
    openListWideEnough(m_cboField);
    m_cboField->setObjectName(QStringLiteral("cboField"));
    m_cboField->setAccessibleName(QStringLiteral("Selection field"));
    m_cboField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_selection->addToHeader(m_cboField);
    connect(m_cboField, &QComboBox::activated, this, &frmStatistics::cboField_Click);
    m_genre = new ChartPanel(QStringLiteral("chtGenre"), QStringLiteral("Titles by genre"), ChartKind::HorizontalBars,
                             m_picture);
    charts->addWidget(m_status, 0, 0);
    charts->addWidget(m_category, 0, 1);
    charts->addWidget(m_rating, 1, 0);
    charts->addWidget(m_selection, 1, 1);
    // Genres span both columns.
    charts->addWidget(m_genre, 2, 0, 1, 2);
    for (ChartPanel *panel : {m_status, m_category, m_rating, m_selection, m_genre})
        connect(panel, &ChartPanel::itemClicked, this, [this, panel](int index) { handOver(panel, index); });
    pictureLayout->addLayout(charts);
    pictureLayout->addStretch();
    scroll->setWidget(m_picture);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(buttons, this, QStringLiteral("cmdCopy"), QStringLiteral("&Copy Figures")), &QPushButton::clicked,
            this, [this] { QApplication::clipboard()->setText(figuresText()); });
    connect(addButton(buttons, this, QStringLiteral("cmdSavePicture"), QStringLiteral("Save &Picture...")),
            &QPushButton::clicked, this, &frmStatistics::cmdSavePicture_Click);
    connect(addButton(buttons, this, QStringLiteral("cmdClose"), QStringLiteral("C&lose")), &QPushButton::clicked, this,
            &QDialog::reject);
    layout->addLayout(buttons);
}

QWidget *frmStatistics::buildTotals()
{
    auto *totals = new QWidget(m_picture);
    totals->setObjectName(QStringLiteral("picTotals"));
    auto *grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    // Empty totals give just the captions and the number of lines; showTotals fills the figures
    // later.
    const std::vector<FigureLine> lines = totalLines({});
    for (size_t i = 0; i < lines.size(); ++i) {
        auto *caption = new QLabel(lines[i].caption + u':', totals);
        auto *figure = new QLabel(totals);
        figure->setObjectName(QStringLiteral("lblFigure%1").arg(i + 1));
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(figure);
        grid->addWidget(caption, int(i), 0);
        grid->addWidget(figure, int(i), 1);
        m_totalFigures.push_back(figure);
    }
    // The share of all episodes done, as a bar beside the downloaded and copied counts.
    const auto shareBar = [totals](const QString &name, const QString &accessibleName) {
        auto *bar = new QProgressBar(totals);
        bar->setObjectName(name);
        bar->setAccessibleName(accessibleName);
        // A range of 1000 shows the share to a tenth of a percent.
        bar->setRange(0, 1000);
        bar->setTextVisible(false); // the share is written beside it
        bar->setMaximumWidth(twipsToPixels(4500));
        return bar;
    };
    m_downloadedBar = shareBar(QStringLiteral("barDownloaded"), QStringLiteral("Share of episodes downloaded"));
    m_copiedBar = shareBar(QStringLiteral("barCopied"), QStringLiteral("Share of episodes copied"));
    // Rows 2 and 3 are the downloaded and copied lines in totalLines' order.
    grid->addWidget(m_downloadedBar, 2, 2);
    grid->addWidget(m_copiedBar, 3, 2);
    grid->setColumnStretch(3, 1);
    return totals;
}

ChartPanel *frmStatistics::chart(const QString &name) const
{
    return findChild<ChartPanel *>(name);
}

int frmStatistics::selectionCode() const
{
    // -1 when the combo box holds no field, which leaves the Selection chart empty.
    return m_cboField->currentIndex() < 0 ? -1 : m_cboField->currentData().toInt();
}

QString frmStatistics::scopeText() const
{
    return m_optShown->isChecked() ? m_request.shownText : QStringLiteral("The whole catalogue");
}

bool frmStatistics::recount()
{
    return runReporting(kReportName, QStringLiteral("optScope_Click"), [this] {
        const CatalogueStats stats(cnCatalogue(), m_optShown->isChecked() ? m_request.shown : TitleCondition{});
        m_figures = stats.all(selectionCode());
        showTotals();
        showCharts();
    });
}

void frmStatistics::cboField_Click()
{
    runReporting(kReportName, QStringLiteral("cboField_Click"), [this] {
        const CatalogueStats stats(cnCatalogue(), m_optShown->isChecked() ? m_request.shown : TitleCondition{});
        // Only the Selection chart is recounted; the totals and other charts in m_figures keep
        // their counts for the same scope.
        m_figures.selection = stats.bySelection(selectionCode());
        showCharts();
    });
}

void frmStatistics::showTotals()
{
    const std::vector<FigureLine> lines = totalLines(m_figures.totals);
    // Bounded by both lists, so a mismatch in length writes only the lines both have.
    for (size_t i = 0; i < lines.size() && i < m_totalFigures.size(); ++i)
        m_totalFigures[i]->setText(lines[i].figure);
    showShare(m_downloadedBar, m_figures.totals.downloaded, m_figures.totals.episodes);
    showShare(m_copiedBar, m_figures.totals.copied, m_figures.totals.episodes);
}

void frmStatistics::showCharts()
{
    const qint64 titles = m_figures.totals.titles;
    m_status->setItems(m_figures.status, titles);
    m_category->setItems(m_figures.category, titles);
    m_genre->setItems(m_figures.genre, titles);
    m_rating->setItems(m_figures.rating, titles);
    // With no Selection field the chart says so and ignores m_figures.selection.
    if (m_selectionFields.empty()) {
        m_selection->setHeading(QStringLiteral("Titles by a Selection field"));
        m_selection->showMessage(QStringLiteral("No optional field of type Selection"));
    } else {
        m_selection->setHeading(QStringLiteral("Titles by"));
        m_selection->setItems(m_figures.selection, titles);
    }
}

QString frmStatistics::figuresText() const
{
    // The Selection chart's title is the chosen field's name, or empty when there is no field.
    return ::figuresText(QStringLiteral("Statistics: ") + scopeText(), m_figures,
                         m_selectionFields.empty() ? QString() : m_cboField->currentText());
}

QString frmStatistics::pictureHeading() const
{
    // Names the database file from DBPath, today's date in the user's long format and the scope.
    return QStringLiteral("Kanvoro List statistics of ") + QFileInfo(DBPath).fileName() + QStringLiteral(", ")
        + QLocale().toString(QDate::currentDate(), QLocale::LongFormat) + QStringLiteral(": ") + scopeText();
}

QImage frmStatistics::picture() const
{
    // The Selection field's choice shows in its chart's heading instead of as a choice box.
    const bool choosing = m_cboField->isVisible();
    const QString heading = m_selection->headingText();
    if (choosing) {
        m_cboField->hide();
        m_selection->setHeading(heading + u' ' + m_cboField->currentText());
        // Lays the header out at once, so the grab shows the longer heading.
        m_selection->layout()->activate();
    }
    const QPixmap charts = m_picture->grab();
    if (choosing) {
        m_selection->setHeading(heading);
        m_cboField->show();
    }

    QFont font = m_picture->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    const QFontMetrics metrics(font);
    const int margin = 8;
    // Measured in device-independent pixels while the grab is in device pixels: at ratio 2, a
    // 20-pixel line with 8-pixel margins adds 72 image rows.
    const int headingHeight = metrics.height() + 2 * margin;
    const qreal ratio = charts.devicePixelRatio();
    const QSize size(charts.width(), charts.height() + qRound(headingHeight * ratio));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(m_picture->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(m_picture->palette().color(QPalette::WindowText));
    // The painter works in device-independent pixels once the image has its ratio, so the width is
    // turned back into them.
    const int width = qRound(charts.width() / ratio);
    painter.drawText(QRect(margin, margin, width - 2 * margin, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(pictureHeading(), Qt::ElideRight, width - 2 * margin));
    painter.drawPixmap(0, headingHeight, charts);
    painter.end();
    return image;
}

void frmStatistics::cmdSavePicture_Click()
{
    runReporting(
        kReportName, QStringLiteral("cmdSavePicture_Click"),
        [this] {
            QString path = Messages::saveFileName(this, QStringLiteral("Save Picture"), QString(),
                                                  QStringLiteral("PNG Pictures (*.png)"));
            if (path.isEmpty())
                return;
            // A name with no suffix gets ".png": "scores" becomes "scores.png", while "scores.txt"
            // is kept as it is.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".png");
            if (QFileInfo::exists(path)
                && !Messages::askYesNo(this, QStringLiteral("The file '") + QFileInfo(path).fileName()
                                                 + QStringLiteral("' already exists.\r\n\r\n"
                                                                  "Do you want to replace the existing file?")))
                return;
            const QImage image = picture();
            // The picture is written to the path replaceFile passes; a null image or a failed save
            // throws a Failure naming the chosen path.
            replaceFile(path, [&](const QString &temporaryPath) {
                if (image.isNull() || !image.save(temporaryPath, "PNG"))
                    throw Failure(FailureNumber::FileIo,
                                  QStringLiteral("The picture could not be written to '%1'.").arg(path));
            });
        },
        {}, Pointer::Unchanged);
}

void frmStatistics::handOver(const ChartPanel *panel, int index)
{
    // Ignores a missing panel, an index outside its items or a request with no showTitles.
    if (!panel || index < 0 || size_t(index) >= panel->items().size() || !m_request.showTitles)
        return;
    // Passes the item's condition and whether the shown-titles scope was on, then closes the
    // dialog with accept.
    m_request.showTitles(panel->items().at(size_t(index)).condition, m_optShown->isChecked());
    accept();
}
