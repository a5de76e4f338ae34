// SPDX-License-Identifier: LGPL-2.1-or-later
// ItemStore, the database's health: the quick check once per database and
// process, on a thread of its own, and a damaged or foreign file kept aside.
#include "itemstore.h"
#include "itemstore_p.h"

#include "storesql_p.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

using namespace VantrelDemo;
using namespace VantrelDemo::StoreDetail;
using namespace VantrelDemo::StoreSql;

namespace
{
// How long the check waits for another program's lock, in milliseconds: not
// long, as a check that could not read is tried again (see runCheck()).
constexpr int checkLockTimeout = 250;
}

namespace VantrelDemo::StoreDetail
{
// Runs the quick check through a read-only connection of its own, so that
// a damaged file is never written to. Safe on any thread.
CheckResult checkDatabase(const QString &path)
{
    static QAtomicInt serial;
    const QString name
        = QStringLiteral("vantrel-demo-check-%1-%2").arg(quintptr(&serial), 0, 16).arg(serial.fetchAndAddRelaxed(1));
    CheckResult result;
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        check.setDatabaseName(path);
        check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(checkLockTimeout));
        if (check.open()) {
            QSqlQuery query = run(check, QStringLiteral("PRAGMA quick_check"));
            if (query.next()) {
                const QString found = query.value(0).toString();
                if (found != QLatin1String("ok")) {
                    // The check lists every fault it finds: the first real
                    // one says enough. A page that could not be read (a
                    // short read, code 522, while another program changed
                    // the file) is no sign of damage, but no sign of
                    // soundness either; one SQLite could read and found
                    // damaged (code 11) is damage.
                    bool unreadable = false;
                    const QStringList lines = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                    for (const QString &line : lines) {
                        if (line.startsWith(QLatin1String("***")))
                            continue;
                        if (line.contains(QLatin1String("unable to get the page"))
                            && !line.contains(QLatin1String("error code=11"))) {
                            unreadable = true;
                            continue;
                        }
                        result.fault = line.left(200);
                        break;
                    }
                    if (result.fault.isEmpty() && !unreadable)
                        result.fault = found.left(200);
                    result.inconclusive = result.fault.isEmpty();
                }
            } else {
                const QSqlError error = query.lastError();
                const int code = sqliteCode(error);
                // SQLite's extended codes for a read that failed or came
                // short, and for a lock it could not take.
                const int extended = error.nativeErrorCode().toInt();
                if (code == Corrupt || code == NotADb)
                    result.fault = error.databaseText();
                else if (code == Busy || code == Locked || extended == 266 || extended == 522 || extended == 3850)
                    result.inconclusive = true;
                else
                    result.unopened = true;
            }
            query.finish();
            check.close();
        } else {
            result.unopened = true;
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (result.inconclusive)
        result.fault.clear();
    return result;
}

// The process's record of the databases it checked, one property per
// database file: "checking" while a check runs, "ok", or "bad:<fault>".
// The store's library is loaded once per process, so this is the process's
// one record; it hangs on the application object, so that it ends with it.
QObject *checkRecord()
{
    static QObject *alone = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        if (!alone)
            alone = new QObject;
        return alone;
    }
    const QString name = QStringLiteral("vantrel-demo-database-checks");
    QObject *record = app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!record) {
        record = new QObject(app);
        record->setObjectName(name);
    }
    return record;
}

// Whether the process \a pid still runs (on Windows one that this user may not
// look into, a program run as administrator, counts as running).
bool processRuns(qint64 pid)
{
#ifdef Q_OS_WIN
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
#else
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

// A database file as the record knows it: a file put in its place is another.
QByteArray checkKey(const QString &path)
{
#ifdef Q_OS_WIN
    // The file's volume and its index on it: Windows' counterpart of an
    // inode number.
    QByteArray id = "0";
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info = {};
        if (::GetFileInformationByHandle(file, &info))
            id = QByteArray::number(quint64(info.dwVolumeSerialNumber)) + '/'
                + QByteArray::number(quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
        ::CloseHandle(file);
    }
#else
    struct stat status;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray id = QByteArray::number(::stat(native.constData(), &status) == 0 ? quint64(status.st_ino) : 0);
#endif
    return QFile::encodeName(QFileInfo(path).canonicalFilePath()) + ':' + id;
}
}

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

