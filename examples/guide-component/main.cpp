// SPDX-License-Identifier: LGPL-2.1-or-later
//! [main-includes]
// guide_jotter: Jotter as a program of its own. It runs once per session: a
// later start hands its command line to the running instance, which is this
// program or, while the shell holds Jotter's bus name, the shell.
#include "jotterinterface.h"
#include "jotteroptions.h"

#include <VantrelInterface/PimUniqueApplication>

#include <Zo/ZoAboutData>
#include <Zo/ZoPluginFactory>
#include <ZoParts/MainWindow>
#include <ZoParts/Part>

#include <QtCore/QPointer>

#include <cstdio>
//! [main-includes]

//! [application]
class JotterApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    // Called by start() with this process's own arguments, then for every
    // later start handed over to this process.
    int activate(const QStringList &arguments, const QString &) override
    {
        QCommandLineParser parser;
        Jotter::addOptions(&parser);
        parser.parse(arguments);
        m_pending += parser.values(Jotter::jotOption());
        addPendingJots();
        return 0;
    }

    // The part comes after start(): jots given before it wait for it.
    void setPart(ZoParts::Part *part)
    {
        m_part = part;
        addPendingJots();
    }

private:
    void addPendingJots()
    {
        auto *jotter = qobject_cast<Jotter::PartInterface *>(m_part.data());
        if (!jotter)
            return;
        for (const QString &text : std::as_const(m_pending)) {
            jotter->addJot(text);
            std::printf("Jotted: %s\n", qPrintable(text));
        }
        std::fflush(stdout);
        m_pending.clear();
    }

    QPointer<ZoParts::Part> m_part;
    QStringList m_pending;
};
//! [application]

//! [main]
int main(int argc, char *argv[])
{
    JotterApplication app(argc, &argv);
    Jotter::loadTranslations(); // before the first text
    ZoAboutData about(QString::fromLatin1(Jotter::applicationName), QStringLiteral("Jotter"), QStringLiteral("1.0"));
    about.setShortDescription(QStringLiteral("Jots one-line notes down."));
    app.setAboutData(about); // names the program and serves the single-instance interface
    Jotter::addOptions(app.cmdArgs());
    app.cmdArgs()->process(app);

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("%s\n", qPrintable(Jotter::handedOverMessage()));
        return 0;
    }

    // This process is the one instance: load the part and show it.
    ZoParts::MainWindow window;
    const ZoPluginFactory::Result<ZoParts::Part> result = ZoPluginFactory::instantiatePlugin<ZoParts::Part>(
        ZoPluginMetaData(QStringLiteral("guide_jotter_part")), &window);
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.errorString));
        return 1;
    }
    window.setCentralWidget(result.plugin->widget());
    window.activatePart(result.plugin); // the part's menu and tool bar, nothing hidden
    window.setWindowTitle(QStringLiteral("Jotter"));
    window.show();
    app.setPart(result.plugin);
    std::printf("Jotter runs as %s\n", qPrintable(QCoreApplication::applicationName()));
    std::fflush(stdout);
    return app.exec();
}
//! [main]
