// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOABOUTDATA_H
#define ZOABOUTDATA_H

#include "zocoreaddons_export.h"

#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QCommandLineParser;
QT_END_NAMESPACE

class ZoAboutDataPrivate;

/*!
 * Identity of a program: its component name (the application name the
 * program is known by on the bus and in file names), the name shown to
 * people, its version and a one-line description.
 *
 * setApplicationData() makes an about-data the program's own: it sets the
 * application name, display name and version of the running application.
 */
class ZOCOREADDONS_EXPORT ZoAboutData
{
public:
    ZoAboutData(const QString &componentName, const QString &displayName, const QString &version);
    ZoAboutData(const ZoAboutData &other);
    ZoAboutData &operator=(const ZoAboutData &other);
    ~ZoAboutData();

    QString componentName() const;
    QString displayName() const;
    QString version() const;
    QString shortDescription() const;

    ZoAboutData &setShortDescription(const QString &description);

    /*! Adds --help and --version, and the description, to \a parser. Returns false for a null parser. */
    bool setupCommandLine(QCommandLineParser *parser) const;

    /*! Makes \a aboutData the program's: application name, display name and version. */
    static void setApplicationData(const ZoAboutData &aboutData);
    /*! The about-data last given to setApplicationData(), or one built from the application's names. */
    static ZoAboutData applicationData();

private:
    QSharedDataPointer<ZoAboutDataPrivate> d;
};

#endif
