// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-agenda --sync on Windows: the account's password comes from the
// Windows credential store, the agenda and the tasks are synced with a real
// Radicale on 127.0.0.1, and another client of this machine (python3-caldav)
// reads back what was sent. Run by tests/wine/caldav-for-wine, which serves
// both and names them in the environment.
#include "itemstore.h"
#include "syncaccount.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

using VantrelDemo::ItemStore;
using namespace VantrelDemo::Sync;

namespace
{
// What the credential store holds for an account, as the account keeps it.
enum class Kept {
    Password, // the server's password
    WrongPassword, // one the server refuses
    Nothing, // no password
};

// The other device (python3-caldav on this machine), one connection for the whole test.
class Peer
{
public:
    bool connect(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(10000);
    }

    // Runs \a arguments as \a user; the result, or null with \a error set.
    QJsonValue run(const QString &user, const QStringList &arguments, const QString &input, QString *error)
    {
        const QJsonObject request { { QStringLiteral("user"), user },
            { QStringLiteral("args"), QJsonArray::fromStringList(arguments) }, { QStringLiteral("input"), input } };
        m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!QTest::qWaitFor([this] { return m_socket.canReadLine(); }, 60000)) {
            *error = QStringLiteral("the other device did not answer: ") + m_socket.errorString();
            return QJsonValue();
        }
        const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
        if (!answer.value(QStringLiteral("ok")).toBool()) {
            *error = answer.value(QStringLiteral("error")).toString();
            return QJsonValue();
        }
        return answer.value(QStringLiteral("result"));
    }

private:
    QTcpSocket m_socket;
};

QString credentialTarget(const Account &account)
{
    return account.user + QLatin1Char('@') + account.url.toString();
}

QStringList titles(const QList<QJsonObject> &items)
{
    QStringList result;
    for (const QJsonObject &item : items)
        result.append(item.value(QStringLiteral("title")).toString());
    result.sort();
    return result;
}

