// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ITEMSTORE_P_H
#define VANTRELDEMO_ITEMSTORE_P_H

// What the parts of ItemStore share: the files beside a database, SQLite's
// error codes, the words for paths and the process's record of checks.
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtSql/QSqlError>

namespace VantrelDemo::StoreDetail
{
// The files SQLite keeps beside a database; each is checked and kept aside with it.
inline const char *const companionSuffixes[] = { "", "-wal", "-shm", "-journal" };

// SQLite's primary result codes, as QSqlError::nativeErrorCode() gives them.
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoErr = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADb = 26
};

int sqliteCode(const QSqlError &error);
QString nativePath(const QString &path);
QString timeStamp();
// \a base with \a tag and the time, and a number when such a name is taken.
QString freeName(const QString &base, const QString &tag);

// What SQLite's quick check found in a database.
struct CheckResult
{
    // The first fault it listed, or the error that stopped it; empty when sound.
    QString fault;
    // The check could not read every page: another program held the file
    // or wrote as it read. That is no sign of damage, nor of soundness.
    bool inconclusive = false;
    // The check could not open the file at all (a read-only folder, a full
    // disk): the store's own open meets the same cause and tells it.
    bool unopened = false;
};

// Runs the quick check through a read-only connection of its own, so that
// a damaged file is never written to. Safe on any thread.
CheckResult checkDatabase(const QString &path);
// The process's record of the databases it checked (see itemstore_check.cpp).
QObject *checkRecord();
// Whether the process \a pid still runs.
bool processRuns(qint64 pid);
// A database file as the record knows it: a file put in its place is another.
QByteArray checkKey(const QString &path);
// Counts a store of the process that waits for the check of \a key by
// \a change (1 as it starts waiting, -1 as it stops), so that a file no
// store waits for any more is not checked again and again.
void countCheckWaiter(const QByteArray &key, int change);
}

#endif
