// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoaboutdata.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>

class ZoAboutDataPrivate : public QSharedData
{
public:
    QString componentName;
    QString displayName;
    QString version;
    QString shortDescription;
};

namespace
{
// The about-data of the running program, once set.
ZoAboutData *s_applicationData = nullptr;
}

ZoAboutData::ZoAboutData(const QString &componentName, const QString &displayName, const QString &version)
    : d(new ZoAboutDataPrivate)
{
    d->componentName = componentName;
    d->displayName = displayName;
    d->version = version;
}

ZoAboutData::ZoAboutData(const ZoAboutData &other) = default;
ZoAboutData &ZoAboutData::operator=(const ZoAboutData &other) = default;
ZoAboutData::~ZoAboutData() = default;

QString ZoAboutData::componentName() const
{
    return d->componentName;
}

QString ZoAboutData::displayName() const
{
    return d->displayName;
}

QString ZoAboutData::version() const
{
    return d->version;
}

QString ZoAboutData::shortDescription() const
{
    return d->shortDescription;
}

ZoAboutData &ZoAboutData::setShortDescription(const QString &description)
{
    d->shortDescription = description;
    return *this;
}

bool ZoAboutData::setupCommandLine(QCommandLineParser *parser) const
{
    if (!parser)
        return false;
    if (!d->shortDescription.isEmpty())
        parser->setApplicationDescription(d->shortDescription);
    parser->addHelpOption();
    // Qt's own version option prints the application name, which is the
    // name on the bus and in file names; people know the display name.
    parser->addOption(QCommandLineOption(QStringList { QStringLiteral("v"), QStringLiteral("version") },
        QCoreApplication::translate("ZoAboutData", "Displays version information.")));
    return true;
}

void ZoAboutData::processCommandLine(QCommandLineParser *parser) const
{
    if (!parser)
        return;
    // optionNames() lists what the command line held, so a parser set up
    // without the version option is never asked about it.
    const QStringList given = parser->optionNames();
    if (!given.contains(QStringLiteral("version")) && !given.contains(QStringLiteral("v")))
        return;
    const QString name = d->displayName.isEmpty() ? d->componentName : d->displayName;
    std::fputs(qPrintable(name + QLatin1Char(' ') + d->version + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    std::exit(EXIT_SUCCESS);
}

void ZoAboutData::setApplicationData(const ZoAboutData &aboutData)
{
    if (s_applicationData)
        *s_applicationData = aboutData;
    else
        s_applicationData = new ZoAboutData(aboutData);

    if (!aboutData.componentName().isEmpty())
        QCoreApplication::setApplicationName(aboutData.componentName());
    if (!aboutData.version().isEmpty())
        QCoreApplication::setApplicationVersion(aboutData.version());
    // Like the name and version, the display name is kept when no application
    // object exists yet: programs commonly set their about-data first.
    if (!aboutData.displayName().isEmpty())
        QGuiApplication::setApplicationDisplayName(aboutData.displayName());
}

ZoAboutData ZoAboutData::applicationData()
{
    if (s_applicationData)
        return *s_applicationData;
    return ZoAboutData(QCoreApplication::applicationName(), QCoreApplication::applicationName(),
        QCoreApplication::applicationVersion());
}
