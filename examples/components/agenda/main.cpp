// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-agenda: the agenda component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends.
#include "agendadata.h"
#include "standaloneapplication.h"
#include "standalonewindow.h"

#include <Zo/zoparts_part.h>

#include <QtCore/QTimer>

using namespace VantrelDemo;

int main(int argc, char *argv[])
{
    StandaloneApplication app(argc, &argv);
    StandaloneProgram program;
    program.name = QString::fromLatin1(Agenda::applicationName);
    program.title = QCoreApplication::translate("main", "Agenda");
    program.shortDescription = QCoreApplication::translate("main", "Your day at a glance.");
    program.handedOverMessage = Agenda::handedOverMessage();
    program.handOverFailedMessage = Agenda::handOverFailedMessage();
    program.partLibrary = QStringLiteral("vantrel_agenda_part");
    program.iconName = QStringLiteral("x-office-calendar");
    program.addOptions = &Agenda::addOptions;
    program.requests = &Agenda::requestedEntries;
    program.addMethod = "addEntry";

    // Without the shell's clock the program watches the date itself.
    QTimer dayTimer;
    return app.run(program, [&dayTimer](StandaloneWindow &window) {
        QObject::connect(&dayTimer, &QTimer::timeout, &window, [&window, today = QDate::currentDate()]() mutable {
            if (QDate::currentDate() == today || !window.part())
                return;
            today = QDate::currentDate();
            QMetaObject::invokeMethod(window.part(), "setToday", Qt::DirectConnection, Q_ARG(QDate, today));
        });
        dayTimer.start(60000);
    });
}
