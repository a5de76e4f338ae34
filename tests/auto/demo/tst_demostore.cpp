// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the demo components' data files: saves that survive a writer killed mid-save, corrupt files kept aside
// with a clear message, files of a newer format left alone, and two stores editing one file.
#include "demostore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using VantrelDemo::JsonStore;

namespace
{
QByteArray fileWith(const QString &kind, const QStringList &titles, int version = 1)
{
    QJsonArray items;
    for (const QString &title : titles) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), JsonStore::newId());
        item.insert(QStringLiteral("title"), title);
        items.append(item);
    }
    QJsonObject root;
    root.insert(QStringLiteral("kind"), kind);
    root.insert(QStringLiteral("version"), version);
    root.insert(QStringLiteral("items"), items);
    return QJsonDocument(root).toJson();
}

QStringList titlesOf(const QJsonArray &items)
{
    QStringList titles;
    for (const QJsonValue &value : items)
        titles.append(value.toObject().value(QStringLiteral("title")).toString());
    return titles;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void addTitle(JsonStore &store, const QString &title, bool *saved)
{
    *saved = store.update([&](QJsonArray &items) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), JsonStore::newId());
        item.insert(QStringLiteral("title"), title);
        items.append(item);
    });
}
}

class tst_DemoStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        QDir(JsonStore::dataDirectory()).removeRecursively();
    }

    void savedItemsAreReadBackByAnotherStore()
    {
        JsonStore store(QStringLiteral("notes"));
        QVERIFY(store.items().isEmpty());
        QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
        bool saved = false;
        addTitle(store, QStringLiteral("first"), &saved);
        QVERIFY2(saved, qPrintable(store.problem()));
        addTitle(store, QStringLiteral("second"), &saved);
        QVERIFY2(saved, qPrintable(store.problem()));

        JsonStore other(QStringLiteral("notes"));
        QCOMPARE(titlesOf(other.items()), QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(other.isWritable());
    }

    // Two programs with the same file open: each save starts from the file,
    // so neither undoes the other's addition, and the other store notices.
    void twoStoresKeepEachOthersAdditions()
    {
        JsonStore shell(QStringLiteral("notes"));
        JsonStore program(QStringLiteral("notes"));
        bool saved = false;
        addTitle(shell, QStringLiteral("from the shell"), &saved);
        QVERIFY(saved);
        addTitle(program, QStringLiteral("from the program"), &saved);
        QVERIFY(saved);
        QCOMPARE(titlesOf(program.items()), QStringList({QStringLiteral("from the shell"), QStringLiteral("from the program")}));
        QTRY_COMPARE(titlesOf(shell.items()), titlesOf(program.items()));
    }

    void corruptFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray good = fileWith(QStringLiteral("notes"), {QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("not json") << QByteArray("\x01\x02 this is not a notes file") << QStringLiteral("at byte");
        QTest::newRow("cut off half way") << good.left(good.size() / 2) << QStringLiteral("at byte");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
        QTest::newRow("list at top") << QByteArray("[1, 2, 3]") << QStringLiteral("no data object");
        QTest::newRow("another component's file") << fileWith(QStringLiteral("agenda"), {QStringLiteral("x")})
                                                  << QStringLiteral("not a notes file");
        QTest::newRow("items not a list") << QByteArray(R"({"kind": "notes", "version": 1, "items": {"a": 1}})")
                                          << QStringLiteral("no list of items");
    }

    void corruptFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = JsonStore::dataDirectory() + QStringLiteral("/notes.json");
        QVERIFY(writeFile(path, content));

        JsonStore store(QStringLiteral("notes"));
        QVERIFY(store.items().isEmpty());
        QVERIFY(store.isWritable());
        const QStringList kept = QDir(JsonStore::dataDirectory()).entryList({QStringLiteral("notes.json.corrupt-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = JsonStore::dataDirectory() + QLatin1Char('/') + kept.first();
        QCOMPARE(readFile(keptPath), content);
        QVERIFY(!QFile::exists(path));
        // The message names the file, why it was refused and where it went.
        const QString message = store.problem();
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(keptPath)), qPrintable(message));

        // Work goes on in a new file; the kept one is never written again.
        bool saved = false;
        addTitle(store, QStringLiteral("fresh"), &saved);
        QVERIFY2(saved, qPrintable(store.problem()));
        QCOMPARE(titlesOf(JsonStore(QStringLiteral("notes")).items()), QStringList{QStringLiteral("fresh")});
        QCOMPARE(readFile(keptPath), content);
    }

    // A file that goes bad while a store has it open: the next save keeps the
    // bad file aside and goes on from the last good items.
    void fileCorruptedWhileOpenKeepsTheLastGoodItems()
    {
        JsonStore store(QStringLiteral("tasks"));
        bool saved = false;
        addTitle(store, QStringLiteral("one"), &saved);
        QVERIFY(saved);
        const QByteArray bad("{ truncated");
        QVERIFY(writeFile(store.filePath(), bad));
        QSignalSpy problems(&store, &JsonStore::problemOccurred);
        addTitle(store, QStringLiteral("two"), &saved);
        QVERIFY2(saved, qPrintable(store.problem()));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(titlesOf(JsonStore(QStringLiteral("tasks")).items()), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
        const QStringList kept = QDir(JsonStore::dataDirectory()).entryList({QStringLiteral("tasks.json.corrupt-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(JsonStore::dataDirectory() + QLatin1Char('/') + kept.first()), bad);
    }

    void newerFormatIsLeftAlone()
    {
        const QByteArray content = fileWith(QStringLiteral("agenda"), {QStringLiteral("kept")}, 2);
        JsonStore probe(QStringLiteral("agenda"));
        QVERIFY(writeFile(probe.filePath(), content));

        JsonStore store(QStringLiteral("agenda"));
        QCOMPARE(titlesOf(store.items()), QStringList{QStringLiteral("kept")});
        QVERIFY(!store.isWritable());
        QVERIFY2(store.problem().contains(QStringLiteral("newer")), qPrintable(store.problem()));
        bool saved = true;
        addTitle(store, QStringLiteral("lost?"), &saved);
        QVERIFY(!saved);
        QCOMPARE(readFile(store.filePath()), content);
        QVERIFY(QDir(JsonStore::dataDirectory()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
    }

    void writerKilledMidSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("killed before the file is replaced") << true;
        QTest::newRow("left to finish") << false;
    }

    void writerKilledMidSaveLeavesTheOldFile()
    {
        QFETCH(bool, kill);
        JsonStore store(QStringLiteral("notes"));
        bool saved = false;
        addTitle(store, QStringLiteral("old"), &saved);
        QVERIFY(saved);
        const QByteArray before = readFile(store.filePath());

        QProcess writer;
        writer.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/demo_store_writer"),
                     {QStringLiteral("notes"), QStringLiteral("new"), kill ? QStringLiteral("hold") : QStringLiteral("finish")});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        if (kill) {
            QByteArray output;
            QTRY_VERIFY2_WITH_TIMEOUT((output += writer.readAllStandardOutput()).contains("writing"),
                                      qPrintable(QString::fromLocal8Bit(output + writer.readAllStandardError())), 20000);
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            QCOMPARE(readFile(store.filePath()), before);
            JsonStore reread(QStringLiteral("notes"));
            QCOMPARE(titlesOf(reread.items()), QStringList{QStringLiteral("old")});
            QVERIFY2(reread.problem().isEmpty(), qPrintable(reread.problem()));
        } else {
            QVERIFY(writer.waitForFinished(20000));
            QCOMPARE(writer.exitCode(), 0);
            JsonStore reread(QStringLiteral("notes"));
            QCOMPARE(titlesOf(reread.items()), QStringList({QStringLiteral("old"), QStringLiteral("new")}));
        }
    }
};

QTEST_GUILESS_MAIN(tst_DemoStore)
#include "tst_demostore.moc"
