// SPDX-License-Identifier: LGPL-2.1-or-later
//! [main]
// guide-shell: a shell for the components installed beside the library,
// and for those in the folders of VANTRELINTERFACE_PLUGIN_PATH.
#include "guideshell.h"

#include <VantrelInterface/ComponentPlugins>
#include <VantrelInterface/Plugin>

#include <QtCore/QCommandLineParser>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("guide-shell"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.process(app);

    GuideShell window;
    // The library lists the installed plug-ins and makes their folders known
    // to Core::createPart(), which looks the part plugin files up there.
    const QStringList errors = window.loadPlugins(VantrelInterface::installedComponentPlugins());
    for (const QString &error : errors)
        std::fprintf(stderr, "%s\n", qPrintable(error));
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
