// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-agenda: the agenda component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends.
#include "agendadata.h"
#include "demolook.h"
#include "standalonewindow.h"

#include <VantrelInterface/pimuniqueapplication.h>

#include <Zo/zoaboutdata.h>
#include <Zo/zoparts_part.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <cstdio>

using namespace VantrelDemo;

namespace
{
class AgendaApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    // Runs for this process's own arguments and for each later start.
    int activate(const QStringList &arguments, const QString &) override
    {
        QCommandLineParser parser;
        parser.addHelpOption();
        parser.addVersionOption();
        Agenda::addOptions(&parser);
        parser.parse(arguments);
        m_pending += Agenda::requestedEntries(parser);
        addPending();
        return 0;
    }

    void setWindow(StandaloneWindow *window)
    {
        m_window = window;
        addPending();
    }

private:
    void addPending()
    {
        ZoParts::Part *part = m_window ? m_window->part() : nullptr;
        if (!part)
            return;
        for (const QString &text : std::as_const(m_pending)) {
            QString id;
            QMetaObject::invokeMethod(part, "addEntry", Qt::DirectConnection, Q_RETURN_ARG(QString, id), Q_ARG(QString, text));
        }
        m_pending.clear();
    }

    QPointer<StandaloneWindow> m_window;
    QStringList m_pending;
};
}

int main(int argc, char *argv[])
{
    AgendaApplication app(argc, &argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-demo"));
    ZoAboutData about(QStringLiteral("vantrel_agenda"), QCoreApplication::translate("main", "Agenda"), QStringLiteral("0.1"));
    about.setShortDescription(QCoreApplication::translate("main", "Your day at a glance."));
    app.setAboutData(about);
    Agenda::addOptions(app.cmdArgs());
    app.cmdArgs()->process(app);

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("%s\n", qPrintable(QCoreApplication::translate("main", "Agenda is already open, on its own or in the Vantrel shell: the request was handed over to it.")));
        return 0;
    }

    setUpLook();
    addPluginDirectories();
    StandaloneWindow window(QStringLiteral("vantrel_agenda_part"), QCoreApplication::translate("main", "Agenda"));
    window.setWindowIcon(icon(QStringLiteral("x-office-calendar")));
    app.setWindow(&window);

    // Without the shell's clock the program watches the date itself.
    QDate today = QDate::currentDate();
    QTimer dayTimer;
    QObject::connect(&dayTimer, &QTimer::timeout, &window, [&] {
        if (QDate::currentDate() == today || !window.part())
            return;
        today = QDate::currentDate();
        QMetaObject::invokeMethod(window.part(), "setToday", Qt::DirectConnection, Q_ARG(QDate, today));
    });
    dayTimer.start(60000);

    window.show();
    return app.exec();
}
