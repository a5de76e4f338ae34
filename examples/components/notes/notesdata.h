// SPDX-License-Identifier: LGPL-2.1-or-later
// What the notes part, the shell's notes plug-in and the notes program share:
// the layout of a note in the data file and the notes program's options,
// which its CMake call describes (vantrel_notes_program.h).
#ifndef VANTRELDEMO_NOTESDATA_H
#define VANTRELDEMO_NOTESDATA_H

#include "vantrel_notes_program.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>

namespace VantrelDemo::Notes
{
// A note is {"id", "text", "modified"}; its title is its first non-empty
// line, cut to a length a list can show: a note of one long line is not laid
// out whole in a list.
inline QString title(const QJsonObject &note)
{
    const int maxLength = 200;
    const QString text = note.value(QStringLiteral("text")).toString();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, qMin<qsizetype>(end - start, 4 * maxLength)).trimmed();
        if (!line.isEmpty())
            return line.left(maxLength).toString();
        start = end + 1;
    }
    return QString();
}

/*! The largest text file opened as a note, in bytes: a note is read and edited whole. */
constexpr qint64 maxTextFileSize = qint64(1024) * 1024;

/*! Adds the notes program's options, and the text files it opens; the shell's hand-over parses with the same set. */
inline void addOptionsAndFiles(QCommandLineParser *parser)
{
    addOptions(parser);
    parser->addPositionalArgument(QStringLiteral("files"),
        QCoreApplication::translate("Notes", "Text files, each added as a note."), QStringLiteral("[files...]"));
}

/*! The texts of the notes a parsed command line asks for, in order: those of --new, then an empty one for --new-note.
 */
inline QStringList requestedNotes(const QCommandLineParser &parser)
{
    QStringList texts = parser.values(newOption());
    if (parser.isSet(newNoteOption()))
        texts.append(QString());
    return texts;
}
}

#endif
