// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demostore.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Keeps one kind of JSON items in an SQLite database that several programs may have open at once.
// Opening checks the files, moves bad ones aside, creates the tables and imports a former JSON
// file; reads then query the named connection directly. Writes of items and sync data go through
// change(), which takes the write lock, runs the work, commits or rolls back, and signals. Sync
// records kept beside the items let additions, edits and removals be worked out by comparison. The
// connection name, the current problem text and the writable and retry flags are the state these
// steps share.
Q_LOGGING_CATEGORY(VANTREL_DEMO_LOG, "org.vantrel.demo", QtInfoMsg)

using namespace VantrelDemo;

namespace
{
// The files SQLite keeps beside a database; each is checked and kept aside with it.
const char *const companionSuffixes[] = { "", "-wal", "-shm", "-journal" };

// A JSON file larger than this is not imported: no demo ever wrote one.
const qint64 maxJsonSize = qint64(512) * 1024 * 1024;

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

// Extended SQLite codes carry the primary code in their low byte, so the mask folds them together:
// 266 (a failed read) becomes 10, which is IoErr. An error without a numeric code gives -1, which
// matches none of the codes above.
int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// SQLite keeps a null string as NULL: the columns hold text, empty or not.
QString textValue(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// What a calendar server sync keeps: a record per item that has a copy on
// the server (kept after the item is removed, until the server's copy is
// removed too) and the values of the sync itself.
const QString syncItemsTable
    = QStringLiteral("CREATE TABLE IF NOT EXISTS sync_items (id TEXT PRIMARY KEY, href TEXT NOT NULL UNIQUE,"
                     " etag TEXT NOT NULL, ics TEXT NOT NULL, synced TEXT NOT NULL)");
const QString syncValuesTable
    = QStringLiteral("CREATE TABLE IF NOT EXISTS sync_values (key TEXT PRIMARY KEY, value TEXT NOT NULL)");

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Local time to the second, so two names made within one second share a stamp; freeName() adds a
// number for that case.
QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// \a base with \a tag and the time, and a number when such a name is taken.
QString freeName(const QString &base, const QString &tag)
{
    const QString stamp = timeStamp();
    QString name = base + tag + stamp;
    // Links are tested separately because exists() follows a link and is false for one that leads
    // nowhere, though its name is taken. The first clash gets "-2", the next "-3".
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + tag + stamp + QLatin1Char('-') + QString::number(n);
    return name;
}

// Runs one statement and hands back the query, whether it worked or not: the caller looks at
// lastError(), or just calls next(), which gives false after a failure. Values are bound in list
// order to the question marks in the SQL.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    // Rows are read once from first to last, so the driver need not keep those already passed.
    query.setForwardOnly(true);
    if (values.isEmpty()) {
        query.exec(sql);
        return query;
    }
    if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        query.exec();
    }
    return query;
}

// The single value \a sql gives, or \a fallback when it fails.
QVariant scalar(
    const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}, const QVariant &fallback = {})
{
    QSqlQuery query = run(db, sql, values);
    // The fallback stands in for a missing row or a failed statement. A row that holds NULL counts
    // as found and gives a null value instead.
    return query.next() ? query.value(0) : fallback;
}
}

