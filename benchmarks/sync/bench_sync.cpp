// SPDX-License-Identifier: LGPL-2.1-or-later
// One sync of the agenda store with a CalDAV server, timed from the start of
// the sync to its end (the program's start and the store's opening left out):
//   bench_sync first URL USER PASSWORD        a fresh store, so the whole
//                                             collection is received
//   bench_sync incremental URL USER PASSWORD  the store of the last run,
//                                             so only what changed since
// Writes "sync <start ns> <end ns> <received> <requests>" (CLOCK_MONOTONIC)
// and ends with status 0, or writes the error and ends with status 1.
#include "caldavsync.h"
#include "itemstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include <time.h>

using namespace VantrelDemo;

namespace
{
qint64 now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        QTextStream(stderr) << "usage: bench_sync first|incremental URL USER PASSWORD\n";
        return 2;
    }
    if (args.at(1) == QLatin1String("first")) {
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(ItemStore::dataDirectory() + QStringLiteral("/agenda.sqlite") + QLatin1String(suffix));
    }
    ItemStore store(QStringLiteral("agenda"));
    // The store's opening is left out, the check of its file on a thread of
    // its own included: a sync waits for it to end.
    while (store.isBeingChecked()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    Sync::CalDavSync sync(&store, Sync::Kind::Events, Sync::Account { QUrl(args.at(2)), args.at(3), args.at(4) });
    qint64 start = 0, end = 0;
    QObject::connect(&sync, &Sync::CalDavSync::finished, &app, [&] {
        end = now();
        app.quit();
    });
    start = now();
    sync.start();
    if (sync.isRunning())
        app.exec();
    if (!sync.errorString().isEmpty()) {
        QTextStream(stderr) << sync.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << "sync " << start << ' ' << end << ' ' << sync.statistics().received << ' '
                        << sync.statistics().requests << '\n';
    return 0;
}
