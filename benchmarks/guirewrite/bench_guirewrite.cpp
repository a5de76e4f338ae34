// SPDX-License-Identifier: LGPL-2.1-or-later
// Cost of preparing a new part's GUI definition (Plugin::part(): strip the
// hidden tool bar actions, write the default file, switch the part to it)
// for generated documents of N tool bar actions, one in ten of them hidden.
// Floor: the same document written to a file with plain Qt calls and read
// back, which is what the switch to the written file costs at least.
#include "benchrounds.h"
#include "recordinghost.h"

#include <VantrelInterface/plugin.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtXml/QDomDocument>

#include <malloc.h>

#include <map>
#include <memory>

namespace
{
const int actionsPerToolBar = 100;

// Hands out the part prepared for the next part() call.
class RewritePlugin : public VantrelInterface::Plugin
{
public:
    RewritePlugin(RecordingHost *window, const QStringList &hidden)
        : Plugin(window, window, ZoPluginMetaData(), "vantrel_bench_rewrite")
        , m_hidden(hidden)
    { }

    QStringList invisibleToolbarActions() const override { return m_hidden; }

    ZoParts::Part *next = nullptr;

protected:
    ZoParts::Part *buildPart() override { return std::exchange(next, nullptr); }

private:
    QStringList m_hidden;
};

QString actionName(int i)
{
    return QStringLiteral("action_%1").arg(i, 6, 10, QLatin1Char('0'));
}

// A GUI document with a menu and \a count tool bar actions in tool bars of a hundred.
struct Document
{
    QDomDocument doc;
    QStringList hidden;
};

const Document &document(int count)
{
    static std::map<int, Document> documents;
    auto it = documents.find(count);
    if (it != documents.end())
        return it->second;
    Document &d = documents[count];
    QString xml = QStringLiteral("<!DOCTYPE gui><gui name=\"bench\"><MenuBar><Menu name=\"file\"><text>File</text>"
                                 "<Action name=\"file_quit\"/></Menu></MenuBar>");
    for (int i = 0; i < count; ++i) {
        if (i % actionsPerToolBar == 0)
            xml += QStringLiteral("<ToolBar name=\"bar%1\"><text>Bar %1</text>").arg(i / actionsPerToolBar);
        xml += QStringLiteral("<Action name=\"%1\"/>").arg(actionName(i));
        if (i % 10 == 5)
            d.hidden.append(actionName(i));
        if (i % actionsPerToolBar == actionsPerToolBar - 1 || i == count - 1)
            xml += QStringLiteral("</ToolBar>");
    }
    xml += QStringLiteral("</gui>");
    d.doc.setContent(xml);
    return d;
}

void rewrite(benchmark::State &state, int count)
{
    static RecordingHost window;
    const Document &source = document(count);
    RewritePlugin plugin(&window, source.hidden);
    ZoParts::Part *part = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        delete part;
        plugin.next = new ZoParts::Part(&window);
        plugin.next->setDOMDocument(source.doc.cloneNode(true).toDocument());
        state.ResumeTiming();
        part = plugin.part();
    }
    if (!part || part->xmlFile().isEmpty())
        BenchRounds::fail(state, "rewrite", "the part was not switched to the written file");
    delete part;
}

void rewriteFloor(benchmark::State &state, int count, const QString &fileName)
{
    const Document &source = document(count);
    for (auto _ : state) {
        state.PauseTiming();
        const QDomDocument doc = source.doc.cloneNode(true).toDocument();
        state.ResumeTiming();
        QFile out(fileName);
        out.open(QIODevice::WriteOnly);
        out.write(doc.toString(1).toUtf8());
        out.close();
        QFile in(fileName);
        in.open(QIODevice::ReadOnly);
        QDomDocument back;
        back.setContent(&in);
        benchmark::DoNotOptimize(back.documentElement());
    }
}
}

int main(int argc, char **argv)
{
    // The heap is kept rather than handed back to the system after each run:
    // on this kind of virtual machine a page fault costs microseconds, and a
    // document of 10 000 actions, built and freed at each run, would then
    // mostly time the kernel's page faults, in the figure and its floor alike.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);

    // The default files go to a data directory of our own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString floorFile = data.filePath(QStringLiteral("floor.rc"));
    for (int count : { 1000, 10000 }) {
        const std::string name = "rewrite/" + std::to_string(count);
        BenchRounds::add(name, [count](benchmark::State &state) { rewrite(state, count); });
        BenchRounds::add(
            name + "/floor", [count, floorFile](benchmark::State &state) { rewriteFloor(state, count, floorFile); });
    }
    return BenchRounds::run(argc, argv);
}
