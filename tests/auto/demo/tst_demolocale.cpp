// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the demo's dates and times as people read them: in the formats of their locale, to the minute, with the
// weekday and without the year, whatever order and words the locale has.
#include "demolocale.h"

#include <QtTest/QTest>

class tst_DemoLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clockTime_data();
    void clockTime();
    void shortDay_data();
    void shortDay();
};

void tst_DemoLocale::clockTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("written");
    // The C locale's short format has seconds; the time of an entry has none.
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("09:05");
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("09:05");
    QTest::newRow("American, am and pm") << QStringLiteral("en_US") << QStringLiteral("9:05 AM");
    QTest::newRow("Finnish, a dot") << QStringLiteral("fi_FI") << QStringLiteral("9.05");
    QTest::newRow("Korean, the marker first") << QStringLiteral("ko_KR") << QStringLiteral("오전 9:05");
}

void tst_DemoLocale::clockTime()
{
    QFETCH(QString, locale);
    QFETCH(QString, written);
    QCOMPARE(VantrelDemo::clockTime(QTime(9, 5, 42), QLocale(locale)), written);
}

void tst_DemoLocale::shortDay_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("written");
    QTest::newRow("British") << QStringLiteral("en_GB") << QStringLiteral("Mon, 2 Mar");
    QTest::newRow("American, the month first") << QStringLiteral("en_US") << QStringLiteral("Mon, Mar 2");
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("Mo., 2. März");
    QTest::newRow("Japanese, the year first") << QStringLiteral("ja_JP") << QStringLiteral("3月2日月");
    QTest::newRow("Russian, a word after the year") << QStringLiteral("ru_RU") << QStringLiteral("пн, 2 мар.");
    QTest::newRow("Hungarian, the weekday last") << QStringLiteral("hu_HU") << QStringLiteral("márc. 2., H");
    QTest::newRow("Lithuanian, quoted words") << QStringLiteral("lt_LT") << QStringLiteral("kov. 2 d., pr");
}

void tst_DemoLocale::shortDay()
{
    QFETCH(QString, locale);
    QFETCH(QString, written);
    const QString day = VantrelDemo::shortDay(QDate(2026, 3, 2), QLocale(locale));
    QCOMPARE(day, written);
    QVERIFY2(!day.contains(QStringLiteral("2026")), qPrintable(day));
}

QTEST_GUILESS_MAIN(tst_DemoLocale)
#include "tst_demolocale.moc"
