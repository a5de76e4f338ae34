// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the translations every program on the library gets at start-up: Qt's own catalogue beside the library's,
// in the same language, chosen from the user's list of languages.
#include <QtCore/QProcess>
#include <QtTest/QTest>

class tst_Translations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void qtTextsFollowOurs_data();
    void qtTextsFollowOurs();
};

void tst_Translations::qtTextsFollowOurs_data()
{
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QStringList>("seen");
    const QStringList english { QStringLiteral("Cancel"), QStringLiteral("Ctrl+S"), QStringLiteral("Move Up") };
    const QStringList german { QStringLiteral("Abbrechen"), QStringLiteral("Strg+S"),
        QStringLiteral("Nach oben verschieben") };
    QTest::newRow("German") << QStringLiteral("de") << german;
    QTest::newRow("English first, then German") << QStringLiteral("en_GB:de") << english;
    // Qt has French, the library has not: Qt's texts in the library's language, not mixed in one window.
    QTest::newRow("French, then German") << QStringLiteral("fr:de") << german;
    // With no language of the library's, Qt's own still speak the user's.
    QTest::newRow("French alone") << QStringLiteral(
        "fr") << QStringList { QStringLiteral("Annuler"), QStringLiteral("Ctrl+S"), QStringLiteral("Move Up") };
}

void tst_Translations::qtTextsFollowOurs()
{
    QFETCH(QString, languages);
    QFETCH(QStringList, seen);
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), languages);
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/tst_translations_probe"));
    QVERIFY2(probe.waitForFinished(30000) && probe.exitCode() == 0, probe.readAllStandardError().constData());
    const QStringList lines
        = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, seen);
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"
