// SPDX-License-Identifier: LGPL-2.1-or-later
// Helper for the Zo tests, by its first argument:
//   platform  prints "x11=<bool> wayland=<bool>" as ZoWindowSystem sees the platform;
//   about     makes a ZoAboutData the program's before the application object
//             exists, as programs commonly do, then processes the command line
//             with the options it sets up (so --help and --version print and
//             exit) and prints "ran <application name>: <display name>".
#include <Zo/zoaboutdata.h>
#include <Zo/zowindowsystem.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    ZoAboutData about(QStringLiteral("vantreltestapp"), QStringLiteral("Vantrel Test App"), QStringLiteral("1.2.3"));
    about.setShortDescription(QStringLiteral("A program that tests about-data"));
    if (mode == "about")
        ZoAboutData::setApplicationData(about);

    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);

    if (mode == "platform") {
        out << "x11=" << (ZoWindowSystem::isPlatformX11() ? "true" : "false")
            << " wayland=" << (ZoWindowSystem::isPlatformWayland() ? "true" : "false") << Qt::endl;
        return 0;
    }
    if (mode == "about") {
        QCommandLineParser parser;
        about.setupCommandLine(&parser);
        args.removeAt(1);
        parser.process(args);
        about.processCommandLine(&parser);
        out << "ran " << QCoreApplication::applicationName() << ": " << QGuiApplication::applicationDisplayName()
            << Qt::endl;
        return 0;
    }
    return 2;
}