// Opening happens here, so a store is ready or has its problem text set when the constructor
// returns. Nothing can be connected to problemChanged() yet at that point, so a caller reads
// problem() and isWritable() afterwards.
ItemStore::ItemStore(const QString &kind, Order order, TitleFunction title, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_order(order)
    , m_title(std::move(title))
    , m_path(dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite"))
    , m_watcher(new QFileSystemWatcher(this))
{
    // Unique in the process: each plug-in has its own copy of this code.
    static QAtomicInt serial;
    m_connection = QStringLiteral("vantrel-demo-%1-%2-%3")
                       .arg(kind)
                       .arg(quintptr(this), 0, 16)
                       .arg(serial.fetchAndAddRelaxed(1));
    // A change by another program touches the log file (or, when it is the
    // first or the last to have the database open, the folder); the data
    // version tells a real change from our own or from a mere look.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ItemStore::checkForChanges);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ItemStore::checkForChanges);
    open();
    // What the start found stays said until the component is opened again.
    m_openProblem = m_problem;
    // Comes after open(), which makes the folder and the files: watch() adds just those paths that
    // exist.
    watch();
}

ItemStore::~ItemStore()
{
    {
        // The handle lives in its own block, so that it is gone before removeDatabase(); Qt warns
        // and leaves queries unusable when a connection is removed while a handle to it remains.
        // The false keeps a closed connection from being opened just to be closed again.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// The generic location has no application name in it, so different programs run by the same user
// reach the same files.
QString ItemStore::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantrel-demo");
}

QString ItemStore::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ItemStore::kind() const
{
    return m_kind;
}

QString ItemStore::filePath() const
{
    return m_path;
}

QString ItemStore::problem() const
{
    return m_problem;
}

// False after a failed open and for a database shown read-only. It can turn true later, because
// change() may open the database again.
bool ItemStore::isWritable() const
{
    return m_writable;
}

// True when the last open found no database or an empty file, which includes the case where a bad
// one was just moved aside.
bool ItemStore::wasCreated() const
{
    return m_created;
}

// Logs and signals a message once: the same text again does nothing. Callers that must be heard
// again with an unchanged text clear m_problem first, as keepAside() and change() do. An empty
// message means that the problem is over and is signalled without a log entry.
void ItemStore::setProblem(const QString &message)
{
    if (message == m_problem)
        return;
    m_problem = message;
    if (!message.isEmpty())
        qCWarning(VANTREL_DEMO_LOG).noquote() << message;
    Q_EMIT problemChanged(message);
}

// Turns an SQLite error into a sentence for the user. The state of the folder and the free space
// are looked at before the code itself, so a CantOpen in a folder without write permission is
// reported as a read-only folder and not as a file that could not be opened.
QString ItemStore::describe(const QSqlError &error) const
{
    // SQLite tells a failed write or open in general terms at times (a log
    // or index file that could not be made): the file system says why.
    const int code = sqliteCode(error);
    const QString dir = dataDirectory();
    if ((code == CantOpen || code == ReadOnly || code == Perm || code == IoErr) && QFileInfo(dir).isDir()
        && !QFileInfo(dir).isWritable())
        return tr("The folder %1 is read-only, so nothing can be written there.").arg(nativePath(dir));
    if ((code == IoErr || code == CantOpen) && QStorageInfo(dir).bytesAvailable() < 256 * 1024)
        return tr("The disk is full. Free some space and try again.");
    switch (code) {
    case Full:
        return tr("The disk is full. Free some space and try again.");
    case ReadOnly:
        return tr("The folder %1 is read-only, so nothing can be written there.").arg(nativePath(dataDirectory()));
    case Busy:
    case Locked:
        // The lock timeout is in milliseconds, the unit SQLite's busy timeout takes, hence the
        // division for a message in seconds.
        return tr("Another program kept the data locked for more than %1 seconds. Try again in a moment.")
            .arg(lockTimeout / 1000);
    case Corrupt:
    case NotADb:
        return tr("The data file is damaged.");
    case IoErr:
        return tr("The disk reported an error (%1).").arg(error.databaseText());
    case CantOpen:
        return tr("The data file could not be opened.");
    case Perm:
        return tr("Permission was denied.");
    default:
        return error.text().isEmpty() ? tr("Unknown error.") : error.text();
    }
}

// Returns true when the way is free for a new database, and false when a file could not be moved;
// open() must then stop, or it would open the very file that was found bad. The reason is put into
// the message as it is, so it has to read well inside brackets.
bool ItemStore::keepAside(const QString &reason)
{
    // The database and its companion files move together under one name, so
    // that a log file never meets a database it does not belong to.
    const QString aside = freeName(m_path, QStringLiteral(".bad-"));
    for (const char *suffix : companionSuffixes) {
        const QString from = m_path + QLatin1String(suffix);
        const QFileInfo info(from);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::rename(from, aside + QLatin1String(suffix))) {
            // Cleared so that setProblem() signals even if the text is the same as last time.
            m_problem.clear();
            setProblem(tr("%1 cannot be used (%2) and could not be moved aside. Nothing will be saved until it is "
                          "fixed or removed.")
                           .arg(nativePath(from), reason));
            return false;
        }
    }
    m_problem.clear();
    setProblem(tr("%1 could not be used (%2). It was kept as %3 and %4 starts empty.")
                   .arg(nativePath(m_path), reason, nativePath(aside), m_kind));
    return true;
}

// Goes from the cheapest check to the real open: folder, kinds of the files, header, content,
// format, and then the connection that stays. True means the items can be read, not that they can
// be saved: a database of a newer format returns true with m_writable still false.
bool ItemStore::open()
{
    if (!QDir().mkpath(dataDirectory())) {
        setProblem(tr("The folder %1 could not be created. Nothing can be saved.").arg(nativePath(dataDirectory())));
        return false;
    }

    // The kind of each file is judged from its directory entry before
    // anything opens it: opening a pipe would wait for a writer forever.
    for (const char *suffix : companionSuffixes) {
        // The empty suffix comes first in the list, so the database itself is judged before its
        // companions.
        const QFileInfo info(m_path + QLatin1String(suffix));
        if (!info.exists() && !info.isSymLink())
            continue;
        QString fault;
        if (!info.exists())
            fault = tr("is a link that leads nowhere");
        else if (info.isDir())
            fault = tr("is a folder, not a file");
        else if (!info.isFile())
            fault = tr("is not a regular file");
        // One fault is enough, since keepAside() moves the whole set: the loop ends there and the
        // rest of open() finds no database and makes a new one.
        if (!fault.isEmpty()) {
            if (!keepAside(
                    suffix[0] ? tr("the file %1 beside it %2").arg(info.fileName(), fault) : tr("it %1").arg(fault)))
                return false;
            break;
        }
    }

    bool readOnly = false;
    const QFileInfo main(m_path);
    // An empty file is skipped because SQLite takes it for a new database without tables; it has
    // no header yet and would fail the next check.
    if (main.exists() && main.size() > 0) {
        QString fault;
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Not known to be bad: left where it is, and nothing replaces it.
            setProblem(tr("%1 could not be read (%2). Nothing will be saved until it can be read.")
                           .arg(nativePath(m_path), file.errorString()));
            return false;
        }
        // The text has 15 characters and the closing zero byte belongs to the header too, so the
        // length 16 is given explicitly. A file shorter than that yields fewer bytes and fails the
        // comparison as well.
        if (file.read(16) != QByteArray("SQLite format 3\0", 16))
            fault = tr("it is not a database");
        file.close();
        int version = 0;
        if (fault.isEmpty()) {
            // Checked through a read-only connection, so that a damaged file
            // is never written to.
            const QString name = m_connection + QStringLiteral("-check");
            {
                QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                check.setDatabaseName(m_path);
                check.setConnectOptions(
                    QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(lockTimeout));
                // If the check cannot open the file, no fault is recorded and the version stays 0:
                // a failed open does not prove damage, so the file is not moved aside, and the
                // lasting open further down reports what is wrong.
                if (check.open()) {
                    QSqlQuery query = run(check, QStringLiteral("PRAGMA quick_check"));
                    // A sound database gives the single row "ok". When no row comes, just Corrupt
                    // and NotADb count as damage; a lock held by another program, for example,
                    // must not get a good file moved aside.
                    if (query.next()) {
                        const QString found = query.value(0).toString();
                        if (found != QLatin1String("ok")) {
                            // The check lists every fault it finds: the first says enough.
                            QString first;
                            const QStringList lines = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                            for (const QString &line : lines) {
                                // Lines that start with asterisks are headings in the report, so
                                // the first other line is taken, cut to 200 characters to keep the
                                // message short.
                                if (!line.startsWith(QLatin1String("***"))) {
                                    first = line.left(200);
                                    break;
                                }
                            }
                            fault = tr("it is damaged: %1").arg(first);
                        }
                    } else if (sqliteCode(query.lastError()) == Corrupt || sqliteCode(query.lastError()) == NotADb) {
                        fault = tr("it is damaged: %1").arg(query.lastError().databaseText());
                    }
                    // Ends the statement before the connection is used further and closed; an
                    // unfinished one would still hold its read lock.
                    query.finish();
                    version = scalar(check, QStringLiteral("PRAGMA user_version"), {}, 0).toInt();
                    check.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        }
        if (!fault.isEmpty()) {
            // After a successful move the code goes on with no file at the path, which makes the
            // open below create a fresh database.
            if (!keepAside(fault))
                return false;
        } else if (version > formatVersion) {
            readOnly = true;
            setProblem(tr(
                "%1 was written by a newer program (format %2). It is shown read-only so that nothing in it is lost.")
                           .arg(nativePath(m_path))
                           .arg(version));
        }
    }
    // Must be read before the lasting connection opens, because that may create the file.
    m_created = !QFileInfo(m_path).exists() || QFileInfo(m_path).size() == 0;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions((readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString())
        + QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockTimeout));
    if (!db.open()) {
        // Tells change() that another try is worthwhile, since the cause may pass.
        m_retryOpen = true;
        setProblem(tr("%1 could not be opened: %2").arg(nativePath(m_path), describe(db.lastError())));
        return false;
    }
    // The starting point for checkForChanges(). SQLite's data version changes for commits made
    // through other connections and not for those of this one; its values can be compared just
    // within one connection, so each open takes a new one.
    m_dataVersion = scalar(db, QStringLiteral("PRAGMA data_version"), {}, -1).toLongLong();
    // Nothing below may run on a newer format: it would change the journal mode or the tables.
    if (readOnly)
        return true;
    // With a write-ahead log, readers go on while another program writes. Together with FULL
    // below, the log is synced at each commit, so a change reported as saved survives a power cut.
    run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(db, QStringLiteral("PRAGMA synchronous=FULL"));
    // The log is cut back to this size once its changes are in the database.
    run(db, QStringLiteral("PRAGMA journal_size_limit=%1").arg(4 * 1024 * 1024));
    // On failure the items may still be shown from an unchanged file, but the result stays false
    // and m_writable unset. createOrImport() has set m_retryOpen, so the next change tries the
    // full open again.
    if (!createOrImport()) {
        openForReading();
        return false;
    }
    // A database made before sync existed gets its tables now; without them
    // it still shows and saves its items.
    if (!createSyncTables())
        qCWarning(VANTREL_DEMO_LOG) << "could not add the sync tables to" << m_path;
    m_writable = true;
    return true;
}

void ItemStore::openForReading()
{
    // A database in a folder that cannot be written to can still be shown,
    // as long as its log holds nothing that is not in the file yet: SQLite
    // then reads the file as it is, without the files it would make beside it.
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    // Goes on just when the folder is not writable, the database is a regular file and the log is
    // missing or empty. In a writable folder the failure had another cause, which this way of
    // opening would not solve.
    if (QFileInfo(dataDirectory()).isWritable() || !QFileInfo(m_path).isFile() || (log.exists() && log.size() > 0))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
        // The path is percent-encoded because it becomes part of a URI: a plain question mark in a
        // folder name would otherwise be read as the start of the options. With "immutable" SQLite
        // takes no locks and does not look for changes, so this connection does not follow later
        // edits.
        db.setDatabaseName(QStringLiteral("file:%1?immutable=1")
                               .arg(QString::fromUtf8(QUrl::fromLocalFile(m_path).toEncoded(QUrl::RemoveScheme))));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        // A file that is not in exactly this format, such as a new one with version 0 and no
        // tables, is closed again, and the problem already set stays.
        if (!db.open() || scalar(db, QStringLiteral("PRAGMA user_version"), {}, -1).toInt() != formatVersion) {
            db.close();
            return;
        }
    }
    setProblem(tr("The folder %1 is read-only: %2 is shown as it is, and nothing can be saved.")
                   .arg(nativePath(dataDirectory()), m_kind));
}

// Makes sure that the tables exist and returns true at once when the format is already right. Each
// way to return false sets m_retryOpen and a problem text.
bool ItemStore::createOrImport()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery version = run(db, QStringLiteral("PRAGMA user_version"));
    if (!version.next()) {
        // Not even readable now (a full disk, a read-only folder): tried
        // again with the next change.
        m_retryOpen = true;
        setProblem(tr("%1 could not be opened: %2").arg(nativePath(m_path), describe(version.lastError())));
        return false;
    }
    if (version.value(0).toInt() == formatVersion)
        return true;
    // The finished statement gives up its read lock before the write lock is asked for.
    version.finish();

    // The database is made and the former file imported in one transaction:
    // a start killed half way leaves no half-made database, and of two
    // programs starting at once only the first imports.
    qCDebug(VANTREL_DEMO_LOG) << "taking the write lock to create" << m_path;
    QSqlQuery begin = run(db, QStringLiteral("BEGIN IMMEDIATE"));
    if (begin.lastError().isValid()) {
        m_retryOpen = true;
        setProblem(tr("%1 could not be created: %2").arg(nativePath(m_path), describe(begin.lastError())));
        return false;
    }
    // Asked again under the write lock, because another program may have created the database
    // while this one waited. Any answer but 0 means there is nothing to create, and importing
    // again would double the work of the first.
    if (scalar(db, QStringLiteral("PRAGMA user_version"), {}, -1).toInt() != 0) {
        run(db, QStringLiteral("ROLLBACK"));
        return true;
    }
    QList<QJsonObject> imported;
    QString importNote;
    importJson(&imported, &importNote);

    QSqlError error;
    // The version is set last and inside the transaction, so a database with this format number
    // has its tables too. After the first error the remaining statements are skipped.
    const QStringList statements
        = { QStringLiteral(
                "CREATE TABLE IF NOT EXISTS items (key INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                " title TEXT NOT NULL, modified TEXT NOT NULL DEFAULT '', content TEXT NOT NULL)"),
              syncItemsTable, syncValuesTable, QStringLiteral("PRAGMA user_version=%1").arg(formatVersion) };
    for (const QString &statement : statements) {
        if (!error.isValid())
            error = run(db, statement).lastError();
    }
    if (!error.isValid() && !imported.isEmpty()) {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO items (id, title, modified, content) VALUES (?, ?, ?, ?)"));
        // Keys grow with each insert and the newest-first order lists the highest key first, so
        // the list is inserted backwards to keep its order. For A, B, C the inserts are C, B, A
        // with keys 1, 2, 3, and reading from the highest key gives A, B, C.
        const bool reverse = m_order == Order::NewestFirst;
        for (qsizetype i = 0; i < imported.size() && !error.isValid(); ++i) {
            const QJsonObject &item = imported.at(reverse ? imported.size() - 1 - i : i);
            insert.addBindValue(item.value(QStringLiteral("id")).toString());
            insert.addBindValue(titleOf(item));
            insert.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
            insert.addBindValue(QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
            if (!insert.exec())
                error = insert.lastError();
        }
    }
    if (!error.isValid())
        error = run(db, QStringLiteral("COMMIT")).lastError();
    // Also reached when the commit itself fails; the rollback then ends the transaction, which
    // would otherwise keep the write lock.
    if (error.isValid()) {
        run(db, QStringLiteral("ROLLBACK"));
        m_retryOpen = true;
        setProblem(tr("%1 could not be created: %2").arg(nativePath(m_path), describe(error)));
        return false;
    }
    m_created = true;
    if (!imported.isEmpty()) {
        // Renamed only once the items are safe, and never written.
        const QString json = dataDirectory() + QLatin1Char('/') + m_kind + QStringLiteral(".json");
        QString target = json + QStringLiteral(".imported");
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            target = freeName(json, QStringLiteral(".imported-"));
        if (!QFile::rename(json, target))
            qCWarning(VANTREL_DEMO_LOG) << "could not rename the imported" << json;
        qCDebug(VANTREL_DEMO_LOG) << "imported" << imported.size() << "items from" << json;
        // A large import leaves a log as large as the data, and the memory
        // of the parsed file: both are given back.
        run(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        imported.clear();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    // Added to an existing message, so that the news of a database kept aside is not lost behind
    // the note about the import.
    if (!importNote.isEmpty())
        setProblem(m_problem.isEmpty() ? importNote : m_problem + QLatin1Char(' ') + importNote);
    return true;
}

// Fills the list from the former JSON file, or leaves it empty and says why in the note. With no
// file at all both stay untouched, as that is the normal case. It does not change the file;
// createOrImport() renames it after the commit.
void ItemStore::importJson(QList<QJsonObject> *items, QString *note)
{
    const QString path = dataDirectory() + QLatin1Char('/') + m_kind + QStringLiteral(".json");
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    const QString left = tr("It was not imported and was left as it is; %1 starts empty.").arg(m_kind);
    if (!info.exists() || !info.isFile()) {
        *note = tr("%1 is not a regular file. %2").arg(nativePath(path), left);
        return;
    }
    // Checked before readAll(), which takes the whole file into memory.
    if (info.size() > maxJsonSize) {
        *note = tr("%1 is too large (%2 bytes). %3").arg(nativePath(path)).arg(info.size()).arg(left);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *note = tr("%1 could not be read (%2). %3").arg(nativePath(path), file.errorString(), left);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that failed to parse gives an empty object, so these lookups do no harm before
    // the checks below, which run from the broadest fault to the narrowest.
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    QString fault;
    if (doc.isNull())
        fault = tr("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
    else if (!doc.isObject())
        fault = tr("it holds no data object");
    else if (root.value(QStringLiteral("kind")).toString() != m_kind)
        fault = tr("it is not a %1 file").arg(m_kind);
    else if (!root.value(QStringLiteral("items")).isArray())
        fault = tr("it has no list of items");
    else if (!version.isUndefined() && !(version.isDouble() && version.toDouble() == 1))
        fault = tr("its format %1 is not one this program knows")
                    .arg(version.isDouble() ? QString::number(version.toDouble()) : version.toVariant().toString());
    if (!fault.isEmpty()) {
        *note = tr("%1 could not be imported (%2). %3").arg(nativePath(path), fault, left);
        return;
    }
    // The id column is unique, so one repeated id would make the whole import fail. The first item
    // with an id keeps it; later ones, and items whose id is missing, empty or not text, get a new
    // one. Ids "a", "a", "" become "a" and two new ids.
    QSet<QString> ids;
    const QJsonArray array = root.value(QStringLiteral("items")).toArray();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        QJsonObject item = value.toObject();
        const QString id = item.value(QStringLiteral("id")).toString();
        if (id.isEmpty() || ids.contains(id))
            item.insert(QStringLiteral("id"), newId());
        ids.insert(item.value(QStringLiteral("id")).toString());
        items->append(item);
    }
}

// Can be called at any time: it adds just what exists and is not yet watched. It has to be
// repeated because the watcher drops a file that is removed or replaced, and the log file comes
// and goes as programs open and close the database.
void ItemStore::watch()
{
    const QString dir = dataDirectory();
    QStringList paths;
    if (!m_watcher->directories().contains(dir) && QFileInfo(dir).isDir())
        paths.append(dir);
    for (const QString &file : { m_path, m_path + QStringLiteral("-wal") }) {
        if (!m_watcher->files().contains(file) && QFileInfo(file).isFile())
            paths.append(file);
    }
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

// Runs for each touch of the folder or the files, our own writes included. The data version
// filters those out; change() signals our own changes itself.
void ItemStore::checkForChanges()
{
    watch();
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return;
    const qint64 version = scalar(db, QStringLiteral("PRAGMA data_version"), {}, -1).toLongLong();
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    Q_EMIT itemsChanged();
}

int ItemStore::count() const
{
    return scalar(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT COUNT(*) FROM items"), {}, 0)
        .toInt();
}

// Gives one page in the order of the store. The limit stands before the offset in the SQL, so the
// values are listed that way round. Pages are counted from the start and shift when items are
// added between two calls; rows() does not have that problem.
QList<QJsonObject> ItemStore::items(int offset, int limit) const
{
    QList<QJsonObject> result;
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT content FROM items ORDER BY key %1 LIMIT ? OFFSET ?")
            .arg(m_order == Order::NewestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")),
        { limit, offset });
    while (query.next())
        result.append(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object());
    return result;
}

// An unknown id or a failed query gives an empty object.
QJsonObject ItemStore::item(const QString &id) const
{
    const QVariant content = scalar(
        QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT content FROM items WHERE id = ?"), { id });
    return QJsonDocument::fromJson(content.toString().toUtf8()).object();
}

// Pages by key instead of by offset, so items added or removed elsewhere do not shift the next
// page. Pass the key of the last row seen, or 0 for the first page. With keys 1 to 5, newest
// first, afterKey 4 and limit 2 give keys 3 and 2.
QList<ItemStore::Row> ItemStore::rows(qint64 afterKey, int limit) const
{
    const bool newestFirst = m_order == Order::NewestFirst;
    QString sql = QStringLiteral("SELECT key, id, title, modified FROM items");
    if (afterKey > 0)
        sql += newestFirst ? QStringLiteral(" WHERE key < ?") : QStringLiteral(" WHERE key > ?");
    sql += newestFirst ? QStringLiteral(" ORDER BY key DESC LIMIT ?") : QStringLiteral(" ORDER BY key ASC LIMIT ?");
    // Bound in the order of the question marks: the key, if there is one, and then the limit.
    QVariantList values;
    if (afterKey > 0)
        values.append(afterKey);
    values.append(limit);
    QList<Row> result;
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false), sql, values);
    while (query.next())
        result.append(Row { query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString() });
    return result;
}

// Counts the items listed before this one, which gives its index from 0 even when removals left
// gaps between the keys. With keys 2, 5 and 9, the item with key 2 is at 2 when the newest comes
// first and at 0 otherwise. An unknown id gives -1.
int ItemStore::position(const QString &id) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QVariant key = scalar(db, QStringLiteral("SELECT key FROM items WHERE id = ?"), { id });
    if (!key.isValid())
        return -1;
    return scalar(db,
        m_order == Order::NewestFirst ? QStringLiteral("SELECT COUNT(*) FROM items WHERE key > ?")
                                      : QStringLiteral("SELECT COUNT(*) FROM items WHERE key < ?"),
        { key }, -1)
        .toInt();
}

// Runs the work as one transaction: all of it is saved or none. The work must make its writes
// through exec() and return false when that does, since the error kept there decides about the
// rollback and the message. It must not call change() again, because SQLite does not nest BEGIN.
bool ItemStore::change(const QString &what, const std::function<bool()> &work)
{
    if (!m_writable && m_retryOpen) {
        // What kept the database from opening may be over (space freed, the
        // folder writable again).
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        // Reset before the attempt, so that afterwards it tells whether this open again failed for
        // a cause that may pass.
        m_retryOpen = false;
        if (open()) {
            m_openProblem.clear();
            setProblem(QString());
            watch();
        } else {
            m_openProblem = m_problem;
        }
    }
    if (!m_writable) {
        const QString why = m_openProblem.isEmpty() ? tr("the data file cannot be used.") : m_openProblem;
        // Cleared so that each refused save is signalled, even when the text has not changed.
        m_problem.clear();
        setProblem(tr("%1 could not be saved: %2").arg(what, why));
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The write lock is taken first, so that the change is made on what is
    // in the database now and no other program's change can come between.
    QSqlError error = run(db, QStringLiteral("BEGIN IMMEDIATE")).lastError();
    if (!error.isValid()) {
        // Emptied first, so that an error left from an earlier change is not taken for one of this
        // work.
        m_lastError = QSqlError();
        if (!work())
            error = m_lastError;
        else
            error = run(db, QStringLiteral("COMMIT")).lastError();
        if (error.isValid())
            run(db, QStringLiteral("ROLLBACK"));
    }
    if (error.isValid()) {
        setProblem(tr("%1 could not be saved in %2. %3").arg(what, nativePath(m_path), describe(error)));
        return false;
    }
    // A save that works again clears the message of one that failed.
    if (!m_problem.isEmpty() && m_problem != m_openProblem)
        setProblem(m_openProblem);
    // Sent after the commit, so that whoever reads the items in response finds the new state and
    // the lock released. It is also sent when the work matched no row, as with the removal of an
    // unknown id.
    Q_EMIT itemsChanged();
    return true;
}

// Keeps the error for change(), which sees just true or false from the work. The query and its
// error would otherwise be gone when the work returns.
bool ItemStore::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    m_lastError = query.lastError();
    return false;
}

// One row, without a transaction of its own: it is called from work that change() runs. An id that
// is already there breaks the unique rule and fails the whole change.
bool ItemStore::insert(const QJsonObject &item)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO items (id, title, modified, content) VALUES (?, ?, ?, ?)"));
    query.addBindValue(item.value(QStringLiteral("id")).toString());
    query.addBindValue(titleOf(item));
    query.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
    query.addBindValue(contentOf(item));
    return exec(query);
}

QString ItemStore::titleOf(const QJsonObject &item) const
{
    // The title is stored beside the content so that rows() can list items without parsing their
    // JSON. The title function, if one was given, takes the place of the "title" field, and the
    // result is cut to titleLength.
    return textValue((m_title ? m_title(item) : item.value(QStringLiteral("title")).toString()).left(titleLength));
}

bool ItemStore::addItems(const QList<QJsonObject> &items)
{
    return change(items.size() == 1 ? tr("The new entry") : tr("The new entries"), [&] {
        // Inserted backwards for the newest-first order, as in the import, so that the first item
        // of the list ends up at the top. One failed insert undoes the whole batch.
        const bool reverse = m_order == Order::NewestFirst;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!insert(items.at(reverse ? items.size() - 1 - i : i)))
                return false;
        }
        return true;
    });
}

bool ItemStore::addItem(const QJsonObject &item)
{
    return addItems({ item });
}

// An update leaves the key alone, so an edited item keeps its place in the list. An item inserted
// again because it was gone gets a new key and moves to the end where new items appear.
bool ItemStore::write(const QJsonObject &item)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE items SET title = ?, modified = ?, content = ? WHERE id = ?"));
    query.addBindValue(titleOf(item));
    query.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
    query.addBindValue(contentOf(item));
    query.addBindValue(item.value(QStringLiteral("id")).toString());
    if (!exec(query))
        return false;
    // Removed by another program meanwhile: kept as a new item.
    return query.numRowsAffected() > 0 || insert(item);
}

