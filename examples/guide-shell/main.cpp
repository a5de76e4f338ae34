// SPDX-License-Identifier: LGPL-2.1-or-later
//! [main]
// guide-shell: a shell for the components whose plugin files lie in the
// folders given on the command line (default: the program's own folder).
#include "guideshell.h"

#include <VantrelInterface/plugin.h>

#include <QtCore/QCommandLineParser>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("guide-shell"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folders"), QStringLiteral("Folders holding plugin files."));
    parser.process(app);
    QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        folders.append(QCoreApplication::applicationDirPath());

    GuideShell window;
    for (const QString &folder : std::as_const(folders)) {
        const QStringList errors = window.loadPlugins(folder);
        for (const QString &error : errors)
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    QStringList titles;
    const QList<VantrelInterface::Plugin *> plugins = window.plugins();
    for (const VantrelInterface::Plugin *plugin : plugins)
        titles.append(plugin->title());
    std::printf("Loaded %d component(s): %s\n", int(titles.size()), qPrintable(titles.join(QStringLiteral(", "))));
    std::fflush(stdout);

    window.resize(800, 500);
    window.show();
    return app.exec();
}
//! [main]
