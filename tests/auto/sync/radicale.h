// SPDX-License-Identifier: LGPL-2.1-or-later
// Debian's CalDAV server for the sync tests: started on 127.0.0.1 on a free
// port, with its collections in a scratch folder and users in a plain
// password file, stopped (killed, to stand for a server that goes away) and
// started again on the same port and folder.
#ifndef VANTRELTEST_RADICALE_H
#define VANTRELTEST_RADICALE_H

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

class Radicale
{
public:
    ~Radicale() { stop(); }

    /*!
     * Serves over TLS with a certificate of its own making, which nothing
     * trusts: set before the first start.
     */
    bool useSelfSignedCertificate(QString *error)
    {
        m_tls = true;
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("key.pem")),
                QStringLiteral("-out"), m_dir.filePath(QStringLiteral("cert.pem")) });
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            *error = QString::fromLocal8Bit(openssl.readAll());
            return false;
        }
        return true;
    }

    /*! Starts the server; the first start picks the port. False with \a error set when it does not answer. */
    bool start(QString *error)
    {
        if (m_process.state() != QProcess::NotRunning)
            return true;
        if (!m_dir.isValid()) {
            *error = QStringLiteral("no scratch folder");
            return false;
        }
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                *error = probe.errorString();
                return false;
            }
            m_port = probe.serverPort();
        }
        QFile users(usersFile());
        if (!users.exists() && users.open(QIODevice::WriteOnly))
            users.close();
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({ QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"),
            QString(), QStringLiteral("--server-hosts"), QStringLiteral("127.0.0.1:%1").arg(m_port),
            QStringLiteral("--storage-filesystem-folder"), storage(), QStringLiteral("--auth-type"),
            QStringLiteral("htpasswd"), QStringLiteral("--auth-htpasswd-filename"), usersFile(),
            QStringLiteral("--auth-htpasswd-encryption"), QStringLiteral("plain"), QStringLiteral("--auth-delay"),
            QStringLiteral("0"), QStringLiteral("--rights-type"), QStringLiteral("owner_only"),
            QStringLiteral("--logging-level"), QStringLiteral("warning") });
        if (m_tls)
            m_process.setArguments(m_process.arguments()
                + QStringList { QStringLiteral("--server-ssl"), QStringLiteral("True"),
                    QStringLiteral("--server-certificate"), m_dir.filePath(QStringLiteral("cert.pem")),
                    QStringLiteral("--server-key"), m_dir.filePath(QStringLiteral("key.pem")) });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *error = m_process.errorString();
            return false;
        }
        const bool up = QTest::qWaitFor(
            [this] {
                if (m_process.state() != QProcess::Running)
                    return true;
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                return socket.waitForConnected(200);
            },
            20000);
        if (!up || m_process.state() != QProcess::Running) {
            *error = QStringLiteral("radicale did not start on port %1").arg(m_port);
            return false;
        }
        return true;
    }

    /*! Kills the server, as a server that goes away mid-request would be. */
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    /*! Adds a user with \a password (read by the server at each login). */
    void addUser(const QString &user, const QString &password)
    {
        QFile users(usersFile());
        if (users.open(QIODevice::Append))
            users.write((user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(m_port));
    }
    QString storage() const { return m_dir.filePath(QStringLiteral("collections")); }
    /*! The folder of a user's calendar in the server's storage. */
    QString calendarFolder(const QString &user, const QString &calendar) const
    {
        return storage() + QStringLiteral("/collection-root/") + user + QLatin1Char('/') + calendar;
    }

private:
    QString usersFile() const { return m_dir.filePath(QStringLiteral("users")); }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
};

#endif
