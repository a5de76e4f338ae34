// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commandlinesync.h"
#include "syncaccount.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVirtualObject>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <utility>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
struct Calendar
{
    Kind kind;
    const char *storeKind;
    const char *title;
};

// Synced in this order, and told in it.
const Calendar calendars[] = {
    { Kind::Events, "agenda", QT_TRANSLATE_NOOP("VantrelDemo::Sync::CalendarsSync", "Agenda") },
    { Kind::Todos, "tasks", QT_TRANSLATE_NOOP("VantrelDemo::Sync::CalendarsSync", "Tasks") },
};

QString titleOf(const Calendar &calendar)
{
    return QCoreApplication::translate("VantrelDemo::Sync::CalendarsSync", calendar.title);
}

// Where a running instance tells the starts that handed a sync over how it
// goes. One method, wait(x since): answers (i state, as lines, ab synced)
// once a sync begun at or after \a since (milliseconds of the system's
// monotonic clock, the same in every process) has ended, or after
// holdTime with state atWork, so that every answer also tells that the
// instance is alive.
const QString busPath = QStringLiteral("/Sync");
const QString busInterface = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "demo.Sync");
const QString waitMethod = QStringLiteral("wait");
enum State { atWork = 0, ended = 1, notSyncing = 2 };
// How long an answer is held for a sync at work: the start's notice comes
// after about as long.
constexpr int holdTime = 1000;
// A start gives up on an instance that holds no answer longer than this
// (stopped, or hung in a long task), and on a sync at work this long in all.
// The sync bounds itself on the way (a server silent for 30 s fails the
// request), and the first sync of a thousand entries takes under two
// seconds: ten minutes are far beyond any calendar the demo meets, and short
// enough for a timer that runs the sync every quarter of an hour.
constexpr int silenceBound = 10000;
constexpr qint64 totalBound = 10 * 60 * 1000;
// At most this many answers are held at once; more get an error.
constexpr int maxHeld = 16;

qint64 monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void writeLines(const QStringList &lines, const QList<bool> &synced)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        std::fprintf(synced.value(i) ? stdout : stderr, "%s\n", qPrintable(lines.at(i)));
    std::fflush(stdout);
    std::fflush(stderr);
}

bool allSynced(const QList<bool> &synced)
{
    return !synced.isEmpty() && !synced.contains(false);
}

void tellUser(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}
}

CalendarsSync::CalendarsSync(QObject *parent)
    : QObject(parent)
{ }

CalendarsSync::~CalendarsSync() = default;

bool CalendarsSync::isRunning() const
{
    return m_running;
}

QStringList CalendarsSync::lines() const
{
    return m_lines;
}

QList<bool> CalendarsSync::synced() const
{
    return m_synced;
}

void CalendarsSync::start()
{
    if (m_running)
        return;
    m_running = true;
    m_next = 0;
    m_lines.clear();
    m_synced.clear();
    m_account = savedAccount();
    if (!m_account.url.isValid() || m_account.url.isEmpty() || m_account.user.isEmpty()) {
        // Told after start() returns, as every other outcome.
        QTimer::singleShot(0, this, [this] {
            notSynced(tr("No sync account is set up. Set one up with Sync Account... in the Agenda menu of the "
                         "agenda, or in the Sync menu of the Vantrel shell."));
        });
        return;
    }
    Q_EMIT progress(tr("Reading the password..."));
    readPassword(m_account, this, [this](const QString &password, const QString &error) {
        if (!error.isEmpty()) {
            notSynced(error);
            return;
        }
        m_account.password = password;
        syncNext();
    });
}

void CalendarsSync::notSynced(const QString &reason)
{
    for (const Calendar &calendar : calendars) {
        m_lines.append(tr("%1 was not synced: %2").arg(titleOf(calendar), reason));
        m_synced.append(false);
    }
    finish();
}

