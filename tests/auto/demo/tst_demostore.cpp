// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the demo components' databases with real files and real processes: two writers adding at once, a writer
// killed in the middle of a burst of saves, bad database files kept aside (never one another program has open), a
// database of a newer format and one of the first, the import of the JSON files the former demo wrote, saves that
// fail on a full or a read-only file system and are tried again at a calm pace, one note edited in two programs,
// notes saved on their own once the store is free again or the program is asked to end, and the quick check run
// once per database and process.
#include "fulldisk.h"
#include "itemmodel.h"
#include "itemstore.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using VantrelDemo::ItemModel;
using VantrelDemo::ItemStore;

namespace
{
const QString writerPath = QStringLiteral(VANTREL_TEST_BIN_DIR "/demo_store_writer");

QStringList titlesOf(const QList<QJsonObject> &items, const QString &field = QStringLiteral("title"))
{
    QStringList titles;
    for (const QJsonObject &item : items)
        titles.append(item.value(field).toString());
    return titles;
}

QJsonObject titled(const QString &title)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), ItemStore::newId());
    item.insert(QStringLiteral("title"), title);
    return item;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString databasePath(const QString &kind)
{
    return ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite");
}

// Runs SQL on a database outside the store, as another program would.
bool rawExec(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &statement : statements)
            ok = ok && QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

// The notes part in a process of its own, driven line by line (demo_store_writer editor).
class Editor
{
public:
    Editor() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~Editor()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts it and returns its first line (what the editor shows).
    QJsonObject start()
    {
        m_process.start(writerPath, { QStringLiteral("editor") });
        return reply();
    }

    QJsonObject send(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        return reply();
    }

    QJsonObject type(int at, int remove, const QString &insert)
    {
        return send({ { QStringLiteral("do"), QStringLiteral("type") }, { QStringLiteral("at"), at },
            { QStringLiteral("remove"), remove }, { QStringLiteral("insert"), insert } });
    }

    QJsonObject command(const QString &what) { return send({ { QStringLiteral("do"), what } }); }

    QProcess &process() { return m_process; }

private:
    QJsonObject reply()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 30000 && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(100);
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    QProcess m_process;
};

QJsonObject note(const QString &text)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), ItemStore::newId());
    item.insert(QStringLiteral("text"), text);
    return item;
}

QStringList noteTexts()
{
    QStringList texts = titlesOf(ItemStore(QStringLiteral("notes")).items(), QStringLiteral("text"));
    texts.sort();
    return texts;
}

// Counts the store's "checking <file>" traces of one database, and its
// "checked <file>" traces written on the GUI thread.
QAtomicInt checksSeen;
QAtomicInt checkedOnGuiThread;
// The check's "could not tell, checking again soon" traces of that database.
QAtomicInt uncheckedSeen;
QByteArray checkedFile;
QtMessageHandler previousHandler = nullptr;

void countChecks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && message.startsWith(QLatin1String("checking"))
        && message.contains(QString::fromUtf8(checkedFile)))
        checksSeen.ref();
    if (type == QtDebugMsg && message.startsWith(QLatin1String("checked "))
        && message.contains(QString::fromUtf8(checkedFile))
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        checkedOnGuiThread.ref();
    if (type == QtDebugMsg && message.startsWith(QLatin1String("another program kept"))
        && message.contains(QString::fromUtf8(checkedFile)))
        uncheckedSeen.ref();
    if (type != QtDebugMsg)
        previousHandler(type, context, message);
}

// Whether this process runs as root, for whom no folder is read-only.
bool runsAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Whether this process may mount a file system in a mount namespace of its own.
bool canMount()
{
#ifdef Q_OS_WIN
    return false;
#endif
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
        { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\""), QDir::tempPath() });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}
}