void StoreDetail::countCheckWaiter(const QByteArray &key, int change)
{
    QObject *record = checkRecord();
    const QByteArray waiting = key + "#waiting";
    const int left = record->property(waiting.constData()).toInt() + change;
    record->setProperty(waiting.constData(), left > 0 ? QVariant(left) : QVariant());
}

namespace
{
// Checks the database \a path on a thread of its own and puts the answer
// into the record under \a name: "ok", "bad:<fault>", or "unknown" when
// the check could not read the file (another program held it or wrote as
// it read). An unknown file is not taken as sound: it is checked again
// every retryInterval until the check can tell, and the stores that wait
// for it go on waiting. \a startNow starts the thread at once; otherwise
// it starts when the event loop runs next.
void runCheck(const QString &path, const QByteArray &name, bool startNow)
{
    QObject *record = checkRecord();
    record->setProperty(name.constData(), QByteArrayLiteral("checking"));
    auto result = std::make_shared<CheckResult>();
    QThread *thread = QThread::create([result, path] {
        // A check that could not read every page (another program was
        // busy with the file) is tried again a moment later.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                QThread::msleep(100);
            *result = checkDatabase(path);
            if (!result->inconclusive)
                break;
        }
        qCDebug(VANTREL_DEMO_LOG) << "checked" << path << (result->inconclusive ? "without an answer" : "");
    });
    // The result goes into the record on the GUI thread, which tells every
    // store that waits for it, whether or not the one that started it is
    // still there.
    const auto finish = [record, name, result, path] {
        if (record->property(name.constData()).toByteArray() != "checking")
            return;
        if (result->inconclusive) {
            qCDebug(VANTREL_DEMO_LOG) << "another program kept" << path << "from being checked; checking again soon";
            record->setProperty(name.constData(), QByteArrayLiteral("unknown"));
            QTimer::singleShot(ItemStore::retryInterval, record, [record, name, path] {
                if (record->property(name.constData()).toByteArray() != "unknown")
                    return;
                // No store waits for it any more: forgotten, so that the
                // next store to open the file checks it anew.
                if (record->property(name + "#waiting").toInt() <= 0) {
                    qCDebug(VANTREL_DEMO_LOG) << "no store waits for the check of" << path << "any more";
                    record->setProperty(name.constData(), QVariant());
                    return;
                }
                runCheck(path, name, true);
            });
            return;
        }
        record->setProperty(name.constData(),
            result->fault.isEmpty() ? QByteArrayLiteral("ok") : QByteArrayLiteral("bad:") + result->fault.toUtf8());
    };
    // The thread is kept in the record too, so that a store of another
    // plug-in module can wait for it (finishCheck()).
    const QByteArray threadName = name + "#thread";
    record->setProperty(threadName.constData(), QVariant::fromValue<QObject *>(thread));
    QObject::connect(thread, &QThread::finished, record, [finish, thread, record, threadName] {
        record->setProperty(threadName.constData(), QVariant());
        finish();
        thread->deleteLater();
    });
    if (startNow) {
        thread->start(QThread::LowPriority);
        return;
    }
    QMetaObject::invokeMethod(
        thread,
        [thread] {
            if (!thread->isRunning() && !thread->isFinished())
                thread->start(QThread::LowPriority);
        },
        Qt::QueuedConnection);
}
}

