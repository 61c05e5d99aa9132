#pragma once

// Beyond a plain search-and-fetch pair, the windows need three things from a service: its display name
// (captions and messages name it), where a failure is to be told (a box, the information pane or the error
// report), and whether a field value is empty or was missing from the answer altogether.

#include "othernames.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// One match of a title search: what the results list shows and what the service needs to fetch it.
struct LookupMatch {
    QString title;
    QString key;
};

// The information text of one match and its service field values by code: TITLE, CATEGORY, TOTAL, GENRE,
// YEAR, STUDIO, USDISTRO, RATING, UPDATED, DESCRIPTION, LINK. Every code is present, "" when the title has
// no value for it; a code absent from `values` means the answer lacked it, which Assign reports as a failure
// when that code is mapped.
struct LookupDetails {
    QString information;
    QHash<QString, QString> values;
    // A service that knows them also gives the title's other names (NAMES holds them as text too) and the
    // address of its cover image (COVER); one that does not leaves both out, and Assign then fills neither.
    QList<OtherName> otherNames;
    QStringList notes; // what was cut or left out of the answer, one line each, for the warnings after Assign
};

// Where the user is told of a failed request.
enum class LookupFailure {
    Connection, // the service could not be reached or did not answer: a warning box
    Answer,     // the service answered with an error or too little: shown in place of the information
    Malformed,  // the answer breaks the service's format: the error report
};

// A title information service; asynchronous, one request at a time; exactly one of the result signals per call.
class LookupService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The short name captions and messages use, e.g. "Search Results (" + name + ")".
    virtual QString displayName() const = 0;
    virtual void search(const QString &title) = 0;           // -> searchFinished or failed
    virtual void fetchDetails(const LookupMatch &match) = 0; // -> detailsFinished or failed
    virtual void cancel() = 0;                               // no signal follows
Q_SIGNALS:
    void searchFinished(const QList<LookupMatch> &matches);
    void detailsFinished(const LookupDetails &details);
    void failed(const QString &message, LookupFailure kind = LookupFailure::Connection); // message: the user's text
};