class tst_DemoStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The data folder comes from the environment the test runs in (one
        // per build); run by hand, a temporary one, which the writer
        // programs inherit. Never the user's own.
#ifdef Q_OS_WIN
        // Windows has the data folder in the user's profile, whatever the
        // environment says: the tests run only in a scratch profile, the
        // Wine prefix of the build.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("On Windows these tests would work in the user's own data folder: they run under Wine only");
#else
        if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
            QVERIFY(m_home.isValid());
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        }
#endif
    }

    void init()
    {
        QDir(ItemStore::dataDirectory()).removeRecursively();
        QVERIFY(QDir().mkpath(ItemStore::dataDirectory()));
    }

    // Two stores on one database, as the shell's part and its summary: each
    // sees the other's changes without being asked, in list order.
    void storesShareTheirChanges()
    {
        ItemStore part(QStringLiteral("notes"), ItemStore::Order::NewestFirst);
        ItemStore summary(QStringLiteral("notes"), ItemStore::Order::NewestFirst);
        QVERIFY2(part.problem().isEmpty(), qPrintable(part.problem()));
        QVERIFY(part.isWritable());
        QSignalSpy changed(&summary, &ItemStore::itemsChanged);
        QVERIFY(part.addItem(titled(QStringLiteral("first"))));
        QVERIFY(part.addItems({ titled(QStringLiteral("second")), titled(QStringLiteral("third")) }));
        QTRY_VERIFY(!changed.isEmpty());
        // Newest first; items added together keep the order they were given in.
        QCOMPARE(titlesOf(summary.items()),
            QStringList({ QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("first") }));
        QCOMPARE(summary.count(), 3);

        const QJsonObject first = summary.items().constLast();
        QJsonObject edited = first;
        edited.insert(QStringLiteral("title"), QStringLiteral("first, edited"));
        QVERIFY(summary.putItem(edited));
        QCOMPARE(part.item(first.value(QStringLiteral("id")).toString()).value(QStringLiteral("title")).toString(),
            QStringLiteral("first, edited"));
        QCOMPARE(part.position(first.value(QStringLiteral("id")).toString()), 2);
        QVERIFY(part.removeItem(first.value(QStringLiteral("id")).toString()));
        QCOMPARE(summary.count(), 2);
        QCOMPARE(summary.rows(0, 1).size(), 1);
        QCOMPARE(summary.rows(summary.rows(0, 1).constFirst().key, 10).constFirst().title, QStringLiteral("third"));
    }

    void modelTakesInWhatChanged_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("change");
        // How the list model hears of it: rows inserted, removed, changed,
        // or read again (a reset).
        QTest::addColumn<QString>("heard");
        QTest::newRow("added, oldest first") << false << 3 << QStringLiteral("add") << QStringLiteral("inserted at 3");
        QTest::newRow("added, newest first") << true << 3 << QStringLiteral("add") << QStringLiteral("inserted at 0");
        // The rows after the first page are read as the view scrolls: the
        // new one comes with them, not twice.
        QTest::newRow("added after rows not read yet")
            << false << ItemModel::pageSize + 5 << QStringLiteral("add") << QStringLiteral("nothing");
        QTest::newRow("changed") << false << 3 << QStringLiteral("change") << QStringLiteral("changed at 1");
        QTest::newRow("removed") << true << 3 << QStringLiteral("remove") << QStringLiteral("removed at 1");
        QTest::newRow("added by another connection")
            << false << 3 << QStringLiteral("add elsewhere") << QStringLiteral("reset");
    }

    // A change made through the process's store reaches its list as the
    // rows it touched, without reading the list again; a change made
    // elsewhere, which the store cannot tell, is read again.
    void modelTakesInWhatChanged()
    {
        QFETCH(bool, newestFirst);
        QFETCH(int, stored);
        QFETCH(QString, change);
        QFETCH(QString, heard);
        const auto order = newestFirst ? ItemStore::Order::NewestFirst : ItemStore::Order::OldestFirst;
        ItemStore store(QStringLiteral("notes"), order);
        QList<QJsonObject> items;
        for (int n = 0; n < stored; ++n)
            items.append(titled(QStringLiteral("item %1").arg(n)));
        QVERIFY(store.addItems(items));
        ItemModel model(&store);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QString middle = model.idAt(1);
        if (change == QLatin1String("add")) {
            QVERIFY(store.addItem(titled(QStringLiteral("new"))));
        } else if (change == QLatin1String("change")) {
            QJsonObject edited = store.item(middle);
            edited.insert(QStringLiteral("title"), QStringLiteral("new"));
            QVERIFY(store.putItem(edited));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(store.removeItem(middle));
        } else {
            ItemStore other(QStringLiteral("notes"), order);
            QVERIFY(other.addItem(titled(QStringLiteral("new"))));
            QTRY_COMPARE(reset.size(), 1);
        }
        QStringList got;
        if (!reset.isEmpty())
            got.append(QStringLiteral("reset"));
        if (!inserted.isEmpty())
            got.append(QStringLiteral("inserted at %1").arg(inserted.constFirst().at(1).toInt()));
        if (!removed.isEmpty())
            got.append(QStringLiteral("removed at %1").arg(removed.constFirst().at(1).toInt()));
        if (!changed.isEmpty())
            got.append(QStringLiteral("changed at %1").arg(changed.constFirst().at(0).toModelIndex().row()));
        QCOMPARE(got.join(QStringLiteral(", ")), heard == QLatin1String("nothing") ? QString() : heard);
        QCOMPARE(inserted.size() + removed.size() + changed.size() + reset.size(),
            heard == QLatin1String("nothing") ? 0 : 1);

        // Whatever it heard, the list, read to its end, is the store's.
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row).data().toString());
        QStringList inStore;
        for (const ItemStore::Row &row : store.rows(0, stored + 10))
            inStore.append(row.title);
        QCOMPARE(shown, inStore);
        QVERIFY(shown.contains(QStringLiteral("new")) != (change == QLatin1String("remove")));
    }

    void largeChangeIsReadWhole_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("byIds");
        QTest::newRow("one item: told by id") << 1 << true;
        QTest::newRow("as many as a change tells: by id") << int(ItemStore::maxToldChanges) << true;
        QTest::newRow("one more: the views read everything") << int(ItemStore::maxToldChanges) + 1 << false;
    }

    // A change tells the ids it touched, up to the bound; a larger one (an
    // import) tells the views to read everything rather than item by item.
    void largeChangeIsReadWhole()
    {
        QFETCH(int, added);
        QFETCH(bool, byIds);
        ItemStore store(QStringLiteral("notes"), ItemStore::Order::OldestFirst);
        QVERIFY(store.addItem(titled(QStringLiteral("before"))));
        ItemModel model(&store);
        QSignalSpy told(&store, &ItemStore::itemsChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<QJsonObject> items;
        QStringList ids;
        for (int n = 0; n < added; ++n) {
            items.append(titled(QStringLiteral("item %1").arg(n)));
            ids.append(items.constLast().value(QStringLiteral("id")).toString());
        }
        QVERIFY(store.addItems(items));
        QCOMPARE(told.size(), 1);
        const auto changes = told.constFirst().constFirst().value<ItemStore::Changes>();
        QCOMPARE(changes.whole, !byIds);
        QCOMPARE(changes.added, byIds ? ids : QStringList());
        QCOMPARE(reset.size(), byIds ? 0 : 1);
        QCOMPARE(inserted.isEmpty(), !byIds);
        QCOMPARE(model.rowCount(), byIds ? added + 1 : qMin(added + 1, int(ItemModel::pageSize)));
    }

    // The process's store of a kind is one, whoever opens it first: a sync
    // that opens it before any view gives it no order, the first view that
    // describes the kind does. It lives while someone holds it.
    void oneStorePerKind()
    {
        QSharedPointer<ItemStore> forSync = ItemStore::forKind(QStringLiteral("notes"));
        const QWeakPointer<ItemStore> weak = forSync;
        QVERIFY(forSync->addItem(titled(QStringLiteral("older"))));
        QVERIFY(forSync->addItem(titled(QStringLiteral("newer"))));
        QSharedPointer<ItemStore> forView = ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::NewestFirst);
        QCOMPARE(forView.data(), forSync.data());
        QCOMPARE(forView->order(), ItemStore::Order::NewestFirst);
        QCOMPARE(forView->rows(0, 10).constFirst().title, QStringLiteral("newer"));
        // A later view of another order changes nothing of it.
        QCOMPARE(ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::OldestFirst)->order(),
            ItemStore::Order::NewestFirst);

        forSync.reset();
        QVERIFY(!weak.isNull());
        forView.reset();
        QVERIFY(weak.isNull());
        // Opened again, afresh: given the order it is asked for.
        QCOMPARE(ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::OldestFirst)->order(),
            ItemStore::Order::OldestFirst);
    }

    // A backup is a database of its own with the items of the moment.
    void backUpIsAWholeCopy()
    {
        ItemStore store(QStringLiteral("tasks"));
        QVERIFY(store.addItems({ titled(QStringLiteral("one")), titled(QStringLiteral("two")) }));
        QString error;
        const QString copy = store.backUp(&error);
        QVERIFY2(!copy.isEmpty(), qPrintable(error));
        QVERIFY(store.addItem(titled(QStringLiteral("after"))));
        QVERIFY(QFile::rename(copy, databasePath(QStringLiteral("tasks-restored"))));
        ItemStore restored(QStringLiteral("tasks-restored"));
        QVERIFY2(restored.problem().isEmpty(), qPrintable(restored.problem()));
        QCOMPARE(titlesOf(restored.items()), QStringList({ QStringLiteral("one"), QStringLiteral("two") }));
    }

    // A change that fails inside its transaction (an id that is taken) is
    // undone whole: the next change saves, in this store and in a second one
    // on the same database, which would otherwise wait for the lock in vain.
    void failedChangeIsRolledBack()
    {
        ItemStore store(QStringLiteral("tasks"));
        const QJsonObject first = titled(QStringLiteral("first"));
        QVERIFY(store.addItem(first));
        QVERIFY(!store.addItems({ titled(QStringLiteral("lost with its batch")), first }));
        QVERIFY2(store.problem().contains(QStringLiteral("could not be saved")), qPrintable(store.problem()));
        QCOMPARE(store.count(), 1);

        QVERIFY2(store.addItem(titled(QStringLiteral("after"))), qPrintable(store.problem()));
        QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
        ItemStore other(QStringLiteral("tasks"));
        QVERIFY2(other.addItem(titled(QStringLiteral("from the other"))), qPrintable(other.problem()));
        QCOMPARE(titlesOf(ItemStore(QStringLiteral("tasks")).items()),
            QStringList({ QStringLiteral("first"), QStringLiteral("after"), QStringLiteral("from the other") }));
    }

    void twoWritersLoseNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notes") << QStringLiteral("notes");
        QTest::newRow("agenda") << QStringLiteral("agenda");
        QTest::newRow("tasks") << QStringLiteral("tasks");
    }

    // Two programs adding to one component at once: every confirmed addition
    // is stored, and a third program watching sees them.
    void twoWritersLoseNothing()
    {
        QFETCH(QString, kind);
        const int each = 200;
        ItemStore watcher(kind);
        QSignalSpy changed(&watcher, &ItemStore::itemsChanged);
        QProcess a, b;
        a.start(writerPath, { QStringLiteral("add"), kind, QString::number(each), QStringLiteral("a") });
        b.start(writerPath, { QStringLiteral("add"), kind, QString::number(each), QStringLiteral("b") });
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardOutput().right(300).constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardOutput().right(300).constData());

        const QStringList titles = titlesOf(ItemStore(kind).items());
        QCOMPARE(titles.size(), 2 * each);
        for (int n = 1; n <= each; ++n) {
            QVERIFY(titles.contains(QStringLiteral("a %1").arg(n)));
            QVERIFY(titles.contains(QStringLiteral("b %1").arg(n)));
        }
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(watcher.count(), 2 * each);
    }

    // A writer killed at a random moment of a burst of saves: the database
    // opens cleanly and holds every addition the writer had confirmed.
    void killedWriterLosesNoConfirmedAddition()
    {
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            writer.start(writerPath,
                { QStringLiteral("add"), QStringLiteral("tasks"), QStringLiteral("100000"),
                    QStringLiteral("r%1").arg(round) });
            QVERIFY(writer.waitForStarted());
            QByteArray output;
            const int wanted = 20 + 37 * round;
            QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput()).count('\n') >= wanted, 30000);
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            output += writer.readAllStandardOutput();
            // A line cut short by the kill claims less than was confirmed, never more.
            int confirmed = 0;
            const QList<QByteArray> lines = output.split('\n');
            for (const QByteArray &line : lines) {
                if (line.startsWith("saved "))
                    confirmed = qMax(confirmed, line.mid(6).toInt());
            }
            QVERIFY(confirmed >= wanted);

            ItemStore store(QStringLiteral("tasks"));
            QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
            const QStringList titles = titlesOf(store.items());
            for (int n = 1; n <= confirmed; ++n)
                QVERIFY2(titles.contains(QStringLiteral("r%1 %2").arg(round).arg(n)),
                    qPrintable(QStringLiteral("r%1 %2").arg(round).arg(n)));
        }
    }

    void badDatabaseIsKeptAside_data()
    {
        QTest::addColumn<QString>("badFile");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
        // Windows has no named pipes in a folder, and its symbolic links need
        // a privilege.
        QTest::newRow("pipe") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
        QTest::newRow("link loop") << QStringLiteral("loop") << QStringLiteral("leads nowhere");
        QTest::newRow("dangling link") << QStringLiteral("dangling") << QStringLiteral("leads nowhere");
        QTest::newRow("log file is a pipe") << QStringLiteral("walfifo") << QStringLiteral("not a regular file");
#endif
        QTest::newRow("folder") << QStringLiteral("dir") << QStringLiteral("folder");
        QTest::newRow("not a database") << QStringLiteral("text") << QStringLiteral("not a database");
        QTest::newRow("damaged pages") << QStringLiteral("damaged") << QStringLiteral("damaged");
    }

    // A bad database is moved aside as it is, before SQLite writes to it,
    // and the component starts empty with a message naming both files.
    void badDatabaseIsKeptAside()
    {
        QFETCH(QString, badFile);
        QFETCH(QString, reason);
        const QString path = databasePath(QStringLiteral("notes"));
        const QByteArray path8 = QFile::encodeName(path);
        QByteArray bytes;
        if (false) {
#ifdef Q_OS_UNIX
        } else if (badFile == QLatin1String("fifo")) {
            QCOMPARE(mkfifo(path8.constData(), 0600), 0);
        } else if (badFile == QLatin1String("walfifo")) {
            {
                ItemStore store(QStringLiteral("notes"));
                QVERIFY(store.addItem(titled(QStringLiteral("lost to the pipe?"))));
            }
            QCOMPARE(mkfifo((path8 + "-wal").constData(), 0600), 0);
            bytes = readFile(path);
        } else if (badFile == QLatin1String("loop")) {
            QCOMPARE(symlink(path8.constData(), path8.constData()), 0);
        } else if (badFile == QLatin1String("dangling")) {
            QCOMPARE(symlink("no-such-file", path8.constData()), 0);
#endif
        } else if (badFile == QLatin1String("dir")) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (badFile == QLatin1String("text")) {
            bytes = "this is not a database, but it is someone's text\n";
            QVERIFY(writeFile(path, bytes));
        } else if (badFile == QLatin1String("damaged")) {
            {
                ItemStore store(QStringLiteral("notes"));
                QList<QJsonObject> items;
                for (int n = 0; n < 2000; ++n)
                    items.append(titled(QStringLiteral("item %1 with some text to fill the pages").arg(n)));
                QVERIFY(store.addItems(items));
            }
            bytes = readFile(path);
            QVERIFY(bytes.size() > 8 * 4096);
            // The header stays; the pages after it are overwritten.
            for (int i = 4096; i < 8 * 4096; ++i)
                bytes[i] = char(0xa5);
            QVERIFY(writeFile(path, bytes));
        }

        ItemStore store(QStringLiteral("notes"));
        const QString message = store.problem();
        QVERIFY2(message.contains(reason), qPrintable(message));
        const QRegularExpressionMatch kept
            = QRegularExpression(QStringLiteral("kept as (\\S+notes\\.sqlite\\.bad-\\S+) and")).match(message);
        QVERIFY2(kept.hasMatch(), qPrintable(message));
        const QString keptPath = QDir::fromNativeSeparators(kept.captured(1));
        const QString keptFile = badFile == QLatin1String("walfifo") ? keptPath + QStringLiteral("-wal") : keptPath;
        const QFileInfo keptInfo(keptFile);
        QVERIFY2(keptInfo.exists() || keptInfo.isSymLink(), qPrintable(keptFile));
        if (badFile == QLatin1String("fifo") || badFile == QLatin1String("walfifo"))
            QVERIFY(!keptInfo.isFile() && !keptInfo.isDir() && !keptInfo.isSymLink());
        else if (badFile == QLatin1String("dir"))
            QVERIFY(QFileInfo::exists(keptPath + QStringLiteral("/inside")));
        else if (badFile == QLatin1String("loop") || badFile == QLatin1String("dangling"))
            QVERIFY(keptInfo.isSymLink());
        if (!bytes.isEmpty())
            QCOMPARE(readFile(keptPath), bytes);

        // Work goes on in a new database; the kept file is never written.
        QVERIFY(store.isWritable());
        QCOMPARE(store.count(), 0);
        QVERIFY2(store.addItem(titled(QStringLiteral("fresh"))), qPrintable(store.problem()));
        QCOMPARE(titlesOf(ItemStore(QStringLiteral("notes")).items()), QStringList { QStringLiteral("fresh") });
        if (!bytes.isEmpty())
            QCOMPARE(readFile(keptPath), bytes);
    }

    void newerFormatIsReadOnly()
    {
        const QString path = databasePath(QStringLiteral("agenda"));
        {
            ItemStore store(QStringLiteral("agenda"));
            QVERIFY(store.addItem(titled(QStringLiteral("kept"))));
        }
        QVERIFY(rawExec(path, { QStringLiteral("PRAGMA user_version=7") }));
        const QByteArray before = readFile(path);

        ItemStore store(QStringLiteral("agenda"));
        QVERIFY(!store.isWritable());
        QVERIFY2(store.problem().contains(QStringLiteral("newer program (format 7)")), qPrintable(store.problem()));
        QCOMPARE(titlesOf(store.items()), QStringList { QStringLiteral("kept") });
        QVERIFY(!store.addItem(titled(QStringLiteral("lost?"))));
        QVERIFY2(store.problem().contains(QStringLiteral("could not be saved")), qPrintable(store.problem()));
        QCOMPARE(readFile(path), before);
        QVERIFY(QDir(ItemStore::dataDirectory()).entryList({ QStringLiteral("*.bad-*") }).isEmpty());
    }

    void jsonIsImportedOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ItemStore::Order>("order");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("notes") << QStringLiteral("notes") << ItemStore::Order::NewestFirst << QStringLiteral("text")
                               << QStringList { QStringLiteral("   \n\n  Indented title \u00e9t\u00e9\nbody"),
                                      QStringLiteral("Ideas for the weekend\nBike ride"),
                                      QStringLiteral("Shopping list\n- bread\n- coffee") };
        QTest::newRow("agenda") << QStringLiteral("agenda") << ItemStore::Order::OldestFirst << QStringLiteral("title")
                                << QStringList { QStringLiteral("Dinner"), QStringLiteral("Holiday"),
                                       QStringLiteral("Bakery") };
        QTest::newRow("tasks") << QStringLiteral("tasks") << ItemStore::Order::OldestFirst << QStringLiteral("title")
                               << QStringList { QStringLiteral("Book train tickets"),
                                      QStringLiteral("Water the plants") };
    }

    // The files the former demo wrote: imported in their order, with their
    // ids and fields, and renamed without a byte changed.
    void jsonIsImportedOnce()
    {
        QFETCH(QString, kind);
        QFETCH(ItemStore::Order, order);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        const QString json = ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".json");
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_DEMO_FIXTURES "/") + kind + QStringLiteral(".json"), json));
        const QByteArray bytes = readFile(json);

        QList<QJsonObject> items;
        {
            ItemStore store(kind, order);
            QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
            items = store.items();
            QCOMPARE(titlesOf(items, field), expected);
        }
        QVERIFY(!QFileInfo::exists(json));
        QCOMPARE(readFile(json + QStringLiteral(".imported")), bytes);
        const QJsonArray original = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("items")).toArray();
        for (const QJsonValue &value : original)
            QVERIFY(items.contains(value.toObject()));

        // Put back, the file is not imported a second time.
        QVERIFY(QFile::copy(json + QStringLiteral(".imported"), json));
        ItemStore again(kind, order);
        QCOMPARE(again.count(), expected.size());
        QCOMPARE(readFile(json), bytes);
    }

    void badJsonIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
        QTest::newRow("pipe") << QByteArray() << QStringLiteral("not a regular file");
