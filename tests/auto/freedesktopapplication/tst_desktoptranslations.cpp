// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo's desktop files and AppStream metadata carry the German texts of the demo's compiled catalogue.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

namespace
{
// Given to the tool and used for the lookups in the test alike. Both must search the same context,
// or the expected texts would not be those the tool finds.
constexpr char context[] = "DesktopEntry";

// The list is empty only when the file cannot be opened: an empty file gives one empty string, and
// a final newline gives an empty last entry.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

QString xmlUnescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last, so that nothing is unescaped twice: "&amp;lt;" becomes "&lt;" and
    // stays so, while replacing it first would end in "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Runs the build's tool with the German catalogue over \a content, written
// to a file named \a fileName; gives its exit code and what it wrote.
struct ToolRun
{
    // Stays -1 when the tool did not run to its end. That is neither the 0 of a success nor the
    // positive code a refusal must give, so both kinds of test fail on it.
    int exitCode = -1;
    QString errors;
    QString written;
};

ToolRun translate(const QString &fileName, const QByteArray &content)
{
    ToolRun run;
    QTemporaryDir dir;
    const QString input = dir.filePath(fileName);
    // The prefix goes in front so that the output keeps the ending of the input's name.
    const QString output = dir.filePath(QStringLiteral("out-") + fileName);
    QFile file(input);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return run;
    // Closing flushes the content, which the tool would otherwise not find in the file.
    file.close();
    QProcess tool;
    tool.start(QStringLiteral(VANTREL_TEST_DESKTOP_TRANSLATE),
        { QStringLiteral("--context"), QLatin1String(context), QStringLiteral("--catalogue"),
            QStringLiteral("de=" VANTREL_TEST_DEMO_CATALOGUE), input, output });
    // A tool still running after 30 seconds is killed when its QProcess goes out of scope.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    // Without an output file, written stays empty, which handCopyIsRefused() relies on. Joining
    // with newlines undoes the split in readLines().
    if (QFile::exists(output))
        run.written = readLines(output).join(QLatin1Char('\n'));
    return run;
}
}

// Checks the translation from two sides. The files the build made are compared line by line with
// the catalogue loaded in initTestCase(), and the tool itself is run through translate() on small
// files made up here, for a text without a translation and for German already present. The
// catalogue is the same in both cases.
class tst_DesktopTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void germanLinesFollowTheCatalogue_data();
    void germanLinesFollowTheCatalogue();
    void untranslatedTextGetsNoLine_data();
    void untranslatedTextGetsNoLine();
    void handCopyIsRefused_data();
    void handCopyIsRefused();

private:
    QTranslator m_german;
};

void tst_DesktopTranslations::initTestCase()
{
    // A failure here keeps the other tests from running, as every lookup would come back empty.
    QVERIFY2(m_german.load(QStringLiteral(VANTREL_TEST_DEMO_CATALOGUE)), VANTREL_TEST_DEMO_CATALOGUE);
}

void tst_DesktopTranslations::germanLinesFollowTheCatalogue_data()
{
    QTest::addColumn<QString>("file");
    // The build passes the paths as one string separated by bars. Each row is named after the part
    // behind the last slash.
    const QStringList files = QStringLiteral(VANTREL_TEST_DESKTOP_FILES).split(QLatin1Char('|'));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file.section(QLatin1Char('/'), -1))) << file;
    QTest::newRow("metainfo") << QStringLiteral(VANTREL_TEST_METAINFO_FILE);
}

