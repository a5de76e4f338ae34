// SPDX-License-Identifier: LGPL-2.1-or-later
// The CalDAV server of the sync tests, Debian's radicale or xandikos (chosen
// by VANTREL_SYNC_SERVER, "radicale" unless it says "xandikos"): started on
// 127.0.0.1 on a free port, with its collections in a scratch folder and
// users in a plain password file, stopped (killed, to stand for a server that
// goes away) and started again on the same port and folder. Xandikos leaves
// logging in to a web server in front of it: xandikos_server.py is that
// server, and asks for the password as radicale does.
#ifndef VANTRELTEST_CALDAVSERVER_H
#define VANTRELTEST_CALDAVSERVER_H

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

class CalDavServer
{
public:
    enum Kind { Radicale, Xandikos };

    /*! The server the test run was registered for. */
    static Kind chosen()
    {
        return qEnvironmentVariable("VANTREL_SYNC_SERVER") == QLatin1String("xandikos") ? Xandikos : Radicale;
    }

    explicit CalDavServer(Kind kind = chosen())
        : m_kind(kind)
    { }
    ~CalDavServer() { stop(); }

    Kind kind() const { return m_kind; }
    QString name() const { return m_kind == Xandikos ? QStringLiteral("xandikos") : QStringLiteral("radicale"); }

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
        const QString certificate = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        if (m_kind == Xandikos) {
            m_process.setArguments(
                { QStringLiteral(VANTREL_XANDIKOS_SERVER), storage(), QString::number(m_port), usersFile() });
            if (m_tls)
                m_process.setArguments(m_process.arguments() + QStringList { certificate, key });
        } else {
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
                        QStringLiteral("--server-certificate"), certificate, QStringLiteral("--server-key"), key });
        }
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
            *error = QStringLiteral("%1 did not start on port %2").arg(name()).arg(m_port);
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

    /*! The path of a user's calendar \a name: in the calendar home, /USER/ or /USER/calendars/. */
    QString calendarPath(const QString &user, const QString &calendar) const
    {
        return (m_kind == Xandikos ? QStringLiteral("/%1/calendars/%2/") : QStringLiteral("/%1/%2/"))
            .arg(user, calendar);
    }

    /*!
     * Puts \a files (name to iCalendar text) into a user's calendar as the
     * server's own files, without a request each: radicale reads the files
     * of its folder, xandikos a commit of the calendar's git repository.
     */
    bool storeFiles(
        const QString &user, const QString &calendar, const QMap<QString, QByteArray> &files, QString *error)
    {
        const QString folder = storage() + (m_kind == Xandikos ? QString() : QStringLiteral("/collection-root"))
            + calendarPath(user, calendar);
        if (!QFileInfo(folder).isDir()) {
            *error = QStringLiteral("no folder ") + folder;
            return false;
        }
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            QFile out(folder + file.key());
            if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size()) {
                *error = out.errorString();
                return false;
            }
        }
        if (m_kind == Radicale)
            return true;
        for (const QStringList &arguments : { QStringList { QStringLiteral("add"), QStringLiteral("--all") },
                 QStringList { QStringLiteral("-c"), QStringLiteral("user.name=Sync test"), QStringLiteral("-c"),
                     QStringLiteral("user.email=sync@test.invalid"), QStringLiteral("commit"), QStringLiteral("-q"),
                     QStringLiteral("-m"), QStringLiteral("Entries of the test") } }) {
            QProcess git;
            git.setWorkingDirectory(folder);
            git.setProcessChannelMode(QProcess::MergedChannels);
            git.start(QStringLiteral("git"), arguments);
            if (!git.waitForFinished(120000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0) {
                *error = QStringLiteral("git ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(git.readAll());
                return false;
            }
        }
        return true;
    }

private:
    QString storage() const { return m_dir.filePath(QStringLiteral("collections")); }
    QString usersFile() const { return m_dir.filePath(QStringLiteral("users")); }

    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
};

#endif
