// SPDX-License-Identifier: LGPL-2.1-or-later
// Test helper: adds one item to a demo data file through the store's normal
// save. With "hold" it stops after the new content is written and before it
// replaces the file, says "writing" and waits to be killed.
//   demo_store_writer <kind> <title> hold|finish
#include "demostore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    VantrelDemo::JsonStore store(args.at(1));
    if (args.at(3) == QLatin1String("hold")) {
        store.setBeforeCommit([] {
            std::printf("writing\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        });
    }
    const QString title = args.at(2);
    // A large item makes the write take real work, as a big file would.
    const QString padding(256 * 1024, QLatin1Char('x'));
    const bool saved = store.update([&](QJsonArray &items) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), VantrelDemo::JsonStore::newId());
        item.insert(QStringLiteral("title"), title);
        item.insert(QStringLiteral("padding"), padding);
        items.append(item);
    });
    std::printf("%s\n", saved ? "saved" : qPrintable(store.problem()));
    return saved ? 0 : 1;
}