// Every translatable English line is followed by its German one, which is the
// catalogue's translation: a text without one would show English to German
// users, a different one would be a copy that went its own way.
void tst_DesktopTranslations::germanLinesFollowTheCatalogue()
{
    QFETCH(QString, file);
    const QStringList lines = readLines(file);
    QVERIFY2(!lines.isEmpty(), qPrintable(file));

    // The equals sign must follow the key directly, so "Name=" is taken as a source text while
    // "Name[de]=" is passed over.
    static const QRegularExpression desktopEntry(QStringLiteral("^(Name|GenericName|Comment|Keywords)=(.*)$"));
    // Matches only elements without attributes that open and close on one line with plain text
    // between, so the German elements with xml:lang are not taken as sources.
    static const QRegularExpression metaInfoElement(
        QStringLiteral("^\\s*<(name|summary|p|li|caption)>([^<]*)</\\1>\\s*$"));
    const bool metaInfo = file.endsWith(QLatin1String(".xml"));
    int checked = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = (metaInfo ? metaInfoElement : desktopEntry).match(lines.at(i));
        if (!match.hasMatch())
            continue;
        const QString key = match.captured(1);
        // The catalogue is asked for the plain text, so the XML escapes are removed for the lookup
        // and put back into the expected line below.
        const QString source = metaInfo ? xmlUnescaped(match.captured(2)) : match.captured(2);
        const QString expected = m_german.translate(context, source.toUtf8().constData());
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no German for \"%1\"").arg(source)));
        // The last line has no successor and gives an empty string, which fails the comparison.
        // Trimming drops the indentation of the XML.
        const QString german = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
        // Both values go into one arg() call, which fills the places in a single pass, so a "%1"
        // inside a translation would be left alone.
        const QString wanted = metaInfo
            ? QStringLiteral("<%1 xml:lang=\"de\">%2</%1>").arg(key, expected.toHtmlEscaped())
            : QStringLiteral("%1[de]=%2").arg(key, expected);
        QCOMPARE(german, wanted);
        ++checked;
    }
    // Without a minimum, a file in which the patterns match nothing would pass.
    QVERIFY2(checked >= 3, qPrintable(QStringLiteral("only %1 translated texts in %2").arg(checked).arg(file)));
}

// The last two columns are beginnings that only a translated line has: the English line starts
// with "Name=", so finding "Name[" means that one was added.
void tst_DesktopTranslations::untranslatedTextGetsNoLine_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QString>("untranslated");

    // One text the catalogue translates and one it does not know.
    QTest::newRow("desktop file") << QStringLiteral("entry.desktop")
                                  << QByteArray("[Desktop Entry]\nName=New Note\nComment=Nobody translated this\n")
                                  << QStringLiteral("Name[") << QStringLiteral("Comment[");
    QTest::newRow("metainfo") << QStringLiteral("entry.metainfo.xml")
                              << QByteArray("<component>\n  <name>New Note</name>\n"
                                            "  <summary>Nobody translated this</summary>\n</component>\n")
                              << QStringLiteral("<name xml:lang") << QStringLiteral("<summary xml:lang");
}

void tst_DesktopTranslations::untranslatedTextGetsNoLine()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, translated);
    QFETCH(QString, untranslated);

    const ToolRun run = translate(fileName, content);
    // Checked first because a failed run may have written nothing, and its error output explains
    // more than a missing line.
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.written.contains(translated), qPrintable(run.written));
    QVERIFY2(!run.written.contains(untranslated), qPrintable(run.written));
    // The English texts are all kept.
    for (const QString &line : QString::fromUtf8(content).split(QLatin1Char('\n')))
        QVERIFY2(run.written.contains(line), qPrintable(line));
}

// Both rows hold a text the tool could translate, with the German already written on the line
// after it.
void tst_DesktopTranslations::handCopyIsRefused_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("desktop file") << QStringLiteral("entry.desktop")
                                  << QByteArray("[Desktop Entry]\nName=New Note\nName[de]=Neue Notiz\n");
    QTest::newRow("metainfo") << QStringLiteral("entry.metainfo.xml")
                              << QByteArray("<component>\n  <name>New Note</name>\n"
                                            "  <name xml:lang=\"de\">Neue Notiz</name>\n</component>\n");
}

// German written into a file by hand is refused, rather than kept beside the
// catalogue's: the build fails and names the line.
void tst_DesktopTranslations::handCopyIsRefused()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    const ToolRun run = translate(fileName, content);
    // Greater than 0 rather than not 0, so that a tool that crashed or never finished, which
    // leaves -1, does not count as a refusal.
    QVERIFY2(run.exitCode > 0, qPrintable(run.written));
    QVERIFY2(run.errors.contains(QStringLiteral("Neue Notiz")), qPrintable(run.errors));
    // A refused file must leave no translated text behind.
    QVERIFY2(run.written.isEmpty(), qPrintable(run.written));
}

QTEST_GUILESS_MAIN(tst_DesktopTranslations)
#include "tst_desktoptranslations.moc"
