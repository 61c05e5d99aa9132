/*
 * Shows one line of text beside a Clear button, cut to the room the button leaves and fitted again
 * on each resize; the full text stays in the label's tooltip and accessible name.
 */
#include "filterline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FilterLine::FilterLine(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_clear(new QPushButton(QStringLiteral("&Clear"), this))
{
    setObjectName(QStringLiteral("picFilterLine"));
    m_label->setObjectName(QStringLiteral("lblFilterLine"));
    // Plain text, so a title holding markup is shown as typed.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_clear->setObjectName(QStringLiteral("cmdClearFilter"));
    m_clear->setToolTip(QStringLiteral("Show every title again: the search, the filters and the filter dialog's "
                                       "condition are cleared"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_clear);
    connect(m_clear, &QPushButton::clicked, this, &FilterLine::clearClicked);
}

void FilterLine::setLine(const QString &line)
{
    m_line = line;
    m_label->setAccessibleName(line);
    m_label->setToolTip(line);
    showLine();
}

void FilterLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showLine();
}

void FilterLine::showLine()
{
    // A long list of filters is cut at the end; the tooltip holds it whole.
    const int room = std::max(0, width() - m_clear->sizeHint().width() - 12);
    m_label->setText(m_label->fontMetrics().elidedText(m_line, Qt::ElideRight, room));
}
