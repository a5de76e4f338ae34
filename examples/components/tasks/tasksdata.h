// SPDX-License-Identifier: LGPL-2.1-or-later
// What the tasks part and the shell's tasks plug-in share: the layout of a
// task in the data file.
#ifndef VANTRELDEMO_TASKSDATA_H
#define VANTRELDEMO_TASKSDATA_H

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
}

#endif
