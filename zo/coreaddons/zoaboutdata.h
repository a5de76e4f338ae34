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
 * \brief Identity of a program: its component name (the application name the
 * program is known by on the bus and in file names), the name shown to
 * people, its version and a one-line description.
 *
 * setApplicationData() makes an about-data the program's own: it sets the
 * application name, display name and version of the running application.
 * PimUniqueApplication::setAboutData() does that for a standalone program;
 * Plugin::aboutData() returns a component's about-data to the shell.
 *
 * A value type with implicit sharing: copies are cheap.
 */
class ZOCOREADDONS_EXPORT ZoAboutData
{
public:
    /*!
     * Makes the about-data of the program or component \a componentName,
     * called \a displayName for people, at \a version. The short
     * description is empty.
     */
    ZoAboutData(const QString &componentName, const QString &displayName, const QString &version);
    /*! Copies \a other; the copy shares its data until one of them changes. */
    ZoAboutData(const ZoAboutData &other);
    /*! Shares the data of \a other, as the copy constructor does. */
    ZoAboutData &operator=(const ZoAboutData &other);
    /*! Drops this copy's share of the data; the last copy frees it. */
    ~ZoAboutData();

    /*! The component name: the application name on the bus, in file names and settings. */
    QString componentName() const;
    /*! The name shown to people. */
    QString displayName() const;
    /*! The version, as shown by --version. */
    QString version() const;
    /*! The one-line description shown by --help; empty unless set. */
    QString shortDescription() const;

    /*! Sets the one-line description to \a description; returns this about-data, for chaining. */
    ZoAboutData &setShortDescription(const QString &description);

    /*!
     * Adds --help and --version to \a parser, and the short description when
     * there is one. The parser is not owned. Returns false, and does nothing,
     * for a null parser. The parser answers --help itself; --version is
     * answered by processCommandLine(), so that it names the program as
     * people know it.
     */
    bool setupCommandLine(QCommandLineParser *parser) const;

    /*!
     * Handles what setupCommandLine() added once \a parser has parsed the
     * command line: on --version (or -v) prints the display name and the
     * version, "Jotter 1.0" for instance, and ends the program with status 0.
     * Does nothing otherwise, and for a null parser.
     */
    void processCommandLine(QCommandLineParser *parser) const;

    /*!
     * Makes \a aboutData the program's: keeps a copy for applicationData()
     * and sets the application's name, display name and version from it
     * (each only when not empty). May be called before the application
     * object exists.
     */
    static void setApplicationData(const ZoAboutData &aboutData);
    /*!
     * The about-data last given to setApplicationData(); before any, one built
     * from the application's name (as component and display name) and version.
     */
    static ZoAboutData applicationData();

private:
    QSharedDataPointer<ZoAboutDataPrivate> d;
};

#endif
