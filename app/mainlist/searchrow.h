#pragma once

#include "filtervalues.h"
#include "titlefilter.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class ChecklistBox;
class QHBoxLayout;
class QLineEdit;

// The row above the main list: the Find box and a filter for each field a title can be narrowed by (Genre,
// Category, Status, Rating, Favourite and each Selection field). It holds the choices; the main window turns them
// into the list's condition.
class SearchRow : public QWidget
{
    Q_OBJECT
public:
    explicit SearchRow(QWidget *parent);

    QLineEdit *findBox() const { return m_find; }
    // Puts the typed text and the row's choices into a filter; its dialog and chart parts stay as they are.
    void takeInto(TitleFilter &filter) const;
    // Empties the box and unticks every filter, without raising changed().
    void clear();
    // A filter for each Selection field in use now; the choices of fields still there stay. Throws Failure.
    void refreshSelectionFields();

Q_SIGNALS:
    // The typed text settled (no key for a moment) or a filter's choice changed.
    void changed();
    // Enter in the Find box.
    void entered();
    // The down arrow in the Find box: the list takes the keys.
    void leaveDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ChecklistBox *addBox(const QString &name);

    QHBoxLayout *m_layout;
    QLineEdit *m_find;
    QTimer m_settle;
    ChecklistBox *m_genre;
    ChecklistBox *m_category;
    ChecklistBox *m_status;
    ChecklistBox *m_rating;
    ChecklistBox *m_favourite;
    std::vector<std::pair<SelectionFilterField, ChecklistBox *>> m_selections;
};
