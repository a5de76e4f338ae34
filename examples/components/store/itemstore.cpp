// SPDX-License-Identifier: LGPL-2.1-or-later
#include "itemstore.h"
#include "itemstore_p.h"

#include "storesql_p.h"
#include "syncjournal.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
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
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <memory>

Q_LOGGING_CATEGORY(VANTREL_DEMO_LOG, VANTRELINTERFACE_ORGANISATION_PREFIX "demo", QtInfoMsg)

using namespace VantrelDemo;
using namespace VantrelDemo::StoreDetail;
using namespace VantrelDemo::StoreSql;

namespace VantrelDemo::StoreDetail
{
int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// \a base with \a tag and the time, and a number when such a name is taken.
QString freeName(const QString &base, const QString &tag)
{
    const QString stamp = timeStamp();
    QString name = base + tag + stamp;
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + tag + stamp + QLatin1Char('-') + QString::number(n);
    return name;
}
}

namespace
{
// The process's watch of the data files, shared by its stores: a watch of
// their own would each cost a file descriptor of the system's and, when the
// store is closed, a wait of milliseconds in the kernel. Like the record of
// checks it hangs on the application object; it counts the stores that
// watch each path ("users:<path>"): one per kind of this process, and
// those a test or the sample data opens of their own.
QFileSystemWatcher *sharedWatcher()
{
    static QFileSystemWatcher *alone = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        if (!alone)
            alone = new QFileSystemWatcher;
        return alone;
    }
    const QString name = QStringLiteral("vantrel-demo-file-watch");
    auto *watcher = app->findChild<QFileSystemWatcher *>(name, Qt::FindDirectChildrenOnly);
    if (!watcher) {
        watcher = new QFileSystemWatcher(app);
        watcher->setObjectName(name);
    }
    return watcher;
}

}

