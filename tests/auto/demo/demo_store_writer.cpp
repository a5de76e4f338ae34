// SPDX-License-Identifier: LGPL-2.1-or-later
// Test helper: changes a demo component's store from a process of its own.
//   demo_store_writer add <kind> <count> <prefix>
//       adds <count> items titled "<prefix> <n>" one by one, printing
//       "saved <n>" as soon as each is confirmed; ends 1 at the first failure.
//   demo_store_writer part <kind> <text> [<bytes>]
//       loads the component's part, fills the file system of the data folder
//       up to <bytes> left when given, adds <text> through the part as a user
//       would, and prints "added", or "problem: <message>" and "kept: <what
//       the window still shows>" and "stored: <items that can be read>";
//       ends 1 when it was not added. After a fill, the filler is removed
//       and the kept entry saved again: "saved later: yes, stored: <n>".
//   demo_store_writer fill <bytes>
//       fills the file system of the data folder up to <bytes> left.
// With --limit-file-size <bytes> before the mode, files may grow no larger.
#include "demostore.h"
#include "standalonewindow.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QStorageInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using VantrelDemo::ItemStore;

namespace
{
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int add(const QString &kind, int count, const QString &prefix)
{
    ItemStore store(kind);
    for (int n = 1; n <= count; ++n) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), ItemStore::newId());
        item.insert(QStringLiteral("title"), prefix + QLatin1Char(' ') + QString::number(n));
        if (!store.addItem(item)) {
            say(QStringLiteral("problem: ") + store.problem());
            return 1;
        }
        say(QStringLiteral("saved %1").arg(n));
    }
    return 0;
}

int fill(qint64 left);

int throughPart(const QString &kind, const QString &text, qint64 fillTo)
{
    VantrelDemo::addPluginDirectories();
    const auto result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(QStringLiteral("vantrel_%1_part").arg(kind)));
    if (!result.plugin) {
        say(QStringLiteral("no part: ") + result.errorString);
        return 2;
    }
    ZoParts::Part *part = result.plugin;
    if (fillTo >= 0 && fill(fillTo) != 0)
        return 2;
    const char *method = kind == QLatin1String("notes") ? "addNote"
        : kind == QLatin1String("agenda")               ? "addEntry"
                                                        : "addTask";
    QString id;
    QMetaObject::invokeMethod(part, method, Qt::DirectConnection, Q_RETURN_ARG(QString, id), Q_ARG(QString, text));
    if (!id.isEmpty()) {
        say(QStringLiteral("added"));
        delete part;
        return 0;
    }
    QString problem;
    QMetaObject::invokeMethod(part, "problem", Qt::DirectConnection, Q_RETURN_ARG(QString, problem));
    say(QStringLiteral("problem: ") + problem);
    QStringList kept;
    if (kind == QLatin1String("notes")) {
        QMetaObject::invokeMethod(part, "unsavedTexts", Qt::DirectConnection, Q_RETURN_ARG(QStringList, kept));
    } else {
        const auto *input = part->widget()->findChild<QLineEdit *>(kind + QStringLiteral("Input"));
        if (input)
            kept.append(input->text());
    }
    for (const QString &text : std::as_const(kept))
        say(QStringLiteral("kept: ") + text);
    say(QStringLiteral("stored: %1").arg(ItemStore(kind).count()));
    if (fillTo >= 0) {
        // Room again: what was kept is saved by the part's next save, which
        // the shell also asks for before it closes.
        QFile::remove(ItemStore::dataDirectory() + QStringLiteral("/filler"));
        bool saved = false;
        QMetaObject::invokeMethod(part, "flush", Qt::DirectConnection, Q_RETURN_ARG(bool, saved));
        say(QStringLiteral("saved later: %1, stored: %2")
                .arg(saved ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(ItemStore(kind).count()));
    }
    delete part;
    return 1;
}

int fill(qint64 left)
{
    const QString dir = ItemStore::dataDirectory();
    QStorageInfo storage(dir);
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return 2;
    const QByteArray block(4096, 'f');
    while (storage.bytesAvailable() > left + block.size()) {
        if (filler.write(block) != block.size())
            return 2;
        filler.flush();
        storage.refresh();
    }
    return 0;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--limit-file-size")) {
        // A file that cannot grow: writes past the limit fail instead of
        // ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = args.at(1).toULongLong();
        const rlimit limit { bytes, bytes };
        setrlimit(RLIMIT_FSIZE, &limit);
        args = args.mid(2);
    }
    const QString mode = args.value(0);
    if (mode == QLatin1String("add") && args.size() == 4)
        return add(args.at(1), args.at(2).toInt(), args.at(3));
    if (mode == QLatin1String("part") && (args.size() == 3 || args.size() == 4))
        return throughPart(args.at(1), args.at(2), args.size() == 4 ? args.at(3).toLongLong() : -1);
    if (mode == QLatin1String("fill") && args.size() == 2)
        return fill(args.at(1).toLongLong());
    return 2;
}
