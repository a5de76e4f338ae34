// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of ZoAboutData: the program's identity and the --help and --version options it sets up.
#include <Zo/zoaboutdata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

// Checks about-data inside this process and in a program of its own. The first two tests stay
// here: one makes about-data the program's and reads it back through Qt's application properties,
// the other lets it prepare a QCommandLineParser and stops at parsing, because processing --help
// or --version would end the test run. The last one starts tst_zo_helper, where those options may
// print and exit, and searches what it wrote. The two command line tests take their rows from the
// functions ending in _data.
class tst_ZoAboutData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setApplicationData();
    void setupCommandLine_data();
    void setupCommandLine();
    void optionsInAProgram_data();
    void optionsInAProgram();
};

void tst_ZoAboutData::setApplicationData()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // The name and version belong to the whole process; the guard puts them back even when a
    // failed comparison leaves the function early.
    auto restore = qScopeGuard([&] {
        QCoreApplication::setApplicationName(name);
        QCoreApplication::setApplicationVersion(version);
    });

    ZoAboutData about(QStringLiteral("vantrelabout"), QStringLiteral("Vantrel About"), QStringLiteral("4.5.6"));
    QCOMPARE(about.componentName(), QStringLiteral("vantrelabout"));
    QCOMPARE(about.displayName(), QStringLiteral("Vantrel About"));
    QCOMPARE(about.version(), QStringLiteral("4.5.6"));

    ZoAboutData::setApplicationData(about);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("vantrelabout"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("4.5.6"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Vantrel About"));
    QCOMPARE(ZoAboutData::applicationData().componentName(), QStringLiteral("vantrelabout"));

    // A later call replaces the first; the stored copy does not follow the original.
    about.setShortDescription(QStringLiteral("changed after"));
    ZoAboutData::setApplicationData(
        ZoAboutData(QStringLiteral("second"), QStringLiteral("Second"), QStringLiteral("7")));
    QCOMPARE(ZoAboutData::applicationData().componentName(), QStringLiteral("second"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("second"));
}

void tst_ZoAboutData::setupCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Long names of the options that must be set; an option missing from the list must be unset.
    QTest::addColumn<QStringList>("set");

    const QString version = QStringLiteral("version");
    const QString help = QStringLiteral("help");
    QTest::newRow("--version") << QStringList { QStringLiteral("--version") } << QStringList { version };
    QTest::newRow("-v") << QStringList { QStringLiteral("-v") } << QStringList { version };
    QTest::newRow("--help") << QStringList { QStringLiteral("--help") } << QStringList { help };
    QTest::newRow("-h") << QStringList { QStringLiteral("-h") } << QStringList { help };
    QTest::newRow("nothing") << QStringList() << QStringList();
}

void tst_ZoAboutData::setupCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, set);

    ZoAboutData about(QStringLiteral("vantrelabout"), QStringLiteral("Vantrel About"), QStringLiteral("4.5.6"));
    about.setShortDescription(QStringLiteral("Tells about itself"));
    // A null parser is answered with false and is not dereferenced.
    QVERIFY(!about.setupCommandLine(nullptr));
    QCommandLineParser parser;
    QVERIFY(about.setupCommandLine(&parser));
    QCOMPARE(parser.applicationDescription(), QStringLiteral("Tells about itself"));

    // parse() takes the first string as the program's name and skips it, so the arguments need one
    // in front: "-v" is parsed as "vantrelabout", "-v". Unlike process(), it returns false on an
    // unknown option and never prints or exits.
    QVERIFY2(parser.parse(QStringList { QStringLiteral("vantrelabout") } + arguments), qPrintable(parser.errorText()));
    // Both options are looked at in every row: for "-v" version must be set and help unset, and
    // for "nothing" both must be unset.
    for (const QString &option : { QStringLiteral("help"), QStringLiteral("version") })
        QCOMPARE(parser.isSet(option), set.contains(option));
}

// The helper makes its about-data the program's before it makes its
// application object, then processes its command line.
void tst_ZoAboutData::optionsInAProgram_data()
{
    QTest::addColumn<QString>("argument");
    // Texts that must occur somewhere in the helper's output, in no particular order.
    QTest::addColumn<QStringList>("output");

    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringList { QStringLiteral("Vantrel Test App 1.2.3") };
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QStringList { QStringLiteral("Usage: "),
                                   QStringLiteral("A program that tests about-data"), QStringLiteral("--version"),
                                   QStringLiteral("--help") };
    // Without an option the helper gets past its command line and reaches its own "ran" line,
    // which shows the identity the application took over.
    QTest::newRow("no option") << QString() << QStringList { QStringLiteral("ran vantreltestapp: Vantrel Test App") };
}

void tst_ZoAboutData::optionsInAProgram()
{
    QFETCH(QString, argument);
    QFETCH(QStringList, output);

    QProcess helper;
    QStringList args { QStringLiteral("about") };
    // An empty string would reach the helper as an extra, empty argument, which is not the same as
    // no argument.
    if (!argument.isEmpty())
        args.append(argument);
    helper.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/tst_zo_helper"), args);
    // This is also false when the helper could not be started, and errorString() then tells why.
    QVERIFY2(helper.waitForFinished(30000), qPrintable(helper.errorString()));
    const QString out = QString::fromLocal8Bit(helper.readAllStandardOutput());
    // The exit code means something only after a normal exit. Zero is right for the option rows as
    // well, since the parser ends the program successfully after printing; the helper returns 2
    // for a mode it does not know.
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
        qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
    for (const QString &text : std::as_const(output))
        QVERIFY2(out.contains(text), qPrintable(out));
}

QTEST_MAIN(tst_ZoAboutData)
#include "tst_zoaboutdata.moc"
