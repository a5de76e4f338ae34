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
    program.name = QStringLiteral("vantrel_agenda");
    program.title = QCoreApplication::translate("main", "Agenda");
    program.shortDescription = QCoreApplication::translate("main", "Your day at a glance.");
    program.handedOverMessage = QCoreApplication::translate(
        "main", "Agenda is already open, on its own or in the Vantrel shell: the request was handed over to it.");
    program.handOverFailedMessage = QCoreApplication::translate("main",
        "The running Agenda could not do all that was asked: its window says why. An entry it has not saved yet is "
        "kept and saved on its own once it can.");
    program.partLibrary = QStringLiteral("vantrel_agenda_part");
    program.iconName = QStringLiteral("x-office-calendar");
    program.addOptions = &Agenda::addOptions;
    program.requests = &Agenda::requestedEntries;
    program.addMethod = "addEntry";
    program.openMethod = "openFiles";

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
