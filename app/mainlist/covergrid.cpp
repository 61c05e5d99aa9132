/*
 * Paints the cover grid and makes it readable to screen readers. The delegate gives every cell the
 * same size and, for each row it paints, asks the grid for the picture of the key under the key
 * role. The grid reads that picture once and keeps it in its cost-bounded cache until forgetCovers
 * empties it. An accessibility factory, installed by the first grid built, answers each CoverGrid
 * with a list whose items are rows, made on demand and kept by row. Keys the list acts on are
 * offered to that list before the grid's own handling.
 */
#include "covergrid.h"

#include "catalogue.h"
#include "covers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Title lines under each cover; with kMargin they fix the size of every cell.
constexpr int kTextLines = 2;
constexpr int kMargin = 6;

class CoverDelegate final : public QStyledItemDelegate
{
public:
    CoverDelegate(const CoverGrid *grid, int keyRole) : QStyledItemDelegate(const_cast<CoverGrid *>(grid)), m_grid(grid), m_keyRole(keyRole) {}

    // The same for every index, which uniform item sizes rely on: 120 + 2×6 = 132 wide, and with a
    // 16-pixel font height 170 + 2×16 + 3×6 = 220 high.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {CoverGrid::kCoverSize.width() + 2 * kMargin,
                CoverGrid::kCoverSize.height() + kTextLines * option.fontMetrics.height() + 3 * kMargin};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Cleared so the style draws only the panel; the title is painted below the cover by hand.
        item.text.clear();
        // The whole place is the item's: a chosen title is highlighted with its cover, its text readable there
        // (the style would otherwise highlight only where its own text would go, which is nowhere here).
        item.showDecorationSelected = true;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
        const QRect box(option.rect.left() + kMargin, option.rect.top() + kMargin, CoverGrid::kCoverSize.width(),
                        CoverGrid::kCoverSize.height());
        const QImage cover = m_grid->cover(index.data(m_keyRole).toString());
        // A title without a picture shows an empty frame the size of a cover.
        if (cover.isNull()) {
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawRect(box.adjusted(0, 0, -1, -1));
        } else {
            const QSize size = cover.size();
            // Centred in its place: a 100×150 picture lands 10 pixels in from the left and 10
            // down.
            painter->drawImage(QPoint(box.left() + (box.width() - size.width()) / 2,
                                      box.top() + (box.height() - size.height()) / 2),
                               cover);
        }
        const QRect textBox(option.rect.left() + kMargin, box.bottom() + kMargin, box.width(),
                            kTextLines * option.fontMetrics.height());
        const QString title = index.data(Qt::DisplayRole).toString();
        // Highlighted text on a chosen title, since the panel behind it is drawn highlighted.
        painter->setPen(option.palette.color((option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        // The title is shortened to two lines' width in one run and then wrapped into the box, so
        // a long title is cut to about what two lines hold and ends with an ellipsis.
        painter->drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                          option.fontMetrics.elidedText(title, Qt::ElideRight, textBox.width() * kTextLines));
    }

private:
    const CoverGrid *m_grid;
    int m_keyRole;
};


// One cover as a screen reader meets it: a list item named by its title.
class CoverItemAccessible final : public QAccessibleInterface
{
public:
    // Keyed by row alone; the title is looked up through the model each time it is asked for.
    CoverItemAccessible(CoverGrid *grid, int row) : m_grid(grid), m_row(row) {}

    // The guarded pointer turns null once the grid is gone, and a row beyond a shrunken model is
    // invalid; the other queries check this first.
    bool isValid() const override { return m_grid && m_grid->model() && m_row < m_grid->model()->rowCount(); }
    // The item is no QObject of its own; the grid's interface is its parent.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? index().data().toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect place = m_grid->visualRect(index());
        // visualRect is in viewport coordinates; screen readers are given global ones.
        return QRect(m_grid->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = m_grid->selectionModel() && m_grid->selectionModel()->isSelected(index());
        state.focused = m_grid->hasFocus() && m_grid->currentIndex().row() == m_row;
        // A row scrolled out of the viewport is reported both invisible and offscreen.
        state.invisible = !m_grid->viewport()->rect().intersects(m_grid->visualRect(index()));
        state.offscreen = state.invisible;
        return state;
    }

private:
    QModelIndex index() const { return m_grid->model()->index(m_row, m_grid->modelColumn()); }