bool ItemStore::putItem(const QJsonObject &item)
{
    return change(tr("Your change"), [&] { return write(item); });
}

bool ItemStore::removeItems(const QStringList &ids)
{
    return change(tr("The removal"), [&] {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
        // The statement is prepared once and bound again for each id. An id that is not there
        // removes nothing and is no error. The sync record is left in place on purpose:
        // pendingChanges() finds the removal by it.
        for (const QString &id : ids) {
            query.addBindValue(id);
            if (!exec(query))
                return false;
        }
        return true;
    });
}

bool ItemStore::removeItem(const QString &id)
{
    return removeItems({ id });
}

// Returns the path of the copy, or an empty string with the reason in errorString, which may be
// null. It needs an open connection but not a writable store.
QString ItemStore::backUp(QString *errorString) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) {
        if (errorString)
            *errorString = m_problem.isEmpty() ? tr("there is nothing to back up") : m_problem;
        return QString();
    }
    const QString dir = dataDirectory() + QStringLiteral("/backups");
    QDir().mkpath(dir);
    const QString target
        = freeName(dir + QLatin1Char('/') + m_kind + QLatin1Char('-'), QString()) + QStringLiteral(".sqlite");
    // A consistent copy of the database as it is now, made by SQLite itself.
    QString quoted = target;
    // The path stands inside an SQL text in single quotes, so a quote in it is doubled: a folder
    // named it's becomes it''s.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QSqlError error = run(db, QStringLiteral("VACUUM INTO '%1'").arg(quoted)).lastError();
    if (error.isValid()) {
        if (errorString)
            *errorString = describe(error);
        QFile::remove(target);
        return QString();
    }
    return target;
}

