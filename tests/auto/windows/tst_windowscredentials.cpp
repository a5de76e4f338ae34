// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo's sync password in the Windows credential store: what the sync
// account keeps there is read back through Windows' own credential calls,
// and read again by the account; it never reaches the settings file.
#include "settingstext.h"
#include "syncaccount.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

using namespace VantrelDemo::Sync;

namespace
{
// The credential of \a target as Windows has it; null when there is none.
QByteArray storedCredential(const QString &target)
{
    PCREDENTIALW credential = nullptr;
    if (!::CredReadW(reinterpret_cast<LPCWSTR>(target.utf16()), CRED_TYPE_GENERIC, 0, &credential))
        return QByteArray();
    const QByteArray blob(
        reinterpret_cast<const char *>(credential->CredentialBlob), int(credential->CredentialBlobSize));
    ::CredFree(credential);
    return blob;
}
}

class tst_WindowsCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The user's own credential store outside Wine's scratch prefix.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("On Windows this test would write to the user's own credential store: it runs under Wine only");
    }

    void passwordIsInTheCredentialStore()
    {
        const Account account { QUrl(QStringLiteral("http://127.0.0.1:5232/sam/")), QStringLiteral("sam"), {} };
        const QString target = QStringLiteral("sam@http://127.0.0.1:5232/sam/");
        ::CredDeleteW(reinterpret_cast<LPCWSTR>(target.utf16()), CRED_TYPE_GENERIC, 0);
        const QString password = QStringLiteral("s3cret, gr\u00fc\u00dfe");

        QString writeError = QStringLiteral("not done");
        writePassword(account, password, this, [&](const QString &error) { writeError = error; });
        QTRY_COMPARE_WITH_TIMEOUT(writeError, QString(), 10000);
        QCOMPARE(storedCredential(target), password.toUtf8());

        QString read, readError = QStringLiteral("not done");
        readPassword(account, this, [&](const QString &value, const QString &error) {
            read = value;
            readError = error;
        });
        QTRY_COMPARE_WITH_TIMEOUT(readError, QString(), 10000);
        QCOMPARE(read, password);

        saveAccount(account.url, account.user);
        QVERIFY(!allSettings().contains("s3cret"));
        QVERIFY(::CredDeleteW(reinterpret_cast<LPCWSTR>(target.utf16()), CRED_TYPE_GENERIC, 0));
    }
};

QTEST_MAIN(tst_WindowsCredentials)
#include "tst_windowscredentials.moc"
