// SPDX-License-Identifier: LGPL-2.1-or-later
// Cost of Core::createPart, each figure beside its floor:
//  - registry/N: the look-up of a registered library with N libraries
//    registered; floor: the bare look-up of the same key in a QMap of the
//    same N entries, with a key that is not copied.
//  - first-load: the first createPart of a library, from its plugin file;
//    floor: loading the same kind of file with QPluginLoader and asking its
//    factory for the part directly. Every run loads a file of its own (a copy,
//    so that the system maps and links it afresh).
#include "benchrounds.h"
#include "recordinghost.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QPluginLoader>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

namespace
{
QTemporaryDir &libraryDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Registered part libraries are symbolic links to one plugin file: each name
// is its own registry key, while the system loads the code once.
QByteArray linkedLibrary(int i)
{
    const QString path = libraryDir().filePath(QStringLiteral("part%1.so").arg(i, 4, 10, QLatin1Char('0')));
    if (!QFile::exists(path))
        QFile::link(QStringLiteral(BENCH_PART_FILE), path);
    return QFile::encodeName(path);
}

// A fresh copy of the plugin file, loaded by no one yet.
QByteArray copiedLibrary()
{
    static int next = 0;
    const QString path = libraryDir().filePath(QStringLiteral("copy%1.so").arg(next++));
    QFile::copy(QStringLiteral(BENCH_PART_FILE), path);
    return QFile::encodeName(path);
}

// A window with \a count registered libraries, its registry mirrored in a
// plain map, and the key asked for: the one in the middle of the key order.
struct Registry
{
    std::unique_ptr<RecordingHost> window = std::make_unique<RecordingHost>();
    QMap<QByteArray, ZoParts::Part *> mirror;
    QByteArray wanted;
    QString error;
};

Registry &registry(int count)
{
    static std::map<int, std::unique_ptr<Registry>> registries;
    std::unique_ptr<Registry> &slot = registries[count];
    if (slot)
        return *slot;
    slot = std::make_unique<Registry>();
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i) {
        names.append(linkedLibrary(i));
        ZoParts::Part *part = slot->window->createPart(names.last().constData());
        if (!part) {
            slot->error = slot->window->lastErrorMessage();
            break;
        }
        slot->mirror.insert(names.last(), part);
    }
    std::sort(names.begin(), names.end());
    slot->wanted = names.value(count / 2);
    return *slot;
}

void lookUp(benchmark::State &state, int count)
{
    Registry &r = registry(count);
    if (!r.error.isEmpty())
        return BenchRounds::fail(state, "registry", r.error.toStdString());
    const char *wanted = r.wanted.constData();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.window->createPart(wanted));
}

void lookUpFloor(benchmark::State &state, int count)
{
    Registry &r = registry(count);
    const char *wanted = r.wanted.constData();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.mirror.value(QByteArray::fromRawData(wanted, qstrlen(wanted))));
}

void firstLoad(benchmark::State &state)
{
    static RecordingHost window;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray file = copiedLibrary();
        state.ResumeTiming();
        if (!window.createPart(file.constData()))
            return BenchRounds::fail(state, "first-load", window.lastErrorMessage().toStdString());
    }
}

void firstLoadFloor(benchmark::State &state)
{
    static RecordingHost window;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray file = copiedLibrary();
        state.ResumeTiming();
        QPluginLoader loader(QFile::decodeName(file));
        auto *factory = qobject_cast<ZoPluginFactory *>(loader.instance());
        QObject *part = factory ? factory->create("ZoParts::Part", &window, &window, {}) : nullptr;
        if (!part)
            return BenchRounds::fail(state, "first-load floor", loader.errorString().toStdString());
    }
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int count : { 1, 100, 1000 }) {
        const std::string name = "registry/" + std::to_string(count);
        BenchRounds::add(name, [count](benchmark::State &state) { lookUp(state, count); });
        BenchRounds::add(name + "/floor", [count](benchmark::State &state) { lookUpFloor(state, count); });
    }
    // One load per run: a run of several would mostly time the loader's
    // growing bookkeeping of already loaded files.
    BenchRounds::add("first-load", firstLoad, 1);
    BenchRounds::add("first-load/floor", firstLoadFloor, 1);
    return BenchRounds::run(argc, argv);
}
