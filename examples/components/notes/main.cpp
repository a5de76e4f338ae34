// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-notes: the notes component as a program of its own. It runs once
// per session: a second start, or a start while the Vantrel shell runs,
// hands its arguments to the running instance and ends.
#include "demolook.h"
#include "notesdata.h"
#include "standalonewindow.h"

#include <VantrelInterface/pimuniqueapplication.h>

#include <Zo/zoaboutdata.h>
#include <Zo/zoparts_part.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QPointer>

#include <cstdio>

using namespace VantrelDemo;

namespace
{
class NotesApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    // Runs for this process's own arguments and for each later start.
    int activate(const QStringList &arguments, const QString &) override
    {
        QCommandLineParser parser;
        parser.addHelpOption();
        parser.addVersionOption();
        Notes::addOptions(&parser);
        parser.parse(arguments);
        m_pending += parser.values(Notes::newOption());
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
            QMetaObject::invokeMethod(part, "addNote", Qt::DirectConnection, Q_RETURN_ARG(QString, id), Q_ARG(QString, text));
        }
        m_pending.clear();
    }

    QPointer<StandaloneWindow> m_window;
    QStringList m_pending;
};
}

int main(int argc, char *argv[])
{
    NotesApplication app(argc, &argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-demo"));
    ZoAboutData about(QStringLiteral("vantrel_notes"), QCoreApplication::translate("main", "Notes"), QStringLiteral("0.1"));
    about.setShortDescription(QCoreApplication::translate("main", "Quick notes, saved as you type."));
    app.setAboutData(about);
    Notes::addOptions(app.cmdArgs());
    app.cmdArgs()->process(app);

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("%s\n", qPrintable(QCoreApplication::translate("main", "Notes is already open, on its own or in the Vantrel shell: the request was handed over to it.")));
        return 0;
    }

    setUpLook();
    addPluginDirectories();
    StandaloneWindow window(QStringLiteral("vantrel_notes_part"), QCoreApplication::translate("main", "Notes"));
    window.setWindowIcon(icon(QStringLiteral("accessories-text-editor")));
    app.setWindow(&window);
    window.show();
    return app.exec();
}
