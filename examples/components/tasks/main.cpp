// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-tasks: the tasks component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends.
#include "standaloneapplication.h"
#include "tasksdata.h"

using namespace VantrelDemo;

int main(int argc, char *argv[])
{
    StandaloneApplication app(argc, &argv);
    StandaloneProgram program;
    program.name = QStringLiteral("vantrel_tasks");
    program.title = QCoreApplication::translate("main", "Tasks");
    program.shortDescription = QCoreApplication::translate("main", "What needs doing, ticked off when done.");
    program.handedOverMessage = QCoreApplication::translate(
        "main", "Tasks is already open, on its own or in the Vantrel shell: the request was handed over to it.");
    program.handOverFailedMessage = QCoreApplication::translate("main",
        "The running Tasks could not do all that was asked: its window says why. A task it has not saved yet is kept "
        "and saved on its own once it can.");
    program.partLibrary = QStringLiteral("vantrel_tasks_part");
    program.iconName = QStringLiteral("task-due");
    program.addOptions = &Tasks::addOptions;
    program.requests = &Tasks::requestedTasks;
    program.addMethod = "addTask";
    program.openMethod = "openFiles";
    return app.run(program);
}
