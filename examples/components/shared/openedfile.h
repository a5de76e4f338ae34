// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_OPENEDFILE_H
#define VANTRELDEMO_OPENEDFILE_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace VantrelDemo
{
/*! A file the user asked a component to open, read as text, or why it was not. */
struct VANTRELDEMO_SHARED_EXPORT OpenedFile
{
    /*! The file's name as the user knows it, for messages: its path as given, shortened to the home folder. */
    QString name;
    /*! The file's text; empty when it was refused. */
    QString text;
    /*! Why the file was not read, as the end of "“<name>” was not opened: ..."; empty when it was read. */
    QString refusal;
};

/*!
 * Reads the file \a path as UTF-8 text of at most \a maxSize bytes. Only a
 * regular file (or a link to one) is read: a folder, a pipe, a device or a
 * socket is refused without being opened for reading, so that a pipe with no
 * writer cannot hold the program, and a file larger than \a maxSize, one
 * that is not UTF-8 or holds NUL characters (not text), or one that cannot
 * be read is refused with the reason in words.
 */
VANTRELDEMO_SHARED_EXPORT OpenedFile readOpenedFile(const QString &path, qint64 maxSize);

/*! \a size as "10 MB" or "512 KB", for messages about size limits. */
VANTRELDEMO_SHARED_EXPORT QString sizeInWords(qint64 size);

/*!
 * The files among the positional arguments \a arguments, as absolute paths:
 * a relative one is taken from \a workingDirectory, the folder of the start
 * that asked.
 */
VANTRELDEMO_SHARED_EXPORT QStringList filePaths(const QStringList &arguments, const QString &workingDirectory);
}

#endif
