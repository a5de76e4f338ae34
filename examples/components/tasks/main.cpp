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
    program.name = QString::fromLatin1(Tasks::applicationName);
    program.title = QCoreApplication::translate("main", "Tasks");
    program.shortDescription = QCoreApplication::translate("main", "What needs doing, ticked off when done.");
    program.handedOverMessage = Tasks::handedOverMessage();
    program.handOverFailedMessage = Tasks::handOverFailedMessage();
    program.partLibrary = QStringLiteral("vantrel_tasks_part");
    program.iconName = QStringLiteral("task-due");
    program.addOptions = &Tasks::addOptionsAndFiles;
    program.requests = &Tasks::requestedTasks;
    return app.run(program);
}
