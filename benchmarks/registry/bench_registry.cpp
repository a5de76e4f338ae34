// SPDX-License-Identifier: LGPL-2.1-or-later
// Cost of Core::createPart: the registry look-up with 1, 100 and 1000 part
// libraries registered, and the first load of a part from its plugin file.
#include <VantrelInterface/core.h>

#include <Zo/zoparts_part.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace
{
class Window : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *) override { }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override { }
};

// Part libraries are symbolic links to one plugin file: each name is its own
// registry key, while the system loads the code once.
QTemporaryDir *libraryDir()
{
    static QTemporaryDir dir;
    return &dir;
}

QByteArray libraryName(int i)
{
    const QString path = libraryDir()->filePath(QStringLiteral("part%1.so").arg(i, 4, 10, QLatin1Char('0')));
    if (!QFile::exists(path))
        QFile::link(QStringLiteral(BENCH_PART_FILE), path);
    return path.toLatin1();
}

void BM_CreatePartRegistered(benchmark::State &state)
{
    const int count = int(state.range(0));
    Window window;
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i) {
        names.append(libraryName(i));
        if (!window.createPart(names.last().constData())) {
            state.SkipWithError(qPrintable(window.lastErrorMessage()));
            return;
        }
    }
    // Ask for the one in the middle of the key order.
    const QByteArray wanted = names.at(count / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(window.createPart(wanted.constData()));
    state.SetComplexityN(count);
}
BENCHMARK(BM_CreatePartRegistered)->Arg(1)->Arg(100)->Arg(1000)->Complexity(benchmark::oLogN);

void BM_CreatePartFirstLoad(benchmark::State &state)
{
    Window window;
    const QByteArray name = libraryName(9999);
    for (auto _ : state) {
        ZoParts::Part *part = window.createPart(name.constData());
        state.PauseTiming();
        delete part;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreatePartFirstLoad);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
