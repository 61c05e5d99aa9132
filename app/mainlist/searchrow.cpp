/*
 * Builds the row of filter widgets above the main list and reads their state into a TitleFilter.
 * Each edit of the Find box restarts a short single-shot timer, and changed() fires only once it
 * runs out, while each checklist box forwards its own changed(). Genre, Category and Status boxes
 * get their items from sources that read the catalogue; Rating and Favourite have fixed items.
 * refreshSelectionFields rebuilds the Selection boxes and reuses the box of every field that is
 * still present. takeInto reads every box, and clear resets them without a text-change signal from
 * the Find box.
 */
#include "searchrow.h"

#include "catalogue.h"
#include "checklistbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keys typed while the list is being narrowed are taken together: the last one's text is what is looked for.
constexpr int kSettleMs = 30;
// The "any of" option of the genres: a key no genre position has.
const QVariant kAnyOfKey(-1);

std::vector<ChecklistBox::Item> itemsOf(const std::vector<FilterChoice> &choices)
{
    std::vector<ChecklistBox::Item> items;
    for (const FilterChoice &choice : choices)
        items.push_back({choice.caption, choice.key});
    return items;
}

// Only items with inCaption set are real choices; the "Any of" genre option is added with it false
// and so never becomes a genre.
std::vector<FilterChoice> choicesOf(const std::vector<ChecklistBox::Item> &items)
{
    std::vector<FilterChoice> choices;
    for (const ChecklistBox::Item &item : items) {
        if (item.inCaption)
            choices.push_back({item.key, item.text});
    }
    return choices;
}

}