void CalendarsSync::syncNext()
{
    if (m_next >= int(std::size(calendars))) {
        finish();
        return;
    }
    const Calendar &calendar = calendars[m_next];
    const QString title = titleOf(calendar);
    m_store = ItemStore::forKind(QString::fromLatin1(calendar.storeKind));
    auto *sync = new CalDavSync(m_store.data(), calendar.kind, m_account, this);
    connect(sync, &CalDavSync::progress, this, [this, title](const QString &message, int done, int total) {
        Q_EMIT progress(total > 0 ? tr("%1: %2 (%3 of %4)").arg(title, message).arg(done).arg(total)
                                  : tr("%1: %2").arg(title, message));
    });
    connect(sync, &CalDavSync::finished, this, [this, sync, title](bool ok) {
        m_lines.append(tr("%1: %2").arg(title, sync->summary()));
        m_synced.append(ok);
        sync->deleteLater();
        ++m_next;
        syncNext();
    });
    sync->start();
}

void CalendarsSync::finish()
{
    m_account.password.clear();
    m_store.reset();
    m_running = false;
    Q_EMIT finished(allSynced(m_synced));
}

int Sync::syncHere()
{
    CalendarsSync sync;
    QEventLoop loop;
    QObject::connect(&sync, &CalendarsSync::finished, &loop, &QEventLoop::quit);
    sync.start();
    if (sync.isRunning())
        loop.exec();
    writeLines(sync.lines(), sync.synced());
    return allSynced(sync.synced()) ? EXIT_SUCCESS : EXIT_FAILURE;
}

/*! Answers the wait() calls of the starts that handed a sync over; see busPath. */
class SyncRequests::Waits : public QDBusVirtualObject
{
public:
    using QDBusVirtualObject::QDBusVirtualObject;