const QString eventThere = QStringLiteral(
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VEVENT\r\nUID:there-uid\r\n"
    "DTSTAMP:20261201T090000Z\r\nDTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221\r\nSUMMARY:There\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

Q_DECLARE_METATYPE(Kept)

class tst_WindowsSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The user's own credential store and data folder outside Wine's scratch prefix.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP(
                "On Windows this test would work in the user's own data and credential store: it runs under Wine only");
        m_url = QUrl(qEnvironmentVariable("VANTREL_WINE_CALDAV_URL"));
        m_password = qEnvironmentVariable("VANTREL_WINE_CALDAV_PASSWORD");
        QVERIFY2(m_url.isValid() && !m_password.isEmpty(),
            "no server named in the environment: run the test through tests/wine/caldav-for-wine");
        QVERIFY(m_peer.connect(quint16(qEnvironmentVariableIntValue("VANTREL_WINE_CALDAV_PEER"))));
    }

    void syncFromCommandLine_data()
    {
        QTest::addColumn<Kept>("kept");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("told");

        QTest::newRow("the password in the credential store")
            << Kept::Password << 0
            << QStringList { QStringLiteral(
                                 "Agenda: Synced: 1 received, 1 sent, 0 removed here, 0 removed on the server."),
                   QStringLiteral("Tasks: Synced: 0 received, 1 sent, 0 removed here, 0 removed on the server.") };
        QTest::newRow("a wrong password in the credential store")
            << Kept::WrongPassword << 1
            << QStringList { QStringLiteral(
                                 "Agenda: Sync failed: The server 127.0.0.1 refused the user name or password."),
                   QStringLiteral("Tasks: Sync failed: The server 127.0.0.1 refused the user name or password.") };
        QTest::newRow("no password in the credential store")
            << Kept::Nothing << 1
            << QStringList { QStringLiteral("Agenda was not synced: No password is kept for this account yet."),
                   QStringLiteral("Tasks was not synced: No password is kept for this account yet.") };
    }

    // The agenda and the tasks synced by a start of the program without a
    // window, with the password the account keeps in the credential store:
    // what was there is here, what was here is there, as the other device
    // reads it. With no or a wrong password nothing changes on either side.
    void syncFromCommandLine()
    {
        QFETCH(Kept, kept);
        QFETCH(int, status);
        QFETCH(QStringList, told);

        // A user of its own for each row, with fresh calendars and data.
        static int serial = 0;
        const QString user = QStringLiteral("user%1").arg(++serial);
        QDir(ItemStore::dataDirectory()).removeRecursively();
        QString error;
        QVERIFY2(
            !m_peer
                 .run(user, { QStringLiteral("make-calendar"), QStringLiteral("events"), QStringLiteral("VEVENT") }, {},
                     &error)
                 .isNull(),
            qPrintable(error));
        QVERIFY2(!m_peer
                      .run(user, { QStringLiteral("make-calendar"), QStringLiteral("todos"), QStringLiteral("VTODO") },
                          {}, &error)
                      .isNull(),
            qPrintable(error));
        QVERIFY2(!m_peer.run(user, { QStringLiteral("put"), QStringLiteral("events") }, eventThere, &error).isNull(),
            qPrintable(error));
        {
            ItemStore agenda(QStringLiteral("agenda"));
            QVERIFY(agenda.addItem(QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
                { QStringLiteral("date"), QStringLiteral("2026-12-21") },
                { QStringLiteral("time"), QStringLiteral("14:30") },
                { QStringLiteral("title"), QStringLiteral("Here") } }));
            ItemStore tasks(QStringLiteral("tasks"));
            QVERIFY(tasks.addItem(QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
                { QStringLiteral("title"), QStringLiteral("Task here") }, { QStringLiteral("done"), false } }));
        }

        const Account account { m_url, user, QString() };
        saveAccount(account.url, account.user);
        ::CredDeleteW(reinterpret_cast<LPCWSTR>(credentialTarget(account).utf16()), CRED_TYPE_GENERIC, 0);
        if (kept != Kept::Nothing) {
            QString writeError = QStringLiteral("not done");
            writePassword(account, kept == Kept::Password ? m_password : QStringLiteral("wrong"), this,
                [&](const QString &error) { writeError = error; });
            QTRY_COMPARE_WITH_TIMEOUT(writeError, QString(), 10000);
        }
        auto forget = qScopeGuard([&account] {
            ::CredDeleteW(reinterpret_cast<LPCWSTR>(credentialTarget(account).utf16()), CRED_TYPE_GENERIC, 0);
        });

        QProcess sync;
        sync.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-agenda"), { QStringLiteral("--sync") });
        QVERIFY(sync.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(sync.readAllStandardOutput())
            + QString::fromLocal8Bit(sync.readAllStandardError());
        QCOMPARE(sync.exitStatus(), QProcess::NormalExit);
        QVERIFY2(sync.exitCode() == status, qPrintable(said));
        for (const QString &line : std::as_const(told))
            QVERIFY2(said.contains(line), qPrintable(said));

        const auto serverTitles = [&](const QString &calendar) {
            QStringList found;
            const QJsonArray objects = m_peer.run(user, { QStringLiteral("list"), calendar }, {}, &error).toArray();
            for (const QJsonValue &object : objects)
                found.append(object.toObject().value(QStringLiteral("summary")).toString());
            found.sort();
            return found;
        };
        const bool synced = status == 0;
        QCOMPARE(titles(ItemStore(QStringLiteral("agenda")).items()),
            synced ? QStringList({ QStringLiteral("Here"), QStringLiteral("There") })
                   : QStringList { QStringLiteral("Here") });
        QCOMPARE(serverTitles(QStringLiteral("events")),
            synced ? QStringList({ QStringLiteral("Here"), QStringLiteral("There") })
                   : QStringList { QStringLiteral("There") });
        QCOMPARE(serverTitles(QStringLiteral("todos")),
            synced ? QStringList { QStringLiteral("Task here") } : QStringList());
    }

private:
    QUrl m_url;
    QString m_password;
    Peer m_peer;
};

QTEST_GUILESS_MAIN(tst_WindowsSync)
#include "tst_windowssync.moc"