void ItemStore::startCheck(const QString &key)
{
    qCDebug(VANTREL_DEMO_LOG) << "checking" << m_path << "on a thread of its own";
    m_checkStarter = true;
    // It starts when the event loop runs next: the program reads what it
    // shows first (a window's first frame, for one), and then the check
    // reads the whole file beside it. A change that waits for it starts it
    // at once (finishCheck()).
    runCheck(m_path, key.toUtf8(), false);
}

void ItemStore::tellUnchecked()
{
    setProblem(tr("%1 could not be checked for damage, as it could not be read whole: most likely another program "
                  "has it open. It is shown read-only and checked again in a moment; changes are saved once it is "
                  "known to be sound.")
                   .arg(nativePath(m_path)));
}

bool ItemStore::finishCheck()
{
    if (m_checkKey.isEmpty())
        return true;
    QObject *record = checkRecord();
    const QByteArray threadName = m_checkKey.toUtf8() + "#thread";
    auto *thread = qobject_cast<QThread *>(record->property(threadName.constData()).value<QObject *>());
    if (!thread)
        return false;
    qCDebug(VANTREL_DEMO_LOG) << "waiting for the check of" << m_path;
    if (!thread->isRunning() && !thread->isFinished())
        thread->start(QThread::LowPriority);
    thread->wait();
    // The end of the check is told to the record by a queued call: taken
    // now, it tells every waiting store, this one among them.
    QCoreApplication::sendPostedEvents(record, QEvent::MetaCall);
    if (m_reopenPending)
        reopen();
    return m_checkKey.isEmpty();
}

bool ItemStore::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && !m_checkKey.isEmpty()
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == m_checkKey.toUtf8()) {
        // A check that could not tell is no answer: the store waits for the next.
        const QByteArray state = watched->property(m_checkKey.toUtf8().constData()).toByteArray();
        if (state == "checking")
            return QObject::eventFilter(watched, event);
        if (state == "unknown") {
            tellUnchecked();
            return QObject::eventFilter(watched, event);
        }
        watched->removeEventFilter(this);
        countCheckWaiter(m_checkKey.toUtf8(), -1);
        m_checkKey.clear();
        m_checkStarter = false;
        m_smallCheck = false;
        // Every waiting store lets go of the file first, so that a damaged
        // one can be moved aside; then each opens it again.
        closeConnection();
        m_reopenPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_reopenPending)
                    reopen();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool ItemStore::keepAsideUnlessInUse(const QString &reason)
{
    // An exclusive lock shows that no other connection has the database
    // open (each holds a shared lock while it does), and keeps any from
    // opening it while it is moved.
    const QString name = m_connection + QStringLiteral("-guard");
    bool inUse = true;
    bool moved = false;
    bool moveOnceClosed = false;
    {
        QSqlDatabase guard = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        guard.setDatabaseName(m_path);
        guard.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (guard.open()) {
            // Closing the guard must not copy its log into the file kept aside.
            const QVariant handle = guard.driver()->handle();
            if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
                sqlite3_db_config(
                    *static_cast<sqlite3 *const *>(handle.constData()), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            run(guard, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            QSqlError error = run(guard, QStringLiteral("BEGIN EXCLUSIVE")).lastError();
            if (!error.isValid())
                error = run(guard, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).lastError();
            const int code = sqliteCode(error);
            inUse = code == Busy || code == Locked;
#ifdef Q_OS_WIN
            // Windows renames no file that is open, the guard's own
            // included: it is moved once the guard has closed it. A program
            // that opens it in between keeps it from being moved, and it
            // stays as it is.
            moveOnceClosed = !inUse;
#else
            if (!inUse)
                moved = keepAside(reason);
#endif
            guard.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (moveOnceClosed)
        moved = keepAside(reason);
    if (inUse) {
        m_problem.clear();
        setProblem(tr("%1 could not be used (%2), but another program has it open, so it was left as it is. %3 is "
                      "shown read-only; close the other programs that show it and open %3 again.")
                       .arg(nativePath(m_path), reason, m_kind));
    }
    return moved;
}
