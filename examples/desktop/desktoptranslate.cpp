// SPDX-License-Identifier: LGPL-2.1-or-later
// Writes the translations of a desktop file's or an AppStream file's texts
// into it, from the demo's compiled catalogues, so that the launcher entries
// and the software centre speak the languages the programs speak, from the
// one catalogue the translators keep.
//
//   vantrel-desktop-translate --context <context> [--catalogue <lang>=<file.qm> ...] <input> <output>
//
// A desktop file gets a "Key[lang]=..." line after each Name, GenericName,
// Comment and Keywords line of any group; an AppStream file an element with
// xml:lang="<lang>" after each <name>, <summary>, <p>, <li> and <caption>
// that stands on a line of its own. A text the catalogue does not translate
// gets no line: an empty translation would hide the English one. A line in
// one of the catalogues' languages already in the input is refused.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{
struct Catalogue
{
    QString language;
    std::unique_ptr<QTranslator> translator;
};

void fail(const QString &message)
{
    std::fprintf(stderr, "vantrel-desktop-translate: %s\n", qPrintable(message));
    std::exit(1);
}

// A translation written into the file by hand would stand beside the
// catalogue's, and the two would go their own ways: the catalogue is the one
// place for it.
void refuseHandCopy(const QString &language, const std::vector<Catalogue> &catalogues, const QString &line)
{
    for (const Catalogue &catalogue : catalogues) {
        if (!language.isEmpty() && catalogue.language == language)
            fail(
                QStringLiteral("\"%1\" is written by hand; translate it in the catalogue instead").arg(line.trimmed()));
    }
}

QString xmlUnescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The translation of a desktop file's value, as the file writes it: one line,
// and a list (Keywords) ends with a semicolon as the format asks.
QString desktopValue(QString translation, bool isList)
{
    translation.replace(QLatin1Char('\n'), QLatin1Char(' '));
    translation = translation.trimmed();
    if (isList && !translation.isEmpty() && !translation.endsWith(QLatin1Char(';')))
        translation.append(QLatin1Char(';'));
    return translation;
}

QStringList translateDesktop(
    const QStringList &lines, const QByteArray &context, const std::vector<Catalogue> &catalogues)
{
    static const QRegularExpression entry(QStringLiteral("^(Name|GenericName|Comment|Keywords)=(.*)$"));
    static const QRegularExpression localized(QStringLiteral("^(Name|GenericName|Comment|Keywords)\\[([^]]+)\\]="));
    QStringList out;
    for (const QString &line : lines) {
        refuseHandCopy(localized.match(line).captured(2), catalogues, line);
        out.append(line);
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            continue;
        const QString key = match.captured(1);
        const QByteArray source = match.captured(2).toUtf8();
        for (const Catalogue &catalogue : catalogues) {
            const QString value = desktopValue(catalogue.translator->translate(context.constData(), source.constData()),
                key == QLatin1String("Keywords"));
            if (!value.isEmpty())
                out.append(QStringLiteral("%1[%2]=%3").arg(key, catalogue.language, value));
        }
    }
    return out;
}

QStringList translateMetaInfo(
    const QStringList &lines, const QByteArray &context, const std::vector<Catalogue> &catalogues)
{
    static const QRegularExpression element(QStringLiteral("^(\\s*)<(name|summary|p|li|caption)>([^<]*)</\\2>\\s*$"));
    static const QRegularExpression localized(QStringLiteral("xml:lang=\"([^\"]+)\""));
    QStringList out;
    for (const QString &line : lines) {
        refuseHandCopy(localized.match(line).captured(1), catalogues, line);
        out.append(line);
        const QRegularExpressionMatch match = element.match(line);
        if (!match.hasMatch())
            continue;
        const QString indent = match.captured(1);
        const QString tag = match.captured(2);
        const QByteArray source = xmlUnescaped(match.captured(3)).toUtf8();
        for (const Catalogue &catalogue : catalogues) {
            const QString translation
                = catalogue.translator->translate(context.constData(), source.constData()).simplified();
            if (!translation.isEmpty())
                out.append(QStringLiteral("%1<%2 xml:lang=\"%3\">%4</%2>")
                               .arg(indent, tag, catalogue.language, translation.toHtmlEscaped()));
        }
    }
    return out;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    QByteArray context;
    std::vector<Catalogue> catalogues;
    QStringList files;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--context") && !args.isEmpty()) {
            context = args.takeFirst().toUtf8();
        } else if (arg == QLatin1String("--catalogue") && !args.isEmpty()) {
            const QString spec = args.takeFirst();
            const qsizetype equals = spec.indexOf(QLatin1Char('='));
            if (equals <= 0)
                fail(QStringLiteral("--catalogue takes <language>=<file.qm>, got \"%1\"").arg(spec));
            Catalogue catalogue { spec.left(equals), std::make_unique<QTranslator>() };
            const QString file = spec.mid(equals + 1);
            if (!catalogue.translator->load(file))
                fail(QStringLiteral("cannot read the catalogue %1").arg(file));
            catalogues.push_back(std::move(catalogue));
        } else {
            files.append(arg);
        }
    }
    if (context.isEmpty() || files.size() != 2)
        fail(QStringLiteral("usage: --context <context> [--catalogue <lang>=<file.qm> ...] <input> <output>"));

    QFile input(files.at(0));
    if (!input.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(input.fileName(), input.errorString()));
    QString text = QString::fromUtf8(input.readAll());
    const bool endsWithNewline = text.endsWith(QLatin1Char('\n'));
    if (endsWithNewline)
        text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));

    const QString name = input.fileName();
    const bool metaInfo = name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".xml.in"));
    const QStringList translated
        = metaInfo ? translateMetaInfo(lines, context, catalogues) : translateDesktop(lines, context, catalogues);

    QSaveFile output(files.at(1));
    QByteArray bytes = translated.join(QLatin1Char('\n')).toUtf8();
    if (endsWithNewline)
        bytes.append('\n');
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(output.fileName(), output.errorString()));
    return 0;
}
