// SPDX-License-Identifier: LGPL-2.1-or-later
// A standalone program or a one-component shell, started by the desktop activation tests (or by a bus daemon).
//
//   desktop_helper app <name> <log>      a PimUniqueApplication named <name>
//   desktop_helper handler <name> <log>  a shell whose handler takes the name of component <name>
//
// Both declare the options --new-note and --new <text>. Every newInstance (app only: the handler's is not virtual)
// and every activate appends one JSON object per line to <log>, with the process id, the arguments, the working
// directory and the startup id or the window system's activation token. On stdout the program writes one line:
// "ready <pid>" once it serves calls, or "handed-over <pid>" when another instance already runs. It ends by itself
// after a minute, so that one started by a bus daemon never outlives its test.
//
// Both activate()s answer --new=fail with 1 (the request could not be carried out) and --new=ask by opening a modal
// dialog nobody answers, after writing their log line.
#include "shellfixture.h"

#include <VantrelInterface/pimuniqueapplication.h>
#include <Zo/zoaboutdata.h>
#include <Zo/zowindowsystem.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdio>

namespace
{
QString logPath;

void write(
    const QString &event, const QStringList &arguments, const QString &workingDirectory, const QJsonObject &extra = {})
{
    QJsonObject entry = extra;
    entry.insert(QStringLiteral("event"), event);
    entry.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    entry.insert(QStringLiteral("args"), QJsonArray::fromStringList(arguments));
    entry.insert(QStringLiteral("cwd"), workingDirectory);
    entry.insert(QStringLiteral("token"), ZoWindowSystem::currentXdgActivationToken());
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(logPath));
        return;
    }
    log.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

/*! What activate() answers to \a arguments: see the top of the file. */
int outcomeOf(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--new=fail")))
        return 1;
    if (arguments.contains(QLatin1String("--new=ask"))) {
        QDialog question;
        question.setModal(true);
        question.exec();
    }
    return 0;
}

void addOptions(QCommandLineParser *parser)
{
    parser->addOption(QCommandLineOption(QStringLiteral("new-note"), QStringLiteral("Adds an empty note.")));
    parser->addOption(
        QCommandLineOption(QStringLiteral("new"), QStringLiteral("Adds a note."), QStringLiteral("text")));
}

class HelperApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    int newInstance(const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory) override
    {
        write(QStringLiteral("newInstance"), arguments, workingDirectory,
            { { QStringLiteral("startupId"), QString::fromUtf8(startupId) } });
        return PimUniqueApplication::newInstance(startupId, arguments, workingDirectory);
    }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        write(QStringLiteral("activate"), arguments, workingDirectory,
            { { QStringLiteral("mode"), QStringLiteral("app") } });
        return outcomeOf(arguments);
    }
};

class HelperHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using UniqueAppHandler::UniqueAppHandler;

    void addCommandLineOptions(QCommandLineParser *parser) override
    {
        // As a program's about data adds them: they must not become actions.
        parser->addHelpOption();
        parser->addVersionOption();
        addOptions(parser);
    }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        write(QStringLiteral("activate"), arguments, workingDirectory,
            { { QStringLiteral("mode"), QStringLiteral("handler") } });
        const int shown = UniqueAppHandler::activate(arguments, workingDirectory);
        return shown != 0 ? shown : outcomeOf(arguments);
    }
};

int runApplication(int argc, char **argv, const QString &name)
{
    HelperApplication app(argc, &argv);
    ZoAboutData about(name, name, QStringLiteral("1.0"));
    app.setAboutData(about);
    addOptions(app.cmdArgs());
    app.cmdArgs()->addPositionalArgument(QStringLiteral("mode"), QString());
    app.cmdArgs()->process(app);
    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("handed-over %lld\n", QCoreApplication::applicationPid());
        return 0;
    }
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    std::printf("ready %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    return app.exec();
}

int runHandler(int argc, char **argv, const QString &name)
{
    QApplication app(argc, argv);
    ShellCore core;
    ComponentPlugin plugin(&core, name);
    new HelperHandler(&plugin);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    std::printf("ready %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    return app.exec();
}
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: desktop_helper app|handler <name> <log>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    logPath = QString::fromLocal8Bit(argv[3]);
    return mode == QLatin1String("handler") ? runHandler(argc, argv, name) : runApplication(argc, argv, name);
}
