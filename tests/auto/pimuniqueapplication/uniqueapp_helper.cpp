// SPDX-License-Identifier: LGPL-2.1-or-later
// A standalone program built on PimUniqueApplication, started by the tests.
//
// Environment:
//   VANTREL_HELPER_APP      application name (and so bus name and object path)
//   VANTREL_HELPER_LOG      file to which every newInstance and activate call
//                           appends one JSON object per line
//   VANTREL_HELPER_WINDOWS  number of hidden main windows the instance makes
//   VANTREL_HELPER_WAIT_MS  how long start() waits for the running instance
//   VANTREL_HELPER_MODAL    when set, activate() of every handed-over start
//                           logs, then opens a modal dialog that stays open
//   VANTREL_HELPER_BUSY_MS  activate() of every handed-over start logs, then
//                           keeps the GUI thread busy for that many ms
// The command line is handed to start() as it is. On stdout the program writes
// one line: "instance <pid>" when it runs as the single instance (it then
// serves calls until it is killed), "handed-over <pid> <reply>" when start()
// returned false, with the integer the running instance answered (it then
// exits with 0).
#include <VantrelInterface/pimuniqueapplication.h>
#include <Zo/zoaboutdata.h>
#include <Zo/zowindowsystem.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtGui/QWindow>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
QJsonValue envValue(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return QJsonValue::Null;
    return QString::fromUtf8(qgetenv(name));
}

class HelperApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    int newInstance(const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory) override
    {
        QJsonObject entry;
        entry.insert(QStringLiteral("event"), QStringLiteral("newInstance"));
        entry.insert(QStringLiteral("startupId"), QString::fromLatin1(startupId.toHex()));
        write(entry);
        return PimUniqueApplication::newInstance(startupId, arguments, workingDirectory);
    }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        QJsonObject entry;
        entry.insert(QStringLiteral("event"), QStringLiteral("activate"));
        entry.insert(QStringLiteral("args"), QJsonArray::fromStringList(arguments));
        entry.insert(QStringLiteral("cwd"), workingDirectory);
        entry.insert(QStringLiteral("platform"), QGuiApplication::platformName());
        entry.insert(QStringLiteral("applicationName"), QCoreApplication::applicationName());
        entry.insert(QStringLiteral("styleSheet"), styleSheet());
        entry.insert(QStringLiteral("token"), ZoWindowSystem::currentXdgActivationToken());
        entry.insert(QStringLiteral("tokenAtShow"), tokenAtShow);
        entry.insert(QStringLiteral("chromiumFlags"), envValue("QTWEBENGINE_CHROMIUM_FLAGS"));
        entry.insert(QStringLiteral("libraryPaths"), QJsonArray::fromStringList(QCoreApplication::libraryPaths()));
        write(entry);
        if (++activations > 1 && qEnvironmentVariableIsSet("VANTREL_HELPER_MODAL")) {
            QDialog question;
            question.setModal(true);
            question.exec();
        }
        if (activations > 1 && qEnvironmentVariableIsSet("VANTREL_HELPER_BUSY_MS"))
            QThread::msleep(qEnvironmentVariableIntValue("VANTREL_HELPER_BUSY_MS")); // long work, events unserved
        return 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The token the window system holds when the window is shown, i.e.
        // before newInstance activates it.
        if (event->type() == QEvent::Show)
            tokenAtShow = ZoWindowSystem::currentXdgActivationToken();
        return PimUniqueApplication::eventFilter(watched, event);
    }

    QJsonValue tokenAtShow = QJsonValue::Null;
    int activations = 0;

private:
    static void write(QJsonObject entry)
    {
        entry.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        const QString path = qEnvironmentVariable("VANTREL_HELPER_LOG");
        if (path.isEmpty())
            return;
        QFile log(path);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return;
        }
        // One write per entry: several helpers may append to the same file.
        log.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }
};
}

int main(int argc, char **argv)
{
    HelperApplication app(argc, &argv);
    const QString name = qEnvironmentVariable("VANTREL_HELPER_APP");
    ZoAboutData about(name, name, QStringLiteral("1.0"));
    app.setAboutData(about);
    if (qEnvironmentVariableIsSet("VANTREL_HELPER_WAIT_MS"))
        VantrelInterface::PimUniqueApplication::setHandOverTimeout(
            qEnvironmentVariableIntValue("VANTREL_HELPER_WAIT_MS"));

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("handed-over %lld %d\n", QCoreApplication::applicationPid(),
            VantrelInterface::PimUniqueApplication::handOverReply());
        return 0;
    }

    std::vector<std::unique_ptr<QMainWindow>> windows;
    const int windowCount = qEnvironmentVariableIntValue("VANTREL_HELPER_WINDOWS");
    for (int i = 0; i < windowCount; ++i) {
        windows.push_back(std::make_unique<QMainWindow>());
        windows.back()->installEventFilter(&app);
    }

    std::printf("instance %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    return app.exec();
}