#endif
        QTest::newRow("version as text") << QByteArray(
            R"({"format":"vantrel-demo","kind":"notes","version":"99","items":[{"id":"x","text":"t"}]})")
                                         << QStringLiteral("format 99");
        QTest::newRow("newer version") << QByteArray(
            R"({"format":"vantrel-demo","kind":"notes","version":2,"items":[]})")
                                       << QStringLiteral("format 2");
        QTest::newRow("cut off") << QByteArray(R"({"format":"vantrel-demo","kind":"notes","version":1,"items":[{"id")")
                                 << QStringLiteral("at byte");
        QTest::newRow("another component's")
            << QByteArray(R"({"format":"vantrel-demo","kind":"tasks","version":1,"items":[]})")
            << QStringLiteral("not a notes file");
    }

    // A JSON file that cannot be imported is never read as something else,
    // never waited on and never changed; the component starts empty.
    void badJsonIsLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString json = ItemStore::dataDirectory() + QStringLiteral("/notes.json");
#ifdef Q_OS_UNIX
        if (content.isEmpty())
            QCOMPARE(mkfifo(QFile::encodeName(json).constData(), 0600), 0);
        else
#endif
            QVERIFY(writeFile(json, content));

        ItemStore store(QStringLiteral("notes"));
        QVERIFY2(store.problem().contains(reason), qPrintable(store.problem()));
        QVERIFY2(store.problem().contains(QStringLiteral("not imported")), qPrintable(store.problem()));
        QCOMPARE(store.count(), 0);
        QVERIFY(store.isWritable());
        if (!content.isEmpty())
            QCOMPARE(readFile(json), content);
        else
            QVERIFY(QFileInfo(json).exists() && !QFileInfo(json).isFile());
    }

    // Items of a JSON file that share an id, or have none, are all imported,
    // each under an id of its own; the first of a shared id keeps it.
    void jsonItemsSharingAnIdAreAllImported()
    {
        const QByteArray content(R"({"format":"vantrel-demo","kind":"tasks","version":1,"items":[)"
                                 R"({"id":"same","title":"one"},{"id":"same","title":"two"},)"
                                 R"({"title":"three"},{"id":"","title":"four"},{"id":"same","title":"five"}]})");
        QVERIFY(writeFile(ItemStore::dataDirectory() + QStringLiteral("/tasks.json"), content));

        ItemStore store(QStringLiteral("tasks"));
        QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
        const QList<QJsonObject> items = store.items();
        QCOMPARE(titlesOf(items),
            QStringList({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
                QStringLiteral("five") }));
        QSet<QString> ids;
        for (const QJsonObject &item : items)
            ids.insert(item.value(QStringLiteral("id")).toString());
        QCOMPARE(ids.size(), items.size());
        QVERIFY(!ids.contains(QString()));
        QCOMPARE(store.item(QStringLiteral("same")).value(QStringLiteral("title")).toString(), QStringLiteral("one"));
    }

    // Two programs starting at once on a JSON file: the one that gets the
    // write lock second finds the database made by the first and imports
    // nothing. The test plays the first program: it holds the write lock
    // and makes the database with the imported items in that transaction,
    // committed once the second program has found no database and waits for
    // the lock; the JSON file is still there, as before the first renames it.
    void jsonIsImportedOnceByTwoStarts()
    {
        const QString dir = ItemStore::dataDirectory();
        const QString json = dir + QStringLiteral("/tasks.json");
        // Without ids, so that a second import would add each item again.
        const QByteArray content(R"({"format":"vantrel-demo","kind":"tasks","version":1,"items":[)"
                                 R"({"title":"Book train tickets"},{"title":"Water the plants"}]})");
        QVERIFY(writeFile(json, content));
        // What the first program's import makes, made here once and copied in below.
        const QString made = dir + QStringLiteral("/made.sqlite");
        {
            ItemStore first(QStringLiteral("tasks"));
            QVERIFY2(first.problem().isEmpty(), qPrintable(first.problem()));
            QCOMPARE(first.count(), 2);
        }
        QVERIFY(QFile::rename(databasePath(QStringLiteral("tasks")), made));
        QVERIFY(QFile::rename(json + QStringLiteral(".imported"), json));

        const QString connection = QStringLiteral("first program");
        auto removeConnection = qScopeGuard([&] { QSqlDatabase::removeDatabase(connection); });
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath(QStringLiteral("tasks")));
        QVERIFY(db.open());
        auto closeDb = qScopeGuard([&db] { db.close(); });
        QSqlQuery sql(db);
        QVERIFY(sql.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        QVERIFY(sql.exec(QStringLiteral("ATTACH DATABASE '%1' AS made").arg(made)));
        QVERIFY(sql.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(sql.exec(QStringLiteral(
            "SELECT name, sql FROM made.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
        QStringList statements;
        while (sql.next()) {
            statements.append(sql.value(1).toString());
            statements.append(
                QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM made.\"%1\"").arg(sql.value(0).toString()));
        }
        QVERIFY(sql.exec(QStringLiteral("PRAGMA made.user_version")) && sql.next());
        statements.append(QStringLiteral("PRAGMA main.user_version=%1").arg(sql.value(0).toInt()));
        for (const QString &statement : std::as_const(statements))
            QVERIFY2(sql.exec(statement), qPrintable(statement + QLatin1Char(' ') + sql.lastError().text()));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
            QLatin1String(VANTREL_DEMO_LOG().categoryName()) + QStringLiteral(".debug=true"));
        second.setProcessEnvironment(env);
        second.start(writerPath,
            { QStringLiteral("add"), QStringLiteral("tasks"), QStringLiteral("1"), QStringLiteral("second") });
        QByteArray told;
        QTRY_VERIFY2_WITH_TIMEOUT((told += second.readAllStandardError()).contains("taking the write lock to create"),
            told.constData(), 20000);
        QVERIFY(sql.exec(QStringLiteral("COMMIT")));
        // Already ended when it did not wait for the lock.
        QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(20000));
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
            (second.readAllStandardOutput() + told).constData());
        QVERIFY(sql.exec(QStringLiteral("DETACH DATABASE made")));

        ItemStore store(QStringLiteral("tasks"));
        QCOMPARE(titlesOf(store.items()),
            QStringList({ QStringLiteral("Book train tickets"), QStringLiteral("Water the plants"),
                QStringLiteral("second 1") }));
    }

    void failedSaveIsToldAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");
        QTest::newRow("notes, disk full")
            << QStringLiteral("notes") << QStringLiteral("full") << QStringLiteral("The disk is full");
        QTest::newRow("agenda, disk full")
            << QStringLiteral("agenda") << QStringLiteral("full") << QStringLiteral("The disk is full");
        QTest::newRow("tasks, disk full")
            << QStringLiteral("tasks") << QStringLiteral("full") << QStringLiteral("The disk is full");
        QTest::newRow("notes, disk full before the database is made")
            << QStringLiteral("notes") << QStringLiteral("full from the start") << QStringLiteral("The disk is full");
        QTest::newRow("notes, read-only")
            << QStringLiteral("notes") << QStringLiteral("read-only") << QStringLiteral("is read-only");
        QTest::newRow("tasks, read-only")
            << QStringLiteral("tasks") << QStringLiteral("read-only") << QStringLiteral("is read-only");
    }

    // The component's part in a process whose data folder is a small file
    // system of its own, full (before or after its database was made) or
    // read-only: the addition fails with a message in words, and what was
    // typed is still on screen. Where mounting is not
    // allowed, a file that cannot grow stands for the full disk (the system
    // tells it as a write error, not as a full disk) and, for a user other
    // than root, a folder without write permission for the read-only one.
    void failedSaveIsToldAndKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        const bool full = trouble.startsWith(QLatin1String("full"));
        // The first addition makes the database, unless the disk is full first.
        const bool made = trouble != QLatin1String("full from the start");
