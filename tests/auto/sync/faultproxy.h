// SPDX-License-Identifier: LGPL-2.1-or-later
// The misbehaving server of the sync tests: faultproxy.py in front of the
// real one, told which replies to spoil, and two listeners standing for
// other hosts that note whether a password reached them.
#ifndef VANTRELTEST_FAULTPROXY_H
#define VANTRELTEST_FAULTPROXY_H

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtTest/QTest>

class FaultProxy
{
public:
    ~FaultProxy()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    /*!
     * Starts the proxy in front of \a upstream, asking itself for \a login
     * ("user:password") when given; false with \a error set when it does
     * not say where it listens.
     */
    bool start(const QUrl &upstream, QString *error, const QString &login = QString())
    {
        QStringList arguments { QStringLiteral(VANTREL_FAULT_PROXY), upstream.toString() };
        if (!login.isEmpty())
            arguments << QStringLiteral("--login") << login;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!QTest::qWaitFor(
                [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 20000)
            || !m_process.canReadLine()) {
            *error = QStringLiteral("the fault proxy did not start");
            return false;
        }
        // "PROXY <port> OTHER <port> NEAR <port>"
        const QStringList words = QString::fromUtf8(m_process.readLine()).simplified().split(QLatin1Char(' '));
        if (words.size() != 6) {
            *error = QStringLiteral("the fault proxy said: ") + words.join(QLatin1Char(' '));
            return false;
        }
        m_port = words.at(1).toInt();
        m_otherPort = words.at(3).toInt();
        m_nearPort = words.at(5).toInt();
        return true;
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    /*! Another host, on a second loopback address. */
    QUrl otherHost() const { return QUrl(QStringLiteral("http://127.0.0.2:%1/").arg(m_otherPort)); }
    /*! The proxy's host on another port. */
    QUrl otherPort() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_nearPort)); }

    /*! Spoils the requests \a fault matches (see faultproxy.py); returns the fault's index. */
    int add(const QJsonObject &fault)
    {
        return ask({ { QStringLiteral("add"), fault } }).value(QStringLiteral("index")).toInt(-1);
    }
    void clear() { ask({ { QStringLiteral("clear"), true } }); }
    /*! What the other hosts were sent: host, method, path, authorization. */
    QJsonArray otherRequests()
    {
        return ask({ { QStringLiteral("log"), true } }).value(QStringLiteral("other")).toArray();
    }
    /*! How many requests the fault \a index spoiled. */
    int hits(int index)
    {
        return ask({ { QStringLiteral("log"), true } }).value(QStringLiteral("hits")).toArray().at(index).toInt();
    }

private:
    QJsonObject ask(const QJsonObject &request)
    {
        m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!QTest::qWaitFor(
                [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 20000))
            return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    QProcess m_process;
    int m_port = 0;
    int m_otherPort = 0;
    int m_nearPort = 0;
};

#endif
