// SPDX-License-Identifier: LGPL-2.1-or-later
// Helper for tst_core: builds a host window and prints its clock, one line each:
// "start <date-time>" after construction, "day <date>" and "minute <date-time>"
// for every signal. Quits once it has printed the given number of minute
// signals after the first day signal (or ten minute signals in all). With a
// second argument it switches the process to that time zone right after
// construction ("zone <date-time>" shows the local time it sees then).
#include "recordinghost.h"

#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <ctime>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int ticks = args.value(1).toInt();
    const QString zone = args.value(2);

    QTextStream out(stdout);
    auto print = [&out](const QString &line) { out << line << Qt::endl; };

    RecordingHost window;
    print(QLatin1String("start ") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs));

    int minutes = 0;
    int minutesAfterDay = -1;
    QObject::connect(&window, &VantrelInterface::Core::dayChanged, &app, [&](const QDate &date) {
        print(QLatin1String("day ") + date.toString(Qt::ISODate));
        if (minutesAfterDay < 0)
            minutesAfterDay = 0;
    });
    QObject::connect(&window, &VantrelInterface::Core::minuteChanged, &app, [&](const QDateTime &time) {
        print(QLatin1String("minute ") + time.toString(Qt::ISODateWithMs));
        if (minutesAfterDay >= 0)
            ++minutesAfterDay;
        if (++minutes >= 10 || minutesAfterDay >= ticks)
            app.quit();
    });

    if (!zone.isEmpty()) {
        qputenv("TZ", zone.toLocal8Bit());
        tzset();
        print(QLatin1String("zone ") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    }
    return app.exec();
}
