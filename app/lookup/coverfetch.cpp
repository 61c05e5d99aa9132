#include "coverfetch.h"

#include "covers.h"
#include "failure.h"
#include "httpfetch.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

CoverFetch::CoverFetch(QObject *parent) : QObject(parent), m_http(new HttpFetch(this))
{
    m_http->setAccept(QByteArrayLiteral("image/*"));
    connect(m_http, &HttpFetch::finished, this, &CoverFetch::downloaded);
    connect(&m_conversion, &QFutureWatcher<QByteArray>::finished, this, &CoverFetch::converted);
}

CoverFetch::~CoverFetch()
{
    cancel();
    // A conversion under way holds only its own copy of the bytes; it is waited for so nothing outlives us.
    m_conversion.waitForFinished();
}

void CoverFetch::fetch(const QString &address)
{
    cancel();
    m_pending = true;
    m_http->get(QUrl(address, QUrl::StrictMode), HttpLimits{Covers::kDownloadTimeoutMs, Covers::kMaxDownloadBytes});
}

void CoverFetch::cancel()
{
    ++m_generation;
    m_pending = false;
    m_http->abort();
}

void CoverFetch::downloaded(const HttpResult &result)
{
    if (!result.ok()) {
        const QString reason = !result.errorText.isEmpty() ? result.errorText
                                                           : QStringLiteral("the server answered %1").arg(result.status);
        m_pending = false;
        Q_EMIT failed(QStringLiteral("The cover could not be fetched: %1").arg(reason));
        return;
    }
    // The result is taken only if no other fetch or a cancel came meanwhile.
    m_converting = m_generation;
    m_conversion.setFuture(QtConcurrent::run([bytes = result.body]() -> QByteArray {
        try {
            return Covers::storedJpeg(bytes);
        } catch (const Failure &failure) {
            return QByteArray(QByteArray("!") + failure.description().toUtf8());
        }
    }));
}

void CoverFetch::converted()
{
    if (m_converting != m_generation)
        return;
    const QByteArray jpeg = m_conversion.result();
    m_pending = false;
    // A refusal comes back marked, since a JPEG never starts with "!".
    if (jpeg.startsWith('!'))
        Q_EMIT failed(QStringLiteral("The cover was not taken: %1").arg(QString::fromUtf8(jpeg.mid(1))));
    else
        Q_EMIT fetched(jpeg);
}