#ifdef Q_OS_WIN
        // Wine's files are the host's, here root's, and Wine keeps no
        // access-control lists: a folder cannot be made read-only for the
        // part; nor has Windows a limit of a process's file sizes to stand
        // for a full disk.
        QSKIP("No read-only folder or full disk that a test can make under Wine");
#endif
        // Larger than what is left on the full disk; within what an entry
        // line holds.
        const QString text = (kind == QLatin1String("notes") ? QStringLiteral("Long note ") : QStringLiteral("Entry "))
            + QString(full ? 30000 : 10, QLatin1Char('w'));
        const QString dir = ItemStore::dataDirectory();
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        auto restore
            = qScopeGuard([&] { QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        if (canMount()) {
            // The first addition makes the database. Then the folder is made
            // read-only before the part starts, or the part fills the disk up
            // to a few pages once it has the database open.
            const QString first
                = made ? QStringLiteral("\"$1\" add \"$2\" 1 first >/dev/null") : QStringLiteral("\"$1\" fill 16384");
            const QString then = full ? QStringLiteral("true") : QStringLiteral("mount -o remount,ro \"$0\"");
            run.start(QStringLiteral("unshare"),
                { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral(
                        "mount -t tmpfs -o size=1m tmpfs \"$0\" && %1 && %2 && exec \"$1\" part \"$2\" \"$3\" $4")
                        .arg(first, then),
                    dir, writerPath, kind, text, full ? QStringLiteral("16384") : QString() });
        } else if (full || !runsAsRoot()) {
            if (made)
                QCOMPARE(QProcess::execute(
                             writerPath, { QStringLiteral("add"), kind, QStringLiteral("1"), QStringLiteral("first") }),
                    0);
            if (full) {
                // Room for the index beside the database, not for the entry.
                run.start(writerPath,
                    { QStringLiteral("--limit-file-size"), QStringLiteral("36000"), QStringLiteral("part"), kind,
                        text });
                message = QStringLiteral("could not be saved");
            } else {
                QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
                run.start(writerPath, { QStringLiteral("part"), kind, text });
            }
        } else {
            QSKIP("Root makes a folder read-only only by mounting it so, which is not allowed here");
        }
        QVERIFY(run.waitForFinished(30000));
        const QString output = QString::fromUtf8(run.readAllStandardOutput());
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(
            output.contains(QStringLiteral("problem: ")) && output.contains(message), qPrintable(output.left(600)));
        QVERIFY2(output.contains(QStringLiteral("could not be saved")), qPrintable(output.left(600)));
        QVERIFY2(output.contains(QStringLiteral("kept: ") + text + QLatin1Char('\n')), qPrintable(output.left(600)));
        // What was saved before is still there to be read, even when the
        // folder is read-only.
        QVERIFY2(output.contains(made ? QStringLiteral("stored: 1\n") : QStringLiteral("stored: 0\n")),
            qPrintable(output.right(300)));
        if (full) {
            // Tried again on its own, at the store's pace and not on the
            // trace its own failed write leaves; each failure said once.
            static const QRegularExpression retries(QStringLiteral("tries: (\\d+), said again: (\\d+)\n"));
            const QRegularExpressionMatch match = retries.match(output);
            QVERIFY2(match.hasMatch(), qPrintable(output.right(300)));
            const int tries = match.captured(1).toInt();
            QVERIFY2(tries >= 1 && tries <= 2, qPrintable(match.captured(0)));
            QVERIFY2(match.captured(2).toInt() == 0, qPrintable(match.captured(0)));
        }
        // Once there is room again, what was kept is saved.
        if (full && canMount())
            QVERIFY2(output.contains(QStringLiteral("saved later: yes, stored: %1\n").arg(made ? 2 : 1)),
                qPrintable(output.right(300)));
    }

    void twoEditorsKeepBothTexts_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("told");
        // Each side replaces a word of "line one\nline two\nline three".
        QTest::newRow("changes apart are merged")
            << QStringLiteral("one:ONE") << QStringLiteral("three:THREE")
            << QStringList { QStringLiteral("line ONE\nline two\nline THREE") } << QStringLiteral("both changes");
        QTest::newRow("changes in one place are both kept")
            << QStringLiteral("two:mine") << QStringLiteral("two:theirs")
            << QStringList { QStringLiteral("line one\nline mine\nline three"),
                   QStringLiteral("line one\nline theirs\nline three") }
            << QStringLiteral("kept as a note of its own");
    }

    // One note open in two programs, both typing: the later save overwrites
    // nothing, and its window says what became of the two texts.
    void twoEditorsKeepBothTexts()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QStringList, stored);
        QFETCH(QString, told);
        const QString text = QStringLiteral("line one\nline two\nline three");
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(text)));
        Editor a, b;
        QCOMPARE(a.start().value(QStringLiteral("text")).toString(), text);
        QCOMPARE(b.start().value(QStringLiteral("text")).toString(), text);

        const auto typeOver = [&](Editor &editor, const QString &change) {
            const QString word = change.section(QLatin1Char(':'), 0, 0);
            return editor.type(int(text.indexOf(word)), int(word.size()), change.section(QLatin1Char(':'), 1));
        };
        typeOver(a, mine);
        typeOver(b, theirs);
        QVERIFY(b.command(QStringLiteral("flush")).value(QStringLiteral("saved")).toBool());
        const QJsonObject saved = a.command(QStringLiteral("flush"));
        QVERIFY2(saved.value(QStringLiteral("saved")).toBool(),
            qPrintable(saved.value(QStringLiteral("problem")).toString()));
        QCOMPARE(noteTexts(), stored);
        QVERIFY2(saved.value(QStringLiteral("notice")).toString().contains(told),
            qPrintable(saved.value(QStringLiteral("notice")).toString()));
        // The window goes on with its user's text, merged or as the copy.
        QVERIFY(stored.contains(saved.value(QStringLiteral("text")).toString()));
    }

    void typedNoteIsNeverLost_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        QTest::newRow("deleted in another program, then saved")
            << QStringLiteral("delete") << QStringLiteral("was deleted in another window");