ItemStore::ItemStore(const QString &kind, Order order, TitleFunction title, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_order(order)
    , m_title(std::move(title))
    , m_journal(new SyncJournal(this))
    , m_path(dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite"))
    , m_watcher(sharedWatcher())
    , m_retryTimer(new QTimer(this))
    , m_settleTimer(new QTimer(this))
{
    // Unique in the process, for the stores opened beside the shared ones.
    static QAtomicInt serial;
    m_connection = QStringLiteral("vantrel-demo-%1-%2-%3")
                       .arg(kind)
                       .arg(quintptr(this), 0, 16)
                       .arg(serial.fetchAndAddRelaxed(1));
    // A change by another program touches the log file (or, when it is the
    // first or the last to have the database open, the folder); the data
    // version tells a real change from our own or from a mere look.
    // The first write of another program's change wakes the watch before
    // that change is committed, and the commit itself may leave no trace the
    // watch sees: the store looks again a moment later, and once more after
    // a second for a slow disk.
    m_settleTimer->setSingleShot(true);
    connect(m_settleTimer, &QTimer::timeout, this, [this] {
        checkForChanges();
        if (m_settleTimer->interval() == settleDelay)
            m_settleTimer->start(1000);
    });
    const auto look = [this] {
        checkForChanges();
        m_settleTimer->start(settleDelay);
    };
    // The watch is the process's: only this store's files concern it.
    const auto lookIfOurs = [this, look](const QString &path) {
        if (m_watched.contains(path))
            look();
    };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, lookIfOurs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, lookIfOurs);
    m_retryTimer->setInterval(retryInterval);
    connect(m_retryTimer, &QTimer::timeout, this, &ItemStore::probe);
    open();
    // What the start found stays said until the component is opened again.
    m_openProblem = m_problem;
    watch();
}

ItemStore::~ItemStore()
{
    if (!m_checkKey.isEmpty())
        countCheckWaiter(m_checkKey.toUtf8(), -1);
    delete m_journal;
    closeConnection();
    // Each path is watched while a store of the process needs it.
    if (!m_watcher)
        return;
    for (const QString &path : std::as_const(m_watched)) {
        const QByteArray users = "users:" + path.toUtf8();
        const int left = m_watcher->property(users.constData()).toInt() - 1;
        m_watcher->setProperty(users.constData(), left > 0 ? QVariant(left) : QVariant());
        if (left <= 0)
            m_watcher->removePath(path);
    }
}

namespace
{
// The stores the process shares, by kind: each lives while someone holds it.
QHash<QString, QWeakPointer<ItemStore>> &sharedStores()
{
    static QHash<QString, QWeakPointer<ItemStore>> stores;
    return stores;
}
}

QSharedPointer<ItemStore> ItemStore::forKind(const QString &kind, Order order, TitleFunction title)
{
    QSharedPointer<ItemStore> store = sharedStores().value(kind).toStrongRef();
    if (store) {
        // Opened for a sync or a back-up before the kind was described: the
        // lists it gives from now on are in the kind's own order.
        if (!store->m_layoutGiven) {
            store->m_order = order;
            store->m_title = std::move(title);
            store->m_layoutGiven = true;
        }
        return store;
    }
    store.reset(new ItemStore(kind, order, std::move(title)));
    store->m_layoutGiven = true;
    sharedStores().insert(kind, store);
    return store;
}

QSharedPointer<ItemStore> ItemStore::forKind(const QString &kind)
{
    if (QSharedPointer<ItemStore> store = sharedStores().value(kind).toStrongRef())
        return store;
    // For a sync or a back-up, which list nothing: the first view that
    // describes the kind gives it its order and titles.
    QSharedPointer<ItemStore> store(new ItemStore(kind));
    sharedStores().insert(kind, store);
    return store;
}

SyncJournal *ItemStore::journal() const
{
    return m_journal;
}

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

ItemStore::Order ItemStore::order() const
{
    return m_order;
}

QString ItemStore::filePath() const
{
    return m_path;
}

QString ItemStore::problem() const
{
    if (!m_checkKey.isEmpty() && m_smallCheck)
        const_cast<ItemStore *>(this)->finishCheck();
    return m_problem;
}

bool ItemStore::isWritable() const
{
    // A small file's check is over in a moment: whoever asks gets the answer
    // it gives rather than a passing "no" (problem() too).
    if (!m_checkKey.isEmpty() && m_smallCheck)
        const_cast<ItemStore *>(this)->finishCheck();
    return m_writable;
}

bool ItemStore::isBeingChecked() const
{
    return !m_checkKey.isEmpty() || m_reopenPending;
}

bool ItemStore::wasCreated() const
{
    return m_created;
}

void ItemStore::setProblem(const QString &message)
{
    if (message == m_problem)
        return;
    m_problem = message;
    // Logged once until a change works again: a change that keeps failing
    // is tried again every few seconds, and may pass through other words
    // (the file that cannot be opened, then the change) each time.
    if (message.isEmpty()) {
        m_logged.clear();
    } else if (!m_logged.contains(message)) {
        m_logged.insert(message);
        qCWarning(VANTREL_DEMO_LOG).noquote() << message;
    }
    Q_EMIT problemChanged(message);
}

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

bool ItemStore::open()
{
    if (!QDir().mkpath(dataDirectory())) {
        setProblem(tr("The folder %1 could not be created. Nothing can be saved.").arg(nativePath(dataDirectory())));
        return false;
    }

    // The kind of each file is judged from its directory entry before
    // anything opens it: opening a pipe would wait for a writer forever.
    // No SQLite connection can be using such a file.
    for (const char *suffix : companionSuffixes) {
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
        if (!fault.isEmpty()) {
            if (!keepAside(
                    suffix[0] ? tr("the file %1 beside it %2").arg(info.fileName(), fault) : tr("it %1").arg(fault)))
                return false;
            break;
        }
    }

    const QFileInfo main(m_path);
    if (main.exists() && main.size() > 0) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Not known to be bad: left where it is, and nothing replaces it.
            setProblem(tr("%1 could not be read (%2). Nothing will be saved until it can be read.")
                           .arg(nativePath(m_path), file.errorString()));
            return false;
        }
        const bool isDatabase = file.read(16) == QByteArray("SQLite format 3\0", 16);
        file.close();
        if (!isDatabase) {
            if (!keepAside(tr("it is not a database")))
                return false;
        } else {
            // Checked once per process, on a thread of its own: the check
            // reads every page, which takes seconds for a large file, and
            // the window is not held up by it for a small one either.
            const QByteArray key = checkKey(m_path);
            QObject *record = checkRecord();
            QByteArray state = record->property(key.constData()).toByteArray();
            if (state.isEmpty()) {
                startCheck(QString::fromUtf8(key));
                state = QByteArrayLiteral("checking");
            }
            if (state == "checking" || state == "unknown") {
                // Shown as it is while the check runs, or until one can
                // tell whether it is sound; changes wait for it.
                if (m_checkKey.isEmpty())
                    countCheckWaiter(key, 1);
                m_checkKey = QString::fromUtf8(key);
                m_smallCheck = main.size() < backgroundCheckSize;
                record->installEventFilter(this);
                if (state == "unknown")
                    tellUnchecked();
                return openConnection(true);
            }
            if (state.startsWith("bad:")
                && !keepAsideUnlessInUse(tr("it is damaged: %1").arg(QString::fromUtf8(state.mid(4)))))
                return openConnection(true);
        }
    }
    m_created = !QFileInfo(m_path).exists() || QFileInfo(m_path).size() == 0;

    if (!openConnection(false)) {
        m_retryOpen = true;
        setProblem(tr("%1 could not be opened: %2")
                       .arg(nativePath(m_path), describe(QSqlDatabase::database(m_connection, false).lastError())));
        return false;
    }
    const int version
        = scalar(QSqlDatabase::database(m_connection, false), QStringLiteral("PRAGMA user_version"), {}, 0).toInt();
    if (version > formatVersion) {
        closeConnection();
        setProblem(
            tr("%1 was written by a newer program (format %2). It is shown read-only so that nothing in it is lost.")
                .arg(nativePath(m_path))
                .arg(version));
        return openConnection(true);
    }
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // The switch to the log of a database new to it counts as a change in
    // SQLite's data version: taken again after it, so that no view reads
    // everything again for it as for another program's change.
    m_dataVersion = scalar(db, QStringLiteral("PRAGMA data_version"), {}, -1).toLongLong();
    run(db, QStringLiteral("PRAGMA synchronous=FULL"));
    // The log is cut back to this size once its changes are in the database.
    run(db, QStringLiteral("PRAGMA journal_size_limit=%1").arg(4 * 1024 * 1024));
    if (!createOrImport()) {
        openForReading();
        return false;
    }
    // A database made before sync existed gets its tables now; without them
    // it still shows and saves its items.
    if (!createSyncTables())
        qCWarning(VANTREL_DEMO_LOG) << "could not add the sync tables to" << m_path;
    m_writable = true;
    // Sound, or made here: the stores of this process that open it while
    // this one has it open need not check it again.
    m_usedKey = checkKey(m_path);
    QObject *record = checkRecord();
    if (record->property(m_usedKey.constData()).toByteArray() != "ok")
        record->setProperty(m_usedKey.constData(), QByteArrayLiteral("ok"));
    const QByteArray users = m_usedKey + "#users";
    record->setProperty(users.constData(), record->property(users.constData()).toInt() + 1);
    return true;
}

