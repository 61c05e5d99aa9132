#pragma once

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
// YEAR, STUDIO, USDISTRO, RATING, UPDATED, DESCRIPTION, LINK (a code the service lacks is absent or "").
struct LookupDetails {
    QString information;
    QHash<QString, QString> values;
};

// A title information service; asynchronous, one request at a time; exactly one of the result signals per call.
class LookupService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void search(const QString &title) = 0;           // -> searchFinished or failed
    virtual void fetchDetails(const LookupMatch &match) = 0; // -> detailsFinished or failed
    virtual void cancel() = 0;                               // no signal follows
Q_SIGNALS:
    void searchFinished(const QList<LookupMatch> &matches);
    void detailsFinished(const LookupDetails &details);
    void failed(const QString &message); // the text the user is shown
};