#ifndef Q_OS_WIN
        QTest::newRow("asked to end (SIGTERM) before the save") << QStringLiteral("term") << QString();
        QTest::newRow("its terminal closed (SIGHUP) before the save") << QStringLiteral("hup") << QString();
#endif
    }

    // Typing that waits for its save (the editor saves some time after the
    // last key) is stored whatever comes first: the note deleted in another
    // program (it is back, and the window says why), or the program asked
    // to end by a signal.
    void typedNoteIsNeverLost()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        const QString text = QStringLiteral("shopping list");
        const QJsonObject stored = note(text);
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(stored));
        Editor editor;
        QCOMPARE(editor.start().value(QStringLiteral("text")).toString(), text);
        const QString added = QStringLiteral(": milk, eggs");
        QCOMPARE(editor.type(int(text.size()), 0, added).value(QStringLiteral("text")).toString(), text + added);
        if (meanwhile == QLatin1String("delete")) {
            QVERIFY(ItemStore(QStringLiteral("notes")).removeItem(stored.value(QStringLiteral("id")).toString()));
            QCOMPARE(noteTexts(), QStringList());
            const QJsonObject saved = editor.command(QStringLiteral("flush"));
            QVERIFY(saved.value(QStringLiteral("saved")).toBool());
            QVERIFY2(saved.value(QStringLiteral("notice")).toString().contains(told),
                qPrintable(saved.value(QStringLiteral("notice")).toString()));
            QCOMPARE(saved.value(QStringLiteral("text")).toString(), text + added);
        } else {
#ifndef Q_OS_WIN
            ::kill(pid_t(editor.process().processId()), meanwhile == QLatin1String("term") ? SIGTERM : SIGHUP);
#endif
            QVERIFY(editor.process().waitForFinished(20000));
            QCOMPARE(editor.process().exitStatus(), QProcess::NormalExit);
        }
        QCOMPARE(noteTexts(), QStringList { text + added });
    }

    // A note typed while another program holds the write lock, left for
    // another note and chosen again: the window shows what was typed, not
    // the older stored text, and what is typed on is saved with it once the
    // lock ends.
    void keptTypingIsShownAgain()
    {
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("older"))));
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("newer"))));
        const QString lockName = QStringLiteral("lock");
        auto removeLock = qScopeGuard([&] { QSqlDatabase::removeDatabase(lockName); });
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        lock.setDatabaseName(databasePath(QStringLiteral("notes")));
        QVERIFY(lock.open());
        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE")));

        Editor editor;
        QCOMPARE(editor.start().value(QStringLiteral("text")).toString(), QStringLiteral("newer"));
        editor.type(5, 0, QStringLiteral(" text"));
        QVERIFY(!editor.command(QStringLiteral("flush")).value(QStringLiteral("saved")).toBool());
        // Listed newest first.
        const auto select = [&editor](int row) {
            return editor.send({ { QStringLiteral("do"), QStringLiteral("select") }, { QStringLiteral("row"), row } });
        };
        QJsonObject shown = select(1);
        QVERIFY(shown.value(QStringLiteral("selected")).toBool());
        QCOMPARE(shown.value(QStringLiteral("text")).toString(), QStringLiteral("older"));
        shown = select(0);
        QVERIFY(shown.value(QStringLiteral("selected")).toBool());
        QCOMPARE(shown.value(QStringLiteral("text")).toString(), QStringLiteral("newer text"));
        editor.type(10, 0, QStringLiteral(", and more"));

        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("ROLLBACK")));
        lock.close();
        const QJsonObject saved = editor.command(QStringLiteral("flush"));
        QVERIFY2(saved.value(QStringLiteral("saved")).toBool(),
            qPrintable(saved.value(QStringLiteral("problem")).toString()));
        QCOMPARE(noteTexts(), QStringList({ QStringLiteral("newer text, and more"), QStringLiteral("older") }));
        QVERIFY2(saved.value(QStringLiteral("notice")).toString().isEmpty(),
            qPrintable(saved.value(QStringLiteral("notice")).toString()));
    }

    // A note whose typing could not be saved, deleted while the lock still
    // lasts: the delete fails, and what was typed is still kept and saved
    // once the lock ends, not dropped with the delete that did not happen.
    void failedDeleteKeepsTheTyping()
    {
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("plan"))));
        const QString lockName = QStringLiteral("lock");
        auto removeLock = qScopeGuard([&] { QSqlDatabase::removeDatabase(lockName); });
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        lock.setDatabaseName(databasePath(QStringLiteral("notes")));
        QVERIFY(lock.open());
        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE")));

        Editor editor;
        QCOMPARE(editor.start().value(QStringLiteral("text")).toString(), QStringLiteral("plan"));
        editor.type(4, 0, QStringLiteral(" for Monday"));
        QVERIFY(!editor.command(QStringLiteral("flush")).value(QStringLiteral("saved")).toBool());
        const QJsonObject deleted = editor.command(QStringLiteral("delete"));
        QCOMPARE(deleted.value(QStringLiteral("text")).toString(), QStringLiteral("plan for Monday"));
        QCOMPARE(noteTexts(), QStringList { QStringLiteral("plan") });

        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("ROLLBACK")));
        lock.close();
        const QJsonObject saved = editor.command(QStringLiteral("flush"));
        QVERIFY2(saved.value(QStringLiteral("saved")).toBool(),
            qPrintable(saved.value(QStringLiteral("problem")).toString()));
        QCOMPARE(noteTexts(), QStringList { QStringLiteral("plan for Monday") });
    }

    // The other program saved while this one was idle: the text is read
    // again, and the cursor and selection stay with the words around them.
    void idleEditorKeepsItsCursor()
    {
        const QString text = QStringLiteral("first line\nsecond line");
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(text)));
        Editor a, b;
        a.start();
        b.start();
        const int second = int(text.indexOf(QLatin1String("second")));
        b.send({ { QStringLiteral("do"), QStringLiteral("cursor") }, { QStringLiteral("anchor"), second },
            { QStringLiteral("position"), second + 6 } });
        const QString added = QStringLiteral("A new start. ");
        a.type(0, 0, added);
        QVERIFY(a.command(QStringLiteral("flush")).value(QStringLiteral("saved")).toBool());
        QJsonObject shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shown = b.command(QStringLiteral("show"))).value(QStringLiteral("text")).toString() == added + text,
            10000);
        QCOMPARE(shown.value(QStringLiteral("anchor")).toInt(), second + added.size());
        QCOMPARE(shown.value(QStringLiteral("position")).toInt(), second + added.size() + 6);
    }

    void unsavedNoteIsStoredLater_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("when the lock ends") << false;
        QTest::newRow("after SIGTERM, by the next start") << true;
    }

    // A note added while another program holds the write lock is kept on
    // screen; it is stored once the lock ends, without the user doing
    // anything, and a program asked to end meanwhile hands it to its next start.
    void unsavedNoteIsStoredLater()
    {
        QFETCH(bool, terminate);
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("already there"))));
        const QString lockName = QStringLiteral("lock");
        auto removeLock = qScopeGuard([&] { QSqlDatabase::removeDatabase(lockName); });
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        lock.setDatabaseName(databasePath(QStringLiteral("notes")));
        QVERIFY(lock.open());
        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE")));

        const QString typed = QStringLiteral("typed while the store was locked");
        Editor editor;
        editor.start();
        const QJsonObject added
            = editor.send({ { QStringLiteral("do"), QStringLiteral("add") }, { QStringLiteral("text"), typed } });
        QVERIFY(!added.value(QStringLiteral("added")).toBool());
        QCOMPARE(added.value(QStringLiteral("text")).toString(), typed);

        if (terminate) {
#ifdef Q_OS_WIN
            // A console event reaches only the processes of the sender's own
            // console; the editor has none of its own to be sent one to.
            QSKIP("No console event can be sent to the editor program from here");
#else
            ::kill(pid_t(editor.process().processId()), SIGTERM);
#endif
            QVERIFY(editor.process().waitForFinished(20000));
            QCOMPARE(editor.process().exitStatus(), QProcess::NormalExit);
        }
        // Not stored while the lock lasts; nor, by a program that ended, after
        // it. (A running editor may store it as soon as the lock ends.)
        if (!terminate)
            QCOMPARE(noteTexts(), QStringList { QStringLiteral("already there") });
        QVERIFY(QSqlQuery(lock).exec(QStringLiteral("ROLLBACK")));
        lock.close();
        if (terminate)
            QCOMPARE(noteTexts(), QStringList { QStringLiteral("already there") });
        if (terminate) {
            Editor next;
            next.start();
            const QString notice = next.command(QStringLiteral("show")).value(QStringLiteral("notice")).toString();
            QVERIFY2(notice.contains(QStringLiteral("were saved now")), qPrintable(notice));
        }
        QTRY_COMPARE_WITH_TIMEOUT(noteTexts(), QStringList({ QStringLiteral("already there"), typed }), 15000);
    }

    // The disk is full when more unsaved entries are to be kept: the store
    // says it could not keep them, and the file with the earlier ones stays
    // as it was for the next start. A file that cannot grow stands for the
    // full disk.
    void recoveryFileKeptOnAFullDisk()
    {
#ifndef Q_OS_UNIX
        QSKIP("A file that cannot grow stands for the full disk on Unix only");
#else
        ItemStore store(QStringLiteral("notes"));
        const QString name = QStringLiteral("%1-1").arg(QCoreApplication::applicationPid());
        const ItemStore::Unsaved first { note(QStringLiteral("kept first")), {}, 0 };
        QVERIFY(store.keepForRecovery(name, { first }));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^could not keep unsaved \"notes\"")));
        const bool kept = whileFilesCannotGrow([&] {
            return store.keepForRecovery(name, { first, { note(QStringLiteral("typed then")), {}, 0 } });
        });
        QVERIFY2(!kept, "told as kept, though nothing could be written");

        QStringList recovered;
        for (const ItemStore::Unsaved &entry : ItemStore(QStringLiteral("notes")).takeRecovered())
            recovered.append(entry.item.value(QStringLiteral("text")).toString());
        QCOMPARE(recovered, QStringList { QStringLiteral("kept first") });
