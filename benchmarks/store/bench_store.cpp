// SPDX-License-Identifier: LGPL-2.1-or-later
// The components' store with a large notes database (100 000 notes):
//   open/100000   the store opened as the notes part opens it, the first in
//                 its process (the file's checks, the start of the quick
//                 check on its thread, the connection, the first page of the
//                 list and the count), then closed;
//     floor       a plain QSqlDatabase connection that reads the same page
//                 and count, then closes;
//   add/one       one note added through the store (one transaction, the
//                 write lock taken first, the log synced);
//     floor       the same INSERT through a plain connection with the same
//                 journal and sync settings, in a transaction of its own.
// The data folder is a temporary one (XDG_DATA_HOME).
#include "benchrounds.h"
#include "itemstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

using VantrelDemo::ItemStore;

namespace
{
const int noteCount = 100000;

QJsonObject note(int n)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), ItemStore::newId());
    item.insert(QStringLiteral("text"),
        QStringLiteral("Note %1\nA few lines of text, as a note usually has them.\nAnd one more.").arg(n));
    return item;
}

QString title(const QJsonObject &item)
{
    return item.value(QStringLiteral("text")).toString().section(QLatin1Char('\n'), 0, 0);
}

// A plain connection to the notes database, set up as the store sets its own.
struct Plain
{
    explicit Plain(const QString &name)
        : name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ItemStore::dataDirectory() + QStringLiteral("/notes.sqlite"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    ~Plain()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    const QString name;
};

// Waits for the store's checks that run, then drops the process's record of
// them, as a new process starts without one.
void forgetChecks()
{
    const QString name = QStringLiteral("vantrel-demo-database-checks");
    QObject *record = qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!record)
        return;
    const auto running = [record] {
        const QList<QByteArray> names = record->dynamicPropertyNames();
        for (const QByteArray &property : names) {
            if (record->property(property.constData()).toByteArray() == "checking")
                return true;
        }
        return false;
    };
    while (running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    delete record;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    {
        ItemStore store(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &title);
        QList<QJsonObject> notes;
        for (int n = 0; n < noteCount; ++n)
            notes.append(note(n));
        if (!store.addItems(notes)) {
            std::fprintf(stderr, "bench_store: %s\n", qPrintable(store.problem()));
            return 1;
        }
    }

    // Each open is the first of its process: the check its start begins is
    // let finish and then forgotten between the runs, off the clock.
    BenchRounds::add(
        "open/100000",
        [](benchmark::State &state) {
            for (auto _ : state) {
                {
                    ItemStore store(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &title);
                    benchmark::DoNotOptimize(store.rows(0, 200).size());
                    benchmark::DoNotOptimize(store.count());
                }
                state.PauseTiming();
                forgetChecks();
                state.ResumeTiming();
            }
        },
        5);
    BenchRounds::add("open/100000/floor", [](benchmark::State &state) {
        for (auto _ : state) {
            Plain plain(QStringLiteral("open"));
            QSqlQuery page(plain.db());
            page.exec(QStringLiteral("SELECT key, id, title, modified FROM items ORDER BY key DESC LIMIT 200"));
            int rows = 0;
            while (page.next())
                ++rows;
            QSqlQuery count(plain.db());
            count.exec(QStringLiteral("SELECT COUNT(*) FROM items"));
            count.next();
            benchmark::DoNotOptimize(rows + count.value(0).toInt());
        }
    });

    // Both kept open across the runs, as in a running program.
    static ItemStore *store = new ItemStore(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &title);
    static Plain *plain = new Plain(QStringLiteral("add"));
    int n = noteCount;
    BenchRounds::add("add/one", [&n](benchmark::State &state) {
        for (auto _ : state) {
            if (!store->addItem(note(++n)))
                BenchRounds::fail(state, "add/one", store->problem().toStdString());
        }
    });
    BenchRounds::add("add/one/floor", [&n](benchmark::State &state) {
        for (auto _ : state) {
            const QJsonObject item = note(++n);
            QSqlQuery begin(plain->db());
            QSqlQuery insert(plain->db());
            QSqlQuery commit(plain->db());
            insert.prepare(QStringLiteral("INSERT INTO items (id, title, modified, content) VALUES (?, ?, ?, ?)"));
            insert.addBindValue(item.value(QStringLiteral("id")).toString());
            insert.addBindValue(title(item));
            insert.addBindValue(QStringLiteral(""));
            insert.addBindValue(QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")) || !insert.exec()
                || !commit.exec(QStringLiteral("COMMIT")))
                BenchRounds::fail(state, "add/one/floor",
                    (begin.lastError().text() + insert.lastError().text() + commit.lastError().text()).toStdString());
        }
    });
    const int result = BenchRounds::run(argc, argv);
    delete store;
    delete plain;
    return result;
}