    QPointer<CoverGrid> m_grid;
    int m_row;
};

// The grid as a screen reader meets it: a list of the titles, one item each, whatever other columns its model
// has (Qt's own list reading offers every column's cell of every row).
class CoverGridAccessible final : public QAccessibleWidget
{
public:
    explicit CoverGridAccessible(CoverGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}
    ~CoverGridAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    // One child per row, not one per cell.
    int childCount() const override { return grid()->model() ? grid()->model()->rowCount() : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // An interface once made for a row is registered and returned again, so a screen reader
        // meets the same object for the same row; the destructor releases every one.
        if (const auto found = m_items.constFind(index); found != m_items.constEnd())
            return QAccessible::accessibleInterface(found.value());
        auto *item = new CoverItemAccessible(grid(), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto item = m_items.constBegin(); item != m_items.constEnd(); ++item) {
            if (QAccessible::accessibleInterface(item.value()) == child)
                return item.key();
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates, while indexAt takes viewport ones.
        const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    CoverGrid *grid() const { return static_cast<CoverGrid *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_items;
};

// Answers only for CoverGrid objects; for anything else the null return leaves Qt's other
// factories and defaults in charge.
QAccessibleInterface *coverGridAccessible(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<CoverGrid *>(object))
        return new CoverGridAccessible(grid);
    return nullptr;
}
}

CoverGrid::CoverGrid(QAbstractItemModel *model, int titleColumn, int keyRole, QWidget *parent)
    : QListView(parent), m_keyRole(keyRole)
{
    // A function-local static is initialised once, so only the first grid installs the factory,
    // however many grids are built.
    static const bool readable = (QAccessible::installFactory(coverGridAccessible), true);
    Q_UNUSED(readable);
    setObjectName(QStringLiteral("lvwCovers"));
    setAccessibleName(QStringLiteral("Anime covers"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    // Every item has one size: the view never measures a large list item by item.
    setUniformItemSizes(true);
    // Batched layout places items in steps, so a long list does not hold up the window while it is
    // laid out.
    setLayoutMode(QListView::Batched);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is parented to the grid and reads pictures through cover().
    setItemDelegate(new CoverDelegate(this, keyRole));
    setModel(model);
    // The title column is the one shown; the key comes from keyRole on the same row.
    setModelColumn(titleColumn);
    // At most about 600 pictures of the grid's size are held, some 50 MB, whatever the list's length.
    m_covers.setMaxCost(50 * 1024 * 1024);
}

QImage CoverGrid::cover(const QString &animeId) const
{
    if (const QImage *held = m_covers.object(animeId))
        return *held;
    // Counts each read from the catalogue, so coversRead tells cache misses, not paints.
    ++m_read;
    QImage loaded = Covers::load(cnCatalogue().databaseName(), animeId, kCoverSize);
    // A small picture fills its place too, scaled here once rather than at every paint.
    if (!loaded.isNull() && loaded.width() < kCoverSize.width() && loaded.height() < kCoverSize.height())
        loaded = loaded.scaled(kCoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto *image = new QImage(std::move(loaded));
    // A null image has zero bytes, yet it is still cached at cost 1, so a title with no picture is
    // not read again at every paint.
    const qsizetype cost = std::max<qsizetype>(image->sizeInBytes(), 1);
    // Taken before the insert: from then on QCache owns the image and may delete it at once when
    // it does not fit.
    const QImage shown = *image;
    m_covers.insert(animeId, image, cost);
    return shown;
}

void CoverGrid::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so keypad Enter counts as Enter with no modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_F5:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Only keys without modifiers go to the list. When the list or a filter on it takes the
        // event, the grid does nothing more; otherwise the grid's own handling runs, so Home and
        // End then move within the grid.
        if (m_list && modifiers == Qt::NoModifier && QCoreApplication::sendEvent(m_list, event))
            return;
        break;
    default: break;
    }
    QListView::keyPressEvent(event);
}