SearchRow::SearchRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_find(new QLineEdit(this))
{
    setObjectName(QStringLiteral("picSearch"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setPlaceholderText(QStringLiteral("Find"));
    m_find->setAccessibleName(QStringLiteral("Find"));
    m_find->setToolTip(QStringLiteral("Find titles by any part of a title, other name, comment or text field "
                                      "(Ctrl+F)"));
    m_find->setClearButtonEnabled(true);
    m_find->setMinimumWidth(160);
    // Escape, Enter and Down reach eventFilter before the line edit handles them.
    m_find->installEventFilter(this);
    m_layout->addWidget(m_find, 1);

    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    // Each keystroke restarts the 30 ms timer, so typing "abc" quickly gives one changed().
    connect(m_find, &QLineEdit::textChanged, this, [this] { m_settle.start(); });
    connect(&m_settle, &QTimer::timeout, this, &SearchRow::changed);

    m_genre = addBox(QStringLiteral("Genre"));
    m_genre->setItemSource([] {
        std::vector<ChecklistBox::Item> items = itemsOf(genreChoices(cnCatalogue()));
        // A fourth value of false keeps this option out of choicesOf; ticking it is what takeInto
        // reads as AnyOf.
        items.push_back({QStringLiteral("Any of these, not all"), kAnyOfKey, -1, false});
        return items;
    });
    m_category = addBox(QStringLiteral("Category"));
    m_category->setItemSource([] { return itemsOf(categoryChoices(cnCatalogue())); });
    m_status = addBox(QStringLiteral("Status"));
    m_status->setItemSource([] { return itemsOf(statusChoices(cnCatalogue())); });
    m_rating = addBox(QStringLiteral("Rating"));
    // Keys are minimum stars; group -1 marks Unrated for takeInto.
    m_rating->setItems({{QStringLiteral("5 stars"), 5, 0},
                        {QStringLiteral("4 stars or more"), 4, 0},
                        {QStringLiteral("3 stars or more"), 3, 0},
                        {QStringLiteral("2 stars or more"), 2, 0},
                        {QStringLiteral("1 star or more"), 1, 0},
                        {QStringLiteral("Unrated"), 0, -1}});
    m_favourite = addBox(QStringLiteral("Favourite"));
    m_favourite->setItems({{QStringLiteral("Favourites"), int(FavouriteChoice::Favourites), 0},
                           {QStringLiteral("Not favourites"), int(FavouriteChoice::NotFavourites), 0}});
}

ChecklistBox *SearchRow::addBox(const QString &name)
{
    auto *box = new ChecklistBox(name, this);
    // The label without blanks names the box: "Genre" gives "cboFilterGenre".
    box->setObjectName(QStringLiteral("cboFilter") + QString(name).remove(u' '));
    m_layout->addWidget(box);
    connect(box, &ChecklistBox::changed, this, &SearchRow::changed);
    return box;
}

void SearchRow::refreshSelectionFields()
{
    const std::vector<SelectionFilterField> fields = selectionFields(cnCatalogue());
    // The same count with the same column and label at each position means nothing is rebuilt.
    bool same = fields.size() == m_selections.size();
    for (size_t i = 0; same && i < fields.size(); ++i)
        same = fields[i].column == m_selections[i].first.column && fields[i].label == m_selections[i].first.label;
    if (same)
        return;
    std::vector<std::pair<SelectionFilterField, ChecklistBox *>> kept;
    for (const SelectionFilterField &field : fields) {
        ChecklistBox *box = nullptr;
        for (auto &[held, heldBox] : m_selections) {
            if (heldBox && held.column == field.column && held.label == field.label)
                std::swap(box, heldBox);
        }
        if (!box) {
            box = addBox(field.label);
            // The column replaces the label-based name addBox gave the box.
            box->setObjectName(QStringLiteral("cboFilter") + field.column);
            const QString column = field.column;
            // The column is captured by value and the values are read again on each call, so the
            // items follow the catalogue as it is then.
            box->setItemSource([column] {
                std::vector<ChecklistBox::Item> items;
                for (const SelectionFilterField &now : selectionFields(cnCatalogue())) {
                    if (now.column == column) {
                        for (const QString &value : now.values)
                            items.push_back({value, value});
                    }
                }
                return items;
            });
        }
        kept.emplace_back(field, box);
    }
    // Only boxes of fields that are gone are still held here; the null entries are skipped by
    // delete.
    for (auto &[held, heldBox] : m_selections)
        delete heldBox;
    m_selections = std::move(kept);
}

void SearchRow::takeInto(TitleFilter &filter) const
{
    filter.search = m_find->text();
    const std::vector<ChecklistBox::Item> genres = m_genre->ticked();
    filter.genres = choicesOf(genres);
    filter.genreMatch = std::any_of(genres.begin(), genres.end(), [](const auto &item) { return !item.inCaption; })
        ? GenreMatch::AnyOf
        : GenreMatch::AllOf;
    filter.categories = choicesOf(m_category->ticked());
    filter.statuses = choicesOf(m_status->ticked());
    filter.minStars = 0;
    filter.unrated = false;
    // When several star items are ticked, the last one returned sets minStars; "3 stars or more"
    // with "Unrated" gives minStars 3 and unrated true.
    for (const ChecklistBox::Item &item : m_rating->ticked()) {
        if (item.group < 0)
            filter.unrated = true;
        else
            filter.minStars = item.key.toInt();
    }
    const std::vector<ChecklistBox::Item> favourite = m_favourite->ticked();
    // Only the first ticked item counts when both are ticked.
    filter.favourite = favourite.empty() ? FavouriteChoice::Any : FavouriteChoice(favourite.front().key.toInt());
    filter.selections.clear();
    for (const auto &[field, box] : m_selections) {
        QStringList values;
        for (const ChecklistBox::Item &item : box->ticked())
            values << item.text;
        // Every Selection field is added, ticked or not; an empty values list adds no condition
        // later.
        filter.selections.push_back({field.column, field.label, values});
    }
}

void SearchRow::clear()
{
    m_settle.stop();
    {
        // Blocking textChanged keeps the timer from restarting, so clearing raises no changed().
        const QSignalBlocker block(m_find);
        m_find->clear();
    }
    for (ChecklistBox *box : {m_genre, m_category, m_status, m_rating, m_favourite})
        box->untickAll();
    for (const auto &[field, box] : m_selections)
        box->untickAll();
}

bool SearchRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_find && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            // On an empty box Escape goes on to the default handling.
            if (m_find->text().isEmpty())
                break;
            m_find->clear();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // What was typed is looked for first, so Enter acts on the list the text gives.
            if (m_settle.isActive()) {
                m_settle.stop();
                // When the timer is idle, changed() has already fired for the current text.
                Q_EMIT changed();
            }
            Q_EMIT entered();
            return true;
        case Qt::Key_Down:
            Q_EMIT leaveDown();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
