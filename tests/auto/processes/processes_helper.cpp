// Helper for the process lookup tests. With "--wait" it reports "ready" and
// runs until its standard input closes; started without arguments, as the
// activation starts it, it writes its pid to the file named by
// VANTREL_PROCESSES_MARKER (whole or not at all) and ends.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--wait")) {
        QTextStream out(stdout);
        out << "ready" << Qt::endl;
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 1;
        while (!in.readLine().isEmpty()) { }
        return 0;
    }
    QSaveFile marker(qEnvironmentVariable("VANTREL_PROCESSES_MARKER"));
    if (!marker.open(QIODevice::WriteOnly))
        return 1;
    marker.write(QByteArray::number(QCoreApplication::applicationPid()));
    return marker.commit() ? 0 : 1;
}
