// SPDX-License-Identifier: LGPL-2.1-or-later
// What the tasks part, the shell's tasks plug-in and the tasks program share:
// the layout of a task in the data file and the tasks program's options,
// which its CMake call describes (vantrel_tasks_program.h).
#ifndef VANTRELDEMO_TASKSDATA_H
#define VANTRELDEMO_TASKSDATA_H

#include "vantrel_tasks_program.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>

namespace VantrelDemo::Tasks
{
// A task is {"id", "title", "done": bool}.
inline QString title(const QJsonObject &task)
{
    return task.value(QStringLiteral("title")).toString();
}

inline bool isDone(const QJsonObject &task)
{
    return task.value(QStringLiteral("done")).toBool();
}

/*!
 * Adds the tasks program's options, and the calendar files it opens; the
 * shell's hand-over parses with the same set.
 */
inline void addOptionsAndFiles(QCommandLineParser *parser)
{
    addOptions(parser);
    parser->addPositionalArgument(QStringLiteral("files"),
        QCoreApplication::translate("Tasks", "Calendar files (.ics) whose to-dos are added."),
        QStringLiteral("[files...]"));
}

/*! The titles of the tasks a parsed command line asks to add. */
inline QStringList requestedTasks(const QCommandLineParser &parser)
{
    return parser.values(addOption());
}
}

#endif
