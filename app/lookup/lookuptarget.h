#pragma once

#include "othernames.h"

#include <QString>

class QWidget;

// What assigning looked-up values needs from the entry editor, which implements it; the look-up never
// touches the editor's controls itself.
class LookupTarget
{
public:
    // The editor window: owner of the results window, disabled while a look-up runs.
    virtual QWidget *lookupWindow() = 0;

    // Sets the text of txtTitle, txtTotalEpisodes, txtDLEpisodes, txtCopiedEpisodes or txtComment.
    virtual void setFieldText(const QString &name, const QString &text) = 0;
    // Ticks the first genre whose text is exactly `genre`, leaving the others as they are; false when the
    // genre list has none.
    virtual bool tickGenre(const QString &genre) = 0;
    // Selects the first category whose text is exactly `category`; false when the list has none.
    virtual bool chooseCategory(const QString &category) = 0;
    virtual void appendSong(const QString &title, const QString &singer, const QString &type) = 0;
    virtual void appendWebSite(const QString &address) = 0;
    // Optional field value number 1 ... 10 of the title being edited.
    virtual void setOptionalValue(int number, const QString &value) = 0;
    // Adds the names the title does not hold yet (its own name and names it has are left out).
    virtual void addOtherNames(const QList<OtherName> &names) = 0;
    // Fetches the cover image at a web address and shows it as the title's cover; a failure is told there.
    virtual void fetchCover(const QString &address) = 0;

protected:
    ~LookupTarget() = default;
};
