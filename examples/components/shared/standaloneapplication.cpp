// SPDX-License-Identifier: LGPL-2.1-or-later
#include "standaloneapplication.h"
#include "componentpart.h"
#include "demolook.h"
#include "demopart.h"
#include "demotranslations.h"
#include "openedfile.h"
#include "standalonewindow.h"

#include <Zo/zoaboutdata.h>
#include <Zo/zoparts_part.h>

#include <QtCore/QCommandLineParser>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <cstdio>
#include <cstdlib>

using namespace VantrelDemo;

StandaloneApplication::StandaloneApplication(int &argc, char **argv[])
    : PimUniqueApplication(argc, argv)
{
    // Before main() makes the program's texts.
    loadTranslations();
}

StandaloneApplication::~StandaloneApplication() = default;

int StandaloneApplication::run(
    const StandaloneProgram &program, const std::function<void(StandaloneWindow &window)> &prepare)
{
    m_program = program;
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-demo"));
    ZoAboutData about(program.name, program.title, QStringLiteral("0.1"));
    about.setShortDescription(program.shortDescription);
    setAboutData(about);
    program.addOptions(cmdArgs());
    cmdArgs()->process(*this);
    if (program.background && program.background->isAsked(*cmdArgs()))
        return runWithoutWindow();

    if (!PimUniqueApplication::start(QCoreApplication::arguments())) {
        // The running instance answers non-zero when it could not do what
        // was asked (its window says why): never reported as done.
        const int reply = PimUniqueApplication::handOverReply();
        if (reply != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(program.handOverFailedMessage));
            return reply;
        }
        std::printf("%s\n", qPrintable(program.handedOverMessage));
        return 0;
    }

    // The part is found by its name in the library's plug-in folders, which
    // the application made library paths.
    setUpLook();
    StandaloneWindow window(program.partLibrary, program.title);
    window.setWindowIcon(icon(program.iconName));
    m_window = &window;
    addPending();
    if (prepare)
        prepare(window);
    window.show();
    return exec();
}

int StandaloneApplication::runWithoutWindow()
{
    BackgroundWork &work = *m_program.background;
    const QString refusal = work.refusal(*cmdArgs());
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return EXIT_FAILURE;
    }
    // With no instance running the work is done here, without taking the
    // program's bus name: a start meanwhile that asks for the window becomes
    // the instance and opens it, rather than handing over to a process that
    // has none and ends soon.
    const QString service = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + m_program.name;
    QDBusConnectionInterface *daemon = QDBusConnection::sessionBus().interface();
    if (!daemon || !daemon->isServiceRegistered(service).value())
        return work.runHere();
    work.beforeHandOver();
    // True only when the instance ended in between: this process took its
    // place and its name for as long as the work takes, and activate() has
    // asked for the work here, which is then waited for in the same way.
    PimUniqueApplication::start(QCoreApplication::arguments());
    return work.afterHandOver(PimUniqueApplication::handOverReply());
}

bool StandaloneApplication::asksForBackgroundWork(const QStringList &arguments) const
{
    if (!m_program.background)
        return false;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    m_program.addOptions(&parser);
    parser.parse(arguments);
    return m_program.background->isAsked(parser);
}

bool StandaloneApplication::showsWindowFor(const QStringList &arguments) const
{
    return !asksForBackgroundWork(arguments);
}

int StandaloneApplication::activate(const QStringList &arguments, const QString &workingDirectory)
{
    if (asksForBackgroundWork(arguments))
        return m_program.background->request();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    m_program.addOptions(&parser);
    parser.parse(arguments);
    m_pending += m_program.requests(parser);
    m_pendingFiles += filePaths(parser.positionalArguments(), workingDirectory);
    switch (addPending()) {
    case HandedOver::Saved:
        return 0;
    case HandedOver::Kept:
        return 1;
    case HandedOver::Refused:
        return handOverRefused;
    }
    return handOverRefused;
}

HandedOver StandaloneApplication::addPending()
{
    ComponentPart *part = componentPart(m_window ? m_window->part() : nullptr);
    // Before the window is made, what was asked for waits for it.
    if (!part)
        return HandedOver::Saved;
    // The part keeps what it could not save on screen and says why.
    const HandedOver done = handOver(part, m_pending, m_pendingFiles);
    m_pending.clear();
    m_pendingFiles.clear();
    return done;
}
