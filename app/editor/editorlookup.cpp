/*
 * Connects the title look-up to the entry editor. EditorLookupTarget implements LookupTarget by
 * finding the editor's controls once, by object name or, for the grids, by type, and the look-up's
 * assignment then writes straight into them. The target also turns the title field's web click
 * into a look-up of the typed title. It is a QObject child of the editor, so it lives exactly as
 * long as the editor, and every control it uses must exist before attachTitleLookup is called.
 */
#include "editorlookup.h"

#include "errorreport.h"
#include "lookuptarget.h"
#include "coverpanel.h"
#include "optionalvalues.h"
#include "othernamegrid.h"
#include "quorvel.h"
#include "songgrid.h"
#include "titlelookup.h"
#include "websitegrid.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Asserts in debug builds that the named control exists; without that check a missing control
// would come back as nullptr.
template<class T>
T *control(QDialog *editor, const char *name)
{
    T *found = editor->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

// The editor's fields as the look-up's assignment sees them, found by their control names.
class EditorLookupTarget final : public QObject, public LookupTarget
{
public:
    // Each control is found once, here; the grid editors are found by type, taking the first child
    // of that type.
    explicit EditorLookupTarget(QDialog *editor)
        : QObject(editor), m_editor(editor), m_title(control<Quorvel>(editor, "txtTitle")),
          m_category(control<QComboBox>(editor, "cboCategory")), m_genres(control<QListWidget>(editor, "lstGenre")),
          m_comment(control<QPlainTextEdit>(editor, "txtComment")), m_songs(editor->findChild<SongGridEditor *>()),
          m_webSites(editor->findChild<WebSiteGridEditor *>()), m_otherNames(editor->findChild<OtherNameGridEditor *>())
    {
        Q_ASSERT(m_songs && m_webSites && m_otherNames);
        connect(m_title, &Quorvel::webClick, this, &EditorLookupTarget::txtTitle_WebClick);
    }

    QWidget *lookupWindow() override { return m_editor; }

    // The title and comment fields are handled by name because they are not QLineEdit; any other
    // name is looked up as a line edit, and a name with no such control is ignored.
    void setFieldText(const QString &name, const QString &text) override
    {
        if (name == QLatin1String("txtTitle"))
            m_title->setText(text);
        else if (name == QLatin1String("txtComment"))
            m_comment->setPlainText(text);
        else if (auto *box = m_editor->findChild<QLineEdit *>(name))
            box->setText(text);
    }

    // Ticks the first row whose text matches exactly. The check change fires itemChanged, so the
    // editor rebuilds its genre text and tag. False tells the caller that the genre is not in the
    // list.
    bool tickGenre(const QString &genre) override
    {
        for (int row = 0; row < m_genres->count(); ++row) {
            if (m_genres->item(row)->text() == genre) {
                m_genres->item(row)->setCheckState(Qt::Checked);
                return true;
            }
        }
        return false;
    }

    // Only an exact, case-sensitive match is chosen; otherwise the category is left as it was and
    // false is returned.
    bool chooseCategory(const QString &category) override
    {
        const int index = m_category->findText(category, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            return false;
        m_category->setCurrentIndex(index);
        return true;
    }

    void appendSong(const QString &title, const QString &singer, const QString &type) override
    {
        m_songs->addSong(SongLine{title, singer, type});
    }

    void appendWebSite(const QString &address) override { m_webSites->addWebSite(address); }

    // Writes into the shared OptionalValues, which the editor reads as entries 1 to 10 when it
    // builds its state and its record.
    void setOptionalValue(int number, const QString &value) override { OptionalValues.at(number) = value; }

    // The names go through OtherNames::fitted against the title as it is typed at that moment, and
    // are then merged into the grid.
    void addOtherNames(const QList<OtherName> &names) override
    {
        m_otherNames->mergeNames(OtherNames::fitted(names, m_title->text()));
    }

    // Looks the cover panel up on each call, among the editor's children.
    void fetchCover(const QString &address) override { m_editor->findChild<CoverPanel *>()->fetch(address); }

private:
    // The title field's button never opens a browser: it looks the title up.
    void txtTitle_WebClick()
    {
        runReporting(
            QStringLiteral("frmKanvoroData"), QStringLiteral("txtTitle_WebClick"),
            [this] { lookUpTitle(*this, m_title->text()); }, {}, Pointer::Unchanged);
    }

    QDialog *m_editor;
    Quorvel *m_title;
    QComboBox *m_category;
    QListWidget *m_genres;
    QPlainTextEdit *m_comment;
    SongGridEditor *m_songs;
    WebSiteGridEditor *m_webSites;
    OtherNameGridEditor *m_otherNames;
};

}

// No pointer is kept: the editor, as parent, owns and deletes the target.
void attachTitleLookup(QDialog *editor)
{
    new EditorLookupTarget(editor);
}
