// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-agenda: the agenda component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends. "--sync" syncs the
// agenda and the tasks without a window, or has the running instance do it.
#include "agendadata.h"
#include "componentpart.h"
#include "standaloneapplication.h"
#include "standalonewindow.h"
#include "syncmodule.h"

#include <Zo/zoparts_part.h>

#include <QtCore/QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace VantrelDemo;

namespace
{
class AgendaSync : public BackgroundWork
{
public:
    bool isAsked(const QCommandLineParser &parser) const override { return Agenda::syncRequested(parser); }

    QString refusal(const QCommandLineParser &parser) const override
    {
        if (Agenda::requestedEntries(parser).isEmpty())
            return QString();
        return QCoreApplication::translate(
            "main", "--sync is done on its own: start vantrel-agenda once to add the entry, and once to sync.");
    }

    // The sync itself is in the sync module, loaded only for a start that
    // asks for it (or an instance that is asked).
    int runHere() override { return m_sync.syncHere(); }

    void beforeHandOver() override
    {
        m_sync.beforeHandOver(QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "vantrel_agenda"),
            QCoreApplication::translate("main", "Agenda"));
    }

    int afterHandOver(int reply) override
    {
        if (reply != 0) {
            std::fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate("main", "The running Agenda could not begin the sync.")));
            return reply;
        }
        // The instance ended in between and this process took its place.
        if (m_sync.hasRequests())
            return m_sync.waitHere();
        return m_sync.waitForHandedOver();
    }

    int request() override { return m_sync.request(); }

private:
    Sync::OnDemandCommandLineSync m_sync;
};

// Whether the command line asks for a sync (its options end at "--").
bool asksForSync(int argc, char *argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--sync") == 0)
            return true;
    }
    return false;
}
}

int main(int argc, char *argv[])
{
    // A sync shows no window, here or in the running instance, so it needs
    // no display: it runs from a timer, or over ssh, without one.
    if (asksForSync(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StandaloneApplication app(argc, &argv);
    StandaloneProgram program;
    program.name = QString::fromLatin1(Agenda::applicationName);
    program.title = QCoreApplication::translate("main", "Agenda");
    program.shortDescription = QCoreApplication::translate("main", "Your day at a glance.");
    program.handedOverMessage = Agenda::handedOverMessage();
    program.handOverFailedMessage = Agenda::handOverFailedMessage();
    program.partLibrary = QStringLiteral("vantrel_agenda_part");
    program.iconName = QStringLiteral("x-office-calendar");
    program.addOptions = &Agenda::addOptionsAndFiles;
    program.requests = &Agenda::requestedEntries;
    program.background = std::make_shared<AgendaSync>();

    // Without the shell's clock the program watches the date itself.
    QTimer dayTimer;
    return app.run(program, [&dayTimer](StandaloneWindow &window) {
        QObject::connect(&dayTimer, &QTimer::timeout, &window, [&window, today = QDate::currentDate()]() mutable {
            ComponentPart *part = componentPart(window.part());
            if (QDate::currentDate() == today || !part)
                return;
            today = QDate::currentDate();
            part->setToday(today);
        });
        dayTimer.start(60000);
    });
}