// The text form in which items are stored and compared. QJsonObject keeps its keys sorted, so
// equal objects give equal text whatever order their fields were set in; pendingChanges() relies
// on that when it compares content as plain text.
QString ItemStore::contentOf(const QJsonObject &item)
{
    return QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact));
}

// True when both tables exist at the end. If just one is there, the count is 1 and both statements
// run, but IF NOT EXISTS leaves the present one as it is.
bool ItemStore::createSyncTables()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Looked up first, so that a database that has them is not written to.
    if (scalar(db,
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('sync_items', "
                           "'sync_values')"),
            {}, 0)
            .toInt()
        == 2)
        return true;
    return !run(db, syncItemsTable).lastError().isValid() && !run(db, syncValuesTable).lastError().isValid();
}

// An unknown key gives an empty string, the same as a key stored with an empty value.
QString ItemStore::syncValue(const QString &key) const
{
    return scalar(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT value FROM sync_values WHERE key = ?"), { key })
        .toString();
}

namespace
{
// The order must match both the reads in recordAt() and the order of the fields in SyncRecord,
// because values are matched by position alone. Queries using it have to name the table "s".
const QString recordColumns = QStringLiteral("s.id, s.href, s.etag, s.ics, s.synced");

// The column is where the record begins in the row: 0 when it stands alone, 1 when the content of
// the item comes before it. The query must already be on a row.
ItemStore::SyncRecord recordAt(const QSqlQuery &query, int column)
{
    return ItemStore::SyncRecord { query.value(column).toString(), query.value(column + 1).toString(),
        query.value(column + 2).toString(), query.value(column + 3).toString(), query.value(column + 4).toString() };
}
}

ItemStore::SyncRecord ItemStore::syncRecord(const QString &id) const
{
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT %1 FROM sync_items s WHERE s.id = ?").arg(recordColumns), { id });
    return query.next() ? recordAt(query, 0) : SyncRecord();
}

// The href column is unique, so at most one record matches. Without a match the result is a
// default record, as in syncRecord().
ItemStore::SyncRecord ItemStore::syncRecordAt(const QString &href) const
{
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT %1 FROM sync_items s WHERE s.href = ?").arg(recordColumns), { href });
    return query.next() ? recordAt(query, 0) : SyncRecord();
}

QList<ItemStore::SyncRecord> ItemStore::syncRecords() const
{
    QList<SyncRecord> result;
    QSqlQuery query = run(
        QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT %1 FROM sync_items s").arg(recordColumns));
    while (query.next())
        result.append(recordAt(query, 0));
    return result;
}

// Nothing is noted down when an item changes; what the server lacks is worked out from the two
// tables. An item without a record was added, one whose content differs from the synced text was
// changed, and a record without an item was removed. Equal texts give no entry.
QList<ItemStore::PendingChange> ItemStore::pendingChanges() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QList<PendingChange> result;
    // Additions in list order, so that the server gets them in the order
    // they were made.
    QSqlQuery added = run(db,
        QStringLiteral("SELECT i.content FROM items i LEFT JOIN sync_items s ON s.id = i.id WHERE s.id IS NULL"
                       " ORDER BY i.key"));
    while (added.next())
        result.append(PendingChange {
            PendingChange::Added, QJsonDocument::fromJson(added.value(0).toString().toUtf8()).object(), {} });
    QSqlQuery changed = run(db,
        QStringLiteral("SELECT i.content, %1 FROM items i JOIN sync_items s ON s.id = i.id WHERE s.synced != i.content"
                       " ORDER BY i.key")
            .arg(recordColumns));
    // The content is column 0, so the record starts at column 1.
    while (changed.next())
        result.append(PendingChange { PendingChange::Changed,
            QJsonDocument::fromJson(changed.value(0).toString().toUtf8()).object(), recordAt(changed, 1) });
    QSqlQuery removed = run(db,
        QStringLiteral("SELECT %1 FROM sync_items s LEFT JOIN items i ON i.id = s.id WHERE i.id IS NULL")
            .arg(recordColumns));
    // The item is gone, so its part stays empty and the record alone tells which copy on the
    // server is meant.
    while (removed.next())
        result.append(PendingChange { PendingChange::Removed, {}, recordAt(removed, 0) });
    return result;
}

// For steps that are already settled. Use applyDecided() when they depend on what the database
// holds at the moment of writing.
bool ItemStore::applySync(const QList<SyncStep> &steps, const QMap<QString, QString> &values)
{
    return applyDecided([&steps] { return steps; }, values);
}

// The decision is made inside the transaction, after the write lock is taken, so what it reads
// cannot be changed by another program before its steps are written. The sync values are saved
// with the steps: either both are kept or neither.
bool ItemStore::applyDecided(const std::function<QList<SyncStep>()> &decide, const QMap<QString, QString> &values)
{
    return change(tr("The synced changes"), [&] { return applySteps(decide()) && setSyncValues(values); });
}

// Must run inside change(). Within a step the item is handled before its record, and the first
// failure stops the list, which leaves the undoing to the rollback.
bool ItemStore::applySteps(const QList<SyncStep> &steps)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery removeItem(db);
    removeItem.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
    QSqlQuery removeRecord(db);
    removeRecord.prepare(QStringLiteral("DELETE FROM sync_items WHERE id = ?"));
    QSqlQuery writeRecord(db);
    // REPLACE removes any row that clashes on the id or on the unique href. If item a has the
    // record for an href and a step writes that href for item b, the record of a goes and the
    // insert does not fail.
    writeRecord.prepare(
        QStringLiteral("INSERT OR REPLACE INTO sync_items (id, href, etag, ics, synced) VALUES (?, ?, ?, ?, ?)"));
    for (const SyncStep &step : steps) {
        // The item is stored under the id in its own JSON, while the removals and the record below
        // use the id of the step.
        if (step.writeItem && !write(step.item))
            return false;
        if (step.removeItem) {
            removeItem.addBindValue(step.id);
            if (!exec(removeItem))
                return false;
        }
        if (step.removeRecord || step.writeRecord) {
            // A record that moves to another item, or an item whose copy
            // moved, leaves no second record behind.
            removeRecord.addBindValue(step.id);
            if (!exec(removeRecord))
                return false;
        }
        // Bound in the order of the columns named above. The id comes from the step and not from
        // the record, and null texts become empty ones because the columns refuse NULL.
        if (step.writeRecord) {
            for (const QString &value :
                { step.id, step.record.href, step.record.etag, step.record.ics, step.record.synced })
                writeRecord.addBindValue(textValue(value));
            if (!exec(writeRecord))
                return false;
        }
    }
    return true;
}