bool ItemStore::openConnection(bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions((readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString())
        + QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockTimeout));
    if (!db.open())
        return false;
    m_dataVersion = scalar(db, QStringLiteral("PRAGMA data_version"), {}, -1).toLongLong();
    return true;
}

QSqlQuery &ItemStore::prepared(const QString &sql) const
{
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        query.prepare(sql);
        found = m_prepared.insert(sql, query);
    }
    return *found;
}

QVariant ItemStore::preparedScalar(const QString &sql, const QVariantList &values, const QVariant &fallback) const
{
    QSqlQuery &query = prepared(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    const QVariant result = query.exec() && query.next() ? query.value(0) : fallback;
    // Done with: a statement left open would keep its view of the database.
    query.finish();
    return result;
}

void ItemStore::closeConnection()
{
    m_prepared.clear();
    if (!m_usedKey.isEmpty()) {
        // Once no store of this process has it open, a file put in its
        // place (under the same number) is checked again.
        QObject *record = checkRecord();
        const QByteArray users = m_usedKey + "#users";
        const int left = record->property(users.constData()).toInt() - 1;
        record->setProperty(users.constData(), left > 0 ? QVariant(left) : QVariant());
        if (left <= 0)
            record->setProperty(m_usedKey.constData(), QVariant());
        m_usedKey.clear();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void ItemStore::reopen()
{
    m_reopenPending = false;
    closeConnection();
    m_journal->forgetValues();
    m_writable = false;
    m_retryOpen = false;
    const QString before = m_problem;
    m_problem.clear();
    open();
    m_openProblem = m_problem;
    if (m_problem.isEmpty() && !before.isEmpty())
        Q_EMIT problemChanged(QString());
    watch();
    Q_EMIT itemsChanged(Changes());
    if (m_writable && m_changeFailed) {
        m_changeFailed = false;
        m_retryTimer->stop();
        Q_EMIT writableAgain();
    }
}

void ItemStore::openForReading()
{
    // A database in a folder that cannot be written to can still be shown,
    // as long as its log holds nothing that is not in the file yet: SQLite
    // then reads the file as it is, without the files it would make beside it.
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    if (QFileInfo(dataDirectory()).isWritable() || !QFileInfo(m_path).isFile() || (log.exists() && log.size() > 0))
        return;
    m_prepared.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
        db.setDatabaseName(QStringLiteral("file:%1?immutable=1")
                               .arg(QString::fromUtf8(QUrl::fromLocalFile(m_path).toEncoded(QUrl::RemoveScheme))));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        const int version = db.open() ? scalar(db, QStringLiteral("PRAGMA user_version"), {}, -1).toInt() : -1;
        if (version < 1 || version > formatVersion) {
            db.close();
            return;
        }
    }
    setProblem(tr("The folder %1 is read-only: %2 is shown as it is, and nothing can be saved.")
                   .arg(nativePath(dataDirectory()), m_kind));
}

void ItemStore::watch()
{
    if (!m_watcher)
        return;
    const QStringList watchedDirs = m_watcher->directories();
    const QStringList watchedFiles = m_watcher->files();
    QStringList paths;
    const auto want = [&](const QString &path, bool exists, bool watched) {
        if (!exists)
            return;
        // A file removed or put aside is no longer watched: it is watched
        // again once it is there.
        if (!watched)
            paths.append(path);
        if (!m_watched.contains(path)) {
            m_watched.append(path);
            const QByteArray users = "users:" + path.toUtf8();
            m_watcher->setProperty(users.constData(), m_watcher->property(users.constData()).toInt() + 1);
        }
    };
    const QString dir = dataDirectory();
    want(dir, QFileInfo(dir).isDir(), watchedDirs.contains(dir));
    for (const QString &file : { m_path, m_path + QStringLiteral("-wal") })
        want(file, QFileInfo(file).isFile(), watchedFiles.contains(file));
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

void ItemStore::probe()
{
    if (!m_checkKey.isEmpty())
        return;
    if (!m_writable) {
        // The next change tries to open the database again.
        if (m_retryOpen) {
            m_retryTimer->stop();
            m_changeFailed = false;
            Q_EMIT writableAgain();
        }
        return;
    }
    // Asks for the write lock without waiting: the GUI thread never waits
    // here for another program.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    run(db, QStringLiteral("PRAGMA busy_timeout=0"));
    const QSqlError error = run(db, QStringLiteral("BEGIN IMMEDIATE")).lastError();
    if (!error.isValid())
        run(db, QStringLiteral("ROLLBACK"));
    run(db, QStringLiteral("PRAGMA busy_timeout=%1").arg(lockTimeout));
    if (error.isValid())
        return;
    m_retryTimer->stop();
    m_changeFailed = false;
    Q_EMIT writableAgain();
}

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
    m_journal->forgetValues();
    // Another program committed a change, so its write lock is gone: a
    // change that failed is tried again now rather than at the next retry.
    // Only then: a failed write of this store touches the log file too, and
    // trying again on that trace would try again at once, without end.
    if (m_changeFailed)
        probe();
    Q_EMIT itemsChanged(Changes());
}

quint64 ItemStore::failedChanges() const
{
    return m_failedChanges;
}

int ItemStore::count() const
{
    return scalar(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT COUNT(*) FROM items"), {}, 0)
        .toInt();
}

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

QHash<QString, qint64> ItemStore::revisions() const
{
    QHash<QString, qint64> result;
    QSqlQuery query
        = run(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT id, revision FROM items"));
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toLongLong());
    return result;
}

QJsonObject ItemStore::item(const QString &id, qint64 *revision) const
{
    if (revision) {
        // A database of the first format, shown read-only, has no revisions.
        *revision = preparedScalar(QStringLiteral("SELECT revision FROM items WHERE id = ?"), { id }, 0).toLongLong();
    }
    const QVariant content = preparedScalar(QStringLiteral("SELECT content FROM items WHERE id = ?"), { id });
    return QJsonDocument::fromJson(content.toString().toUtf8()).object();
}

QList<ItemStore::Row> ItemStore::rows(qint64 afterKey, int limit) const
{
    const bool newestFirst = m_order == Order::NewestFirst;
    QString sql = QStringLiteral("SELECT key, id, title, modified FROM items");
    if (afterKey > 0)
        sql += newestFirst ? QStringLiteral(" WHERE key < ?") : QStringLiteral(" WHERE key > ?");
    sql += newestFirst ? QStringLiteral(" ORDER BY key DESC LIMIT ?") : QStringLiteral(" ORDER BY key ASC LIMIT ?");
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

namespace
{
// "?, ?, ..." for \a ids, and the ids as the values to bind.
QString placesFor(const QStringList &ids, QVariantList *values)
{
    QStringList marks;
    for (const QString &id : ids) {
        marks.append(QStringLiteral("?"));
        values->append(id);
    }
    return marks.join(QLatin1Char(','));
}
}

QList<QJsonObject> ItemStore::itemsOf(const QStringList &ids) const
{
    QList<QJsonObject> result;
    if (ids.isEmpty())
        return result;
    QVariantList values;
    const QString places = placesFor(ids, &values);
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT content FROM items WHERE id IN (%1) ORDER BY key %2")
            .arg(places, m_order == Order::NewestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")),
        values);
    while (query.next())
        result.append(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object());
    return result;
}

QList<ItemStore::Row> ItemStore::rowsOf(const QStringList &ids) const
{
    QList<Row> result;
    if (ids.isEmpty())
        return result;
    QVariantList values;
    const QString places = placesFor(ids, &values);
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("SELECT key, id, title, modified FROM items WHERE id IN (%1) ORDER BY key %2")
            .arg(places, m_order == Order::NewestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")),
        values);
    while (query.next())
        result.append(Row { query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString() });
    return result;
}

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

bool ItemStore::change(const QString &what, const std::function<bool()> &work)
{
    // A check ended and the database is to be opened again: at once, for this change.
    if (m_reopenPending)
        reopen();
    if (!m_writable && m_retryOpen) {
        // What kept the database from opening may be over (space freed, the
        // folder writable again).
        closeConnection();
        m_retryOpen = false;
        if (open()) {
            m_openProblem.clear();
            setProblem(QString());
            watch();
        } else {
            m_openProblem = m_problem;
        }
    }
    if (!m_checkKey.isEmpty() && (m_checkStarter || m_smallCheck)) {
        // This store started the check, or the file is small: what the user
        // asked to save waits for it (a moment for a small file, and only a
        // change made within a large one's first seconds waits longer)
        // rather than being refused.
        qCDebug(VANTREL_DEMO_LOG) << "a change waits for the check of" << m_path;
        finishCheck();
    }
    if (!m_checkKey.isEmpty()) {
        ++m_failedChanges;
        m_changeFailed = true;
        m_problem.clear();
        // A check that could not read the file says so: it is not slow, it waits for the other program.
        if (checkRecord()->property(m_checkKey.toUtf8().constData()).toByteArray() == "unknown")
            setProblem(tr("%1 is not saved yet: %2 could not be checked for damage, as another program holds it. It "
                          "will be saved once it can be checked.")
                           .arg(what, nativePath(m_path)));
        else
            setProblem(tr("%1 is not saved yet: %2 is being checked, which takes a moment for a large file. It will "
                          "be saved when the check is done.")
                           .arg(what, nativePath(m_path)));
        return false;
    }
    if (!m_writable) {
        const QString why = m_openProblem.isEmpty() ? tr("the data file cannot be used.") : m_openProblem;
        m_problem.clear();
        ++m_failedChanges;
        setProblem(tr("%1 could not be saved: %2").arg(what, why));
        if (m_retryOpen) {
            m_changeFailed = true;
            m_retryTimer->start();
        }
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The write lock is taken first, so that the change is made on what is
    // in the database now and no other program's change can come between.
    QSqlError error = run(db, QStringLiteral("BEGIN IMMEDIATE")).lastError();
    if (!error.isValid()) {
        m_lastError = QSqlError();
        m_itemsUntouched = false;
        m_changes = Changes();
        m_changes.whole = false;
        if (!work())
            error = m_lastError;
        else
            error = run(db, QStringLiteral("COMMIT")).lastError();
        if (error.isValid())
            run(db, QStringLiteral("ROLLBACK"));
    }
    if (error.isValid()) {
        ++m_failedChanges;
        setProblem(tr("%1 could not be saved in %2. %3").arg(what, nativePath(m_path), describe(error)));
        m_changeFailed = true;
        m_retryTimer->start();
        return false;
    }
    m_changeFailed = false;
    m_retryTimer->stop();
    m_logged.clear();
    // A save that works again clears the message of one that failed.
    if (!m_problem.isEmpty() && m_problem != m_openProblem)
        setProblem(m_openProblem);
    // Every view of the process shares this store: this signal is how they
    // learn of the change, at once.
    if (!m_itemsUntouched) {
        Changes changes = std::exchange(m_changes, Changes());
        // A change that told nothing of what it did, or touched more items
        // than a view would read one by one (an import), leaves the views to
        // read everything.
        const qsizetype touched = changes.added.size() + changes.changed.size() + changes.removed.size();
        if (touched == 0 || touched > maxToldChanges)
            changes = Changes();
        Q_EMIT itemsChanged(changes);
    }
    return true;
}

bool ItemStore::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    m_lastError = query.lastError();
    return false;
}

bool ItemStore::insert(const QJsonObject &item, const QString &content)
{
    QSqlQuery &query = prepared(QStringLiteral("INSERT INTO items (id, title, modified, content) VALUES (?, ?, ?, ?)"));
    query.addBindValue(item.value(QStringLiteral("id")).toString());
    query.addBindValue(titleOf(item));
    query.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
    query.addBindValue(content.isEmpty() ? contentOf(item) : content);
    const bool ok = exec(query);
    query.finish();
    if (ok)
        m_changes.added.append(item.value(QStringLiteral("id")).toString());
    return ok;
}

QString ItemStore::titleOf(const QJsonObject &item) const
{
    return textValue((m_title ? m_title(item) : item.value(QStringLiteral("title")).toString()).left(titleLength));
}

bool ItemStore::addItems(const QList<QJsonObject> &items)
{
    return change(items.size() == 1 ? tr("The new entry") : tr("The new entries"), [&] {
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

bool ItemStore::addDecided(const std::function<QList<QJsonObject>()> &decide)
{
    return change(tr("The new entries"), [&] {
        const QList<QJsonObject> items = decide();
        const bool reverse = m_order == Order::NewestFirst;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!insert(items.at(reverse ? items.size() - 1 - i : i)))
                return false;
        }
        return true;
    });
}

bool ItemStore::write(const QJsonObject &item, const QString &content)
{
    QSqlQuery &query = prepared(
        QStringLiteral("UPDATE items SET title = ?, modified = ?, content = ?, revision = revision + 1 WHERE id = ?"));
    query.addBindValue(titleOf(item));
    query.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
    const QString text = content.isEmpty() ? contentOf(item) : content;
    query.addBindValue(text);
    query.addBindValue(item.value(QStringLiteral("id")).toString());
    const bool ok = exec(query);
    const bool written = ok && query.numRowsAffected() > 0;
    query.finish();
    if (!ok)
        return false;
    if (written)
        m_changes.changed.append(item.value(QStringLiteral("id")).toString());
    // Removed by another program meanwhile: kept as a new item.
    return written || insert(item, text);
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
        for (const QString &id : ids) {
            query.addBindValue(id);
            if (!exec(query))
                return false;
            if (query.numRowsAffected() > 0)
                m_changes.removed.append(id);
        }
        return true;
    });
}

bool ItemStore::removeItem(const QString &id)
{
    return removeItems({ id });
}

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

QString ItemStore::contentOf(const QJsonObject &item)
{
    return QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact));
}