    // The sync at work (0: none), and the last one that ended.
    qint64 running = 0;
    qint64 lastStarted = -1;
    QStringList lastLines;
    QList<bool> lastSynced;

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QVariantList arguments = message.arguments();
        if (message.member() != waitMethod || arguments.size() != 1
            || arguments.first().metaType() != QMetaType::fromType<qlonglong>()
            || (!message.interface().isEmpty() && message.interface() != busInterface))
            return false;
        const qint64 since = arguments.first().toLongLong();
        QDBusConnection bus = connection;
        if (lastStarted >= since) {
            bus.send(answer(message, State::ended));
        } else if (running == 0) {
            bus.send(answer(message, notSyncing));
        } else if (m_held.size() >= maxHeld) {
            bus.send(message.createErrorReply(QDBusError::LimitsExceeded,
                QCoreApplication::translate("VantrelDemo::Sync::SyncRequests", "Too many starts wait for the sync.")));
        } else {
            const quint64 serial = ++m_serial;
            m_held.append(Held { message, since, serial });
            QTimer::singleShot(holdTime, this, [this, serial] { release(serial); });
        }
        return true;
    }

    /*! A sync ended: answers those waiting for it. */
    void finish(qint64 started, const QStringList &lines, const QList<bool> &synced)
    {
        running = 0;
        lastStarted = started;
        lastLines = lines;
        lastSynced = synced;
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (it->since <= started) {
                QDBusConnection::sessionBus().send(answer(it->call, State::ended));
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Held
    {
        QDBusMessage call;
        qint64 since;
        quint64 serial;
    };

    QDBusMessage answer(const QDBusMessage &call, State state) const
    {
        const bool told = state == State::ended;
        return call.createReply(
            { int(state), told ? lastLines : QStringList(), QVariant::fromValue(told ? lastSynced : QList<bool>()) });
    }

    void release(quint64 serial)
    {
        for (auto it = m_held.begin(); it != m_held.end(); ++it) {
            if (it->serial == serial) {
                QDBusConnection::sessionBus().send(answer(it->call, running != 0 ? atWork : notSyncing));
                m_held.erase(it);
                return;
            }
        }
    }

    QList<Held> m_held;
    quint64 m_serial = 0;
};

SyncRequests::SyncRequests(QObject *parent)
    : QObject(parent)
    , m_waits(std::make_unique<Waits>())
    , m_sync(new CalendarsSync(this))
{
    // One per process: the agenda program, or the shell's agenda plug-in.
    QDBusConnection::sessionBus().registerVirtualObject(busPath, m_waits.get());
    connect(m_sync, &CalendarsSync::finished, this, [this] {
        m_waits->finish(m_started, m_sync->lines(), m_sync->synced());
        if (std::exchange(m_again, false))
            begin();
    });
}

SyncRequests::~SyncRequests()
{
    QDBusConnection::sessionBus().unregisterObject(busPath);
}

int SyncRequests::request()
{
    if (m_sync->isRunning())
        m_again = true;
    else
        begin();
    return 0;
}

int SyncRequests::waitHere()
{
    QEventLoop loop;
    connect(
        m_sync, &CalendarsSync::finished, &loop,
        [this, &loop] {
            if (!m_sync->isRunning())
                loop.quit();
        },
        Qt::QueuedConnection);
    if (m_sync->isRunning())
        loop.exec();
    writeLines(m_sync->lines(), m_sync->synced());
    return allSynced(m_sync->synced()) ? EXIT_SUCCESS : EXIT_FAILURE;
}

void SyncRequests::begin()
{
    m_started = monotonicNow();
    m_waits->running = m_started;
    m_sync->start();
}

HandedOverSync::HandedOverSync(const QString &service, const QString &title, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_title(title)
    , m_since(monotonicNow())
{ }

HandedOverSync::~HandedOverSync() = default;

int HandedOverSync::wait()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The instance that took the request: the owner of the name now.
    QDBusConnectionInterface *daemon = bus.interface();
    const QString owner = daemon ? daemon->serviceOwner(m_service).value() : QString();
    const QDBusReply<uint> pid = daemon ? daemon->servicePid(m_service) : QDBusReply<uint>();
    const QString who = pid.isValid() ? tr("%1 (process %2)").arg(m_title).arg(pid.value()) : m_title;

    QElapsedTimer waited;
    waited.start();
    bool noticed = false;
    for (;;) {
        QDBusMessage call = QDBusMessage::createMethodCall(owner, busPath, busInterface, waitMethod);
        call << qlonglong(m_since);
        QElapsedTimer asked;
        asked.start();
        const QDBusMessage reply = bus.call(call, QDBus::Block, silenceBound);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            if (owner.isEmpty() || !daemon || !daemon->isServiceRegistered(owner).value())
                tellUser(tr("%1 ended before the sync finished; it may not have been carried out.").arg(m_title));
            else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
                tellUser(tr("%1 has told nothing of the sync for %2 seconds: it may be stuck. The sync is not known "
                            "to have been done; if %3 is stuck, close or end it and sync again.")
                             .arg(who)
                             .arg(silenceBound / 1000)
                             .arg(m_title));
            else
                tellUser(tr("%1 could not tell how the sync went: %2").arg(who, reply.errorMessage()));
            return EXIT_FAILURE;
        }
        const QVariantList values = reply.arguments();
        const QList<bool> synced = values.size() == 3 ? qdbus_cast<QList<bool>>(values.at(2)) : QList<bool>();
        const QStringList lines = values.size() == 3 ? values.at(1).toStringList() : QStringList();
        const int state
            = values.size() == 3 && values.at(0).metaType() == QMetaType::fromType<int>() ? values.at(0).toInt() : -1;
        if (state == ended && !lines.isEmpty() && lines.size() == synced.size()) {
            writeLines(lines, synced);
            return allSynced(synced) ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        if (state != atWork && state != notSyncing) {
            tellUser(tr("%1 could not tell how the sync went: %2").arg(who, tr("its answer cannot be read.")));
            return EXIT_FAILURE;
        }
        if (state != atWork) {
            tellUser(tr("%1 did not begin the sync.").arg(who));
            return EXIT_FAILURE;
        }
        if (waited.hasExpired(totalBound)) {
            tellUser(tr("%1 is still syncing after %2 minutes; this stops waiting. The sync goes on there: sync "
                        "again later to learn how it went.")
                         .arg(who)
                         .arg(totalBound / 60000));
            return EXIT_FAILURE;
        }
        if (!std::exchange(noticed, true))
            tellUser(tr("%1 is syncing the agenda and the tasks; waiting for it to finish.").arg(who));
        // The instance holds its answer for about holdTime; one that does
        // not is not asked more often.
        if (const qint64 left = holdTime - asked.elapsed(); left > 0)
            QThread::msleep(static_cast<unsigned long>(left));
    }
}
