// SPDX-License-Identifier: LGPL-2.1-or-later
// The sync account's settings widget: what it refuses, what it keeps in the
// settings file, and that the password never goes there (on a private bus
// without a secret store, keeping it fails in words).
#include "settingstext.h"
#include "syncaccount.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

using namespace VantrelDemo::Sync;

class tst_SyncAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before each row; without it an account kept by one row would be read back in the
        // next, and a refused row would look kept.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantrel"))
            .removeRecursively();
    }

    void save_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("words");

        QTest::newRow("no address") << QString() << QStringLiteral("sam") << QString() << false
                                    << QStringLiteral("address of your calendar server");
        QTest::newRow("no user") << QStringLiteral("https://cal.example.org/") << QString() << QString() << false
                                 << QStringLiteral("user name");
        QTest::newRow("no new password") << QStringLiteral("https://cal.example.org/dav/") << QStringLiteral("sam")
                                         << QString() << true << QString();
        QTest::newRow("password, no secret store")
            << QStringLiteral("https://cal.example.org/dav/") << QStringLiteral("sam") << QStringLiteral("s3cret-Pa55")
            << true << QStringLiteral("password");
        // Written into the address: kept as a password, never in the settings.
        QTest::newRow("password in the address") << QStringLiteral("https://sam:s3cret-Pa55@cal.example.org/dav/")
                                                 << QString() << QString() << true << QStringLiteral("password");
        QTest::newRow("password in the address, user given")
            << QStringLiteral("https://sam:s3cret-Pa55@cal.example.org/dav/") << QStringLiteral("sam") << QString()
            << true << QStringLiteral("password");
    }

    void save()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, kept);
        QFETCH(QString, words);

        AccountWidget widget;
        widget.findChild<QLineEdit *>(QStringLiteral("syncUrl"))->setText(url);
        widget.findChild<QLineEdit *>(QStringLiteral("syncUser"))->setText(user);
        widget.findChild<QLineEdit *>(QStringLiteral("syncPassword"))->setText(password);
        QSignalSpy saved(&widget, &AccountWidget::saved);
        QSignalSpy failed(&widget, &AccountWidget::failed);
        widget.save();
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() + failed.count() == 1, 30000);

        const Account account = savedAccount();
        QCOMPARE(account.url.isValid() && !account.url.isEmpty(), kept);
        const QUrl typed(url);
        if (kept) {
            QCOMPARE(account.url, typed.adjusted(QUrl::RemoveUserInfo));
            QCOMPARE(account.user, user.isEmpty() ? typed.userName() : user);
        }
        if (!words.isEmpty() && !failed.isEmpty())
            QVERIFY2(failed.at(0).at(0).toString().contains(words), qPrintable(failed.at(0).at(0).toString()));
        else if (!kept)
            QFAIL("an incomplete account was not refused");
        // Kept in the secret store or not kept at all: never in a settings file.
        for (const QString &secret : { password, typed.password() }) {
            if (!secret.isEmpty())
                QVERIFY(!allSettings().contains(secret.toUtf8()));
        }
        QVERIFY(account.password.isEmpty());
    }
};

QTEST_MAIN(tst_SyncAccount)
#include "tst_syncaccount.moc"