// Adds or overwrites the given keys and leaves other keys as they are; resetSync() empties the
// table first when the old ones must go.
bool ItemStore::setSyncValues(const QMap<QString, QString> &values)
{
    QSqlQuery setValue(QSqlDatabase::database(m_connection, false));
    setValue.prepare(QStringLiteral("INSERT OR REPLACE INTO sync_values (key, value) VALUES (?, ?)"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        setValue.addBindValue(it.key());
        setValue.addBindValue(textValue(it.value()));
        if (!exec(setValue))
            return false;
    }
    return true;
}

// Forgets the sync and starts it anew with the given values, in one transaction. Items stay unless
// a step changes them, and since no record is left, pendingChanges() then reports each item as
// added and none as removed.
bool ItemStore::resetSync(const QMap<QString, QString> &values, const std::function<QList<SyncStep>()> &decide)
{
    return change(tr("The sync settings"), [&] {
        // Runs before the tables are emptied, so that the decision can still read the old records.
        // Records its steps write are deleted right after, so just their effect on the items
        // lasts. An empty function skips this part.
        if (decide && !applySteps(decide()))
            return false;
        QSqlQuery clear(QSqlDatabase::database(m_connection, false));
        clear.prepare(QStringLiteral("DELETE FROM sync_items"));
        if (!exec(clear))
            return false;
        QSqlQuery clearValues(QSqlDatabase::database(m_connection, false));
        clearValues.prepare(QStringLiteral("DELETE FROM sync_values"));
        if (!exec(clearValues))
            return false;
        return setSyncValues(values);
    });
}
