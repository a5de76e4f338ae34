// SPDX-License-Identifier: LGPL-2.1-or-later
// The program the launcher test starts, built twice from this file: as a
// launcher with its module (vantrel_launcher_probe) and as a plain program
// (vantrel_launcher_probe_direct), the way every program was built before.
// It is a standalone program like the demo's: it reads its command line,
// hands over when another instance runs, and otherwise says "instance" and
// ends with status 10 instead of running its event loop.
#include "vantrel_launcher_probe_program.h"

#include <VantrelInterface/pimuniqueapplication.h>

#include <Zo/zoaboutdata.h>

#include <QtCore/QCommandLineParser>

#include <cstdio>

namespace
{
class ProbeApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    int activate(const QStringList &, const QString &) override { return 0; }
};
}

int main(int argc, char *argv[])
{
    ProbeApplication app(argc, &argv);
    // Before setAboutData(): the wait for the session bus is bounded by it too.
    VantrelInterface::PimUniqueApplication::setHandOverTimeout(Probe::handOverTimeout());
    ZoAboutData about(QString::fromLatin1(Probe::applicationName), QStringLiteral("Probe"), QStringLiteral("2.5"));
    about.setShortDescription(QStringLiteral("Answers the launcher test."));
    app.setAboutData(about);
    Probe::addOptions(app.cmdArgs());
    app.cmdArgs()->process(app);

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        const int reply = VantrelInterface::PimUniqueApplication::handOverReply();
        if (reply != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(Probe::handOverFailedMessage()));
            return reply;
        }
        std::printf("%s\n", qPrintable(Probe::handedOverMessage()));
        return 0;
    }
    std::printf("instance\n");
    return 10;
}