#endif
    }

    // What a program that still runs keeps for its next start is left to it;
    // that of a program that ended is taken, once.
    void recoveryOfARunningProgramIsLeftToIt()
    {
        Editor running;
        QVERIFY(running.start().value(QStringLiteral("ready")).toBool());
        QProcess ended;
        ended.start(writerPath, { QStringLiteral("no-such-mode") });
        QVERIFY(ended.waitForStarted(20000));
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished(20000));
        ItemStore store(QStringLiteral("notes"));
        QVERIFY(store.keepForRecovery(QStringLiteral("%1-a").arg(running.process().processId()),
            { { note(QStringLiteral("still typed")), {}, 0 } }));
        QVERIFY(store.keepForRecovery(
            QStringLiteral("%1-a").arg(endedPid), { { note(QStringLiteral("left behind")), {}, 0 } }));

        QStringList taken;
        const QList<ItemStore::Unsaved> recovered = store.takeRecovered();
        for (const ItemStore::Unsaved &entry : recovered)
            taken.append(entry.item.value(QStringLiteral("text")).toString());
        QCOMPARE(taken, QStringList { QStringLiteral("left behind") });
        QVERIFY(store.takeRecovered().isEmpty());
    }

    // A change refused while another program holds the database so that it
    // cannot be checked says so, not that a large file takes a while; it can
    // be made once the other program lets go.
    void changeRefusedWhileUncheckedSaysWhy()
    {
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(titled(QStringLiteral("there"))));
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(writerPath, { QStringLiteral("hold"), QStringLiteral("notes"), QStringLiteral("locked") });
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine(), QByteArray("holding\n"));
        ItemStore store(QStringLiteral("notes"));
        QSignalSpy again(&store, &ItemStore::writableAgain);
        QTRY_VERIFY2_WITH_TIMEOUT(store.problem().contains(QStringLiteral("could not be checked for damage")),
            qPrintable(store.problem()), 20000);
        QVERIFY(!store.addItem(titled(QStringLiteral("while held"))));
        QVERIFY2(store.problem().contains(QStringLiteral("is not saved yet"))
                && store.problem().contains(QStringLiteral("as another program holds it"))
                && !store.problem().contains(QStringLiteral("large file")),
            qPrintable(store.problem()));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!again.isEmpty(), 20000);
        QVERIFY2(store.addItem(titled(QStringLiteral("after"))), qPrintable(store.problem()));
        QCOMPARE(store.count(), 2);
    }

    // Every store of one database in a process but the first opens it at
    // once: the quick check runs once while any of them has it open, and
    // never on the GUI thread, even for a small file.
    void checkRunsOncePerProcess()
    {
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("checked"))));
        checkedFile = QFile::encodeName(databasePath(QStringLiteral("notes")));
        checksSeen = 0;
        checkedOnGuiThread = 0;
        QLoggingCategory::setFilterRules(
            QLatin1String(VANTREL_DEMO_LOG().categoryName()) + QStringLiteral(".debug=true"));
        previousHandler = qInstallMessageHandler(countChecks);
        auto restore = qScopeGuard([] {
            qInstallMessageHandler(previousHandler);
            QLoggingCategory::setFilterRules(QString());
        });
        {
            ItemStore part(QStringLiteral("notes"));
            ItemStore summary(QStringLiteral("notes"));
            ItemStore sync(QStringLiteral("notes"));
            QCOMPARE(sync.count(), 1);
            QVERIFY(sync.isWritable());
            QCOMPARE(checksSeen.loadRelaxed(), 1);
            QCOMPARE(checkedOnGuiThread.loadRelaxed(), 0);
        }
        // None has it open any more: a file put in its place is checked.
        ItemStore later(QStringLiteral("notes"));
        QCOMPARE(checksSeen.loadRelaxed(), 2);
    }

    // A large database is checked on a thread of its own: the stores show
    // it at once, read-only. A change through the store that started the
    // check waits for it; one through another store is refused, kept by its
    // caller and asked for again when the check is done.
    void largeDatabaseIsCheckedAside()
    {
        int filled = 0;
        {
            ItemStore store(QStringLiteral("notes"));
            QList<QJsonObject> items;
            const QString filler(4000, QLatin1Char('x'));
            while (qint64(items.size()) * 4000 < ItemStore::backgroundCheckSize + 1024 * 1024)
                items.append(note(filler));
            QVERIFY(store.addItems(items));
            filled = int(items.size());
        }
        QVERIFY(QFileInfo(databasePath(QStringLiteral("notes"))).size() >= ItemStore::backgroundCheckSize);

        ItemStore first(QStringLiteral("notes"));
        ItemStore second(QStringLiteral("notes"));
        QSignalSpy again(&second, &ItemStore::writableAgain);
        QVERIFY(!first.isWritable());
        QVERIFY(!second.isWritable());
        QVERIFY(second.count() > 4000);
        QVERIFY(!second.addItem(note(QStringLiteral("refused during the check"))));
        QVERIFY2(second.problem().contains(QStringLiteral("being checked")), qPrintable(second.problem()));
        QVERIFY2(first.addItem(note(QStringLiteral("waited for the check"))), qPrintable(first.problem()));
        QVERIFY(first.isWritable());
        QTRY_COMPARE(again.size(), 1);
        QVERIFY(second.isWritable());
        QVERIFY(second.problem().isEmpty());
        QVERIFY(second.addItem(note(QStringLiteral("after the check"))));
        const QStringList texts = titlesOf(first.items(filled), QStringLiteral("text"));
        QCOMPARE(texts, QStringList({ QStringLiteral("waited for the check"), QStringLiteral("after the check") }));
    }

    void databaseInUseIsNotMovedAside_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("told");
        // The check reads the file beside the other program: it is told as
        // damaged and in use.
        QTest::newRow("held open") << false << QStringLiteral("another program has it open");
        // The check cannot read it at all: that is no sign of soundness,
        // and the file is checked again until the check can tell.
        QTest::newRow("held locked") << true << QStringLiteral("could not be checked for damage");
    }

    // A damaged database that another program has open is left where it
    // is, shown read-only with a word why, and nothing is written into it;
    // once the other program ended, it is moved aside as any damaged file.
    void databaseInUseIsNotMovedAside()
    {
        QFETCH(bool, locked);
        QFETCH(QString, told);
#ifdef Q_OS_WIN
        // Windows keeps the check from reading a file another program
        // holds, so the first row would be told as the second; neither row
        // has been run there yet.
        QSKIP("Not run on Windows yet: a file another program holds cannot be checked there");
#endif
        const QString path = databasePath(QStringLiteral("notes"));
        {
            ItemStore store(QStringLiteral("notes"));
            QList<QJsonObject> items;
            for (int n = 0; n < 2000; ++n)
                items.append(titled(QStringLiteral("item %1 with some text to fill the pages").arg(n)));
            QVERIFY(store.addItems(items));
        }
        QByteArray bytes = readFile(path);
        for (int i = 4096; i < 8 * 4096; ++i)
            bytes[i] = char(0xa5);
        QVERIFY(writeFile(path, bytes));
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments { QStringLiteral("hold"), QStringLiteral("notes") };
        if (locked)
            arguments.append(QStringLiteral("locked"));
        holder.start(writerPath, arguments);
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine(), QByteArray("holding\n"));

        auto held = std::make_unique<ItemStore>(QStringLiteral("notes"));
        ItemStore &store = *held;
        QSignalSpy again(&store, &ItemStore::writableAgain);
        // Told once the check, on a thread of its own, is done.
        QTRY_VERIFY2_WITH_TIMEOUT(store.problem().contains(told), qPrintable(store.problem()), 20000);
        QVERIFY(!store.isWritable());
        if (locked) {
            // Another view of the process, opened while no check could tell,
            // is no surer of the file.
            ItemStore view(QStringLiteral("notes"));
            QVERIFY(!view.isWritable());
            QVERIFY2(view.problem().contains(told), qPrintable(view.problem()));
            QVERIFY(!view.addItem(titled(QStringLiteral("from another view"))));
        }
        QVERIFY(!store.addItem(titled(QStringLiteral("while held"))));
        QVERIFY(QDir(ItemStore::dataDirectory()).entryList({ QStringLiteral("*.bad-*") }).isEmpty());
        QCOMPARE(readFile(path), bytes);
        if (locked) {
            // Still no answer a while later: still read-only, the file as it
            // was, and the views were not made to read it all again meanwhile.
            QSignalSpy readAgain(&store, &ItemStore::itemsChanged);
            QTest::qWait(ItemStore::retryInterval + 500);
            QCOMPARE(readAgain.size(), 0);
            QVERIFY2(store.problem().contains(told), qPrintable(store.problem()));
            QVERIFY(!store.isWritable());
            QCOMPARE(readFile(path), bytes);
        }
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        if (locked) {
            // The next check can read it: found damaged, and moved aside.
            QTRY_VERIFY2_WITH_TIMEOUT(
                store.problem().contains(QStringLiteral("It was kept as")), qPrintable(store.problem()), 30000);
            QVERIFY(store.isWritable());
            QVERIFY(!again.isEmpty());
        } else {
            held.reset();
            ItemStore reopened(QStringLiteral("notes"));
            QVERIFY2(reopened.problem().contains(QStringLiteral("It was kept as")), qPrintable(reopened.problem()));
            QVERIFY(reopened.isWritable());
        }
        const QStringList aside = QDir(ItemStore::dataDirectory()).entryList({ QStringLiteral("notes.sqlite.bad-*") });
        QVERIFY2(!aside.isEmpty(), qPrintable(aside.join(u' ')));
        QCOMPARE(readFile(ItemStore::dataDirectory() + QLatin1Char('/') + aside.constFirst()), bytes);
    }

    // A file another program holds so that no check can tell is checked
    // again only while a store of the process waits for it: once the last
    // one is gone, the checks stop, and the next store to open it checks it
    // anew.
    void uncheckedFileIsLeftAloneOnceClosed()
    {
#ifdef Q_OS_WIN
        QSKIP("Not run on Windows yet: a file another program holds cannot be checked there");
#endif
        const QString path = databasePath(QStringLiteral("notes"));
        QVERIFY(ItemStore(QStringLiteral("notes")).addItem(note(QStringLiteral("held"))));
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(writerPath, { QStringLiteral("hold"), QStringLiteral("notes"), QStringLiteral("locked") });
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine(), QByteArray("holding\n"));
        auto release = qScopeGuard([&holder] {
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        });

        checkedFile = QFile::encodeName(path);
        uncheckedSeen = 0;
        QLoggingCategory::setFilterRules(
            QLatin1String(VANTREL_DEMO_LOG().categoryName()) + QStringLiteral(".debug=true"));
        previousHandler = qInstallMessageHandler(countChecks);
        auto restore = qScopeGuard([] {
            qInstallMessageHandler(previousHandler);
            QLoggingCategory::setFilterRules(QString());
        });
        {
            ItemStore store(QStringLiteral("notes"));
            // Checked again while the store waits.
            QTRY_VERIFY_WITH_TIMEOUT(uncheckedSeen.loadRelaxed() >= 2, 5 * ItemStore::retryInterval);
            QVERIFY(!store.isWritable());
        }
        // A check under way when the store went finishes; then none follows.
        QTest::qWait(2 * ItemStore::retryInterval + 1000);
        const int settled = uncheckedSeen.loadRelaxed();
        QTest::qWait(2 * ItemStore::retryInterval + 500);
        QCOMPARE(uncheckedSeen.loadRelaxed(), settled);

        release.dismiss();
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        ItemStore later(QStringLiteral("notes"));
        QTRY_VERIFY2_WITH_TIMEOUT(later.isWritable(), qPrintable(later.problem()), 20000);
        QCOMPARE(titlesOf(later.items(), QStringLiteral("text")), QStringList { QStringLiteral("held") });
    }

    void editsOfOneTask_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("stored");
        // This side ticks "Call Sam"; meanwhile the other side...
        QTest::newRow("renamed it: both kept in it") << QStringLiteral("rename") << int(ItemStore::Saved::Merged)
                                                     << QStringList { QStringLiteral("Call Sam today:done") };
        QTest::newRow("ticked it too: nothing to sort out") << QStringLiteral("tick") << int(ItemStore::Saved::Merged)
                                                            << QStringList { QStringLiteral("Call Sam:done") };
        QTest::newRow("renamed it, while this side renamed it too: both kept")
            << QStringLiteral("rename both") << int(ItemStore::Saved::Copied)
            << QStringList { QStringLiteral("Call Sam at noon:done"), QStringLiteral("Call Sam today:open") };
        QTest::newRow("removed it: kept as new") << QStringLiteral("remove") << int(ItemStore::Saved::Restored)
                                                 << QStringList { QStringLiteral("Call Sam:done") };
    }

    // A task changed through two stores, as a window and a sync would: each
    // field changed on one side only is taken from it; a clash leaves the
    // stored task alone and keeps this side's beside it.
    void editsOfOneTask()
    {
        QFETCH(QString, theirs);
        QFETCH(int, outcome);
        QFETCH(QStringList, stored);
        ItemStore window(QStringLiteral("tasks"));
        ItemStore other(QStringLiteral("tasks"));
        QJsonObject task = titled(QStringLiteral("Call Sam"));
        task.insert(QStringLiteral("done"), false);
        QVERIFY(window.addItem(task));
        const QString id = task.value(QStringLiteral("id")).toString();
        qint64 revision = 0;
        const QJsonObject base = window.item(id, &revision);

        QJsonObject changed = base;
        if (theirs == QLatin1String("remove")) {
            QVERIFY(other.removeItem(id));
        } else {
            if (theirs != QLatin1String("tick"))
                changed.insert(QStringLiteral("title"), QStringLiteral("Call Sam today"));
            changed.insert(QStringLiteral("done"), theirs == QLatin1String("tick"));
            QVERIFY(other.putItem(changed));
        }
        QJsonObject mine = base;
        mine.insert(QStringLiteral("done"), true);
        if (theirs == QLatin1String("rename both"))
            mine.insert(QStringLiteral("title"), QStringLiteral("Call Sam at noon"));
        const ItemStore::Saved saved = window.saveItem(mine, base, revision);
        QCOMPARE(int(saved.outcome), outcome);
        QStringList found;
        const QList<QJsonObject> items = other.items();
        for (const QJsonObject &item : items)
            found.append(item.value(QStringLiteral("title")).toString()
                + (item.value(QStringLiteral("done")).toBool() ? QStringLiteral(":done") : QStringLiteral(":open")));
        found.sort();
        QCOMPARE(found, stored);
        // What the window goes on from is what is stored under its id.
        qint64 now = 0;
        QCOMPARE(other.item(saved.item.value(QStringLiteral("id")).toString(), &now), saved.item);
        QCOMPARE(now, saved.revision);
    }

    // A database of the first format gets revisions in place: every item
    // stays, and edits are checked against revisions from then on.
    void firstFormatGetsRevisions()
    {
        const QString path = databasePath(QStringLiteral("tasks"));
        QVERIFY(rawExec(path,
            { QStringLiteral("PRAGMA journal_mode=WAL"),
                QStringLiteral("CREATE TABLE items (key INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                               " title TEXT NOT NULL, modified TEXT NOT NULL DEFAULT '', content TEXT NOT NULL)"),
                QStringLiteral(
                    "INSERT INTO items (id, title, content) VALUES ('a', 'kept', '{\"id\":\"a\",\"title\":\"kept\"}')"),
                QStringLiteral("PRAGMA user_version=1") }));
        ItemStore store(QStringLiteral("tasks"));
        QVERIFY2(store.isWritable(), qPrintable(store.problem()));
        qint64 revision = 0;
        const QJsonObject kept = store.item(QStringLiteral("a"), &revision);
        QCOMPARE(kept.value(QStringLiteral("title")).toString(), QStringLiteral("kept"));
        QCOMPARE(revision, 1);
        QJsonObject edited = kept;
        edited.insert(QStringLiteral("title"), QStringLiteral("edited"));
        QCOMPARE(store.saveItem(edited, kept, revision).outcome, ItemStore::Saved::Written);
        QJsonObject stale = kept;
        stale.insert(QStringLiteral("title"), QStringLiteral("stale"));
        QCOMPARE(store.saveItem(stale, kept, revision).outcome, ItemStore::Saved::Copied);
        QCOMPARE(titlesOf(store.items()), QStringList({ QStringLiteral("edited"), QStringLiteral("stale") }));
        ItemStore again(QStringLiteral("tasks"));
        QCOMPARE(again.count(), 2);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_DemoStore)
#include "tst_demostore.moc"
