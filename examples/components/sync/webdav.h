// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_WEBDAV_H
#define VANTRELDEMO_WEBDAV_H

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

/*!
 * The WebDAV and CalDAV a calendar sync speaks, apart from the sync itself:
 * the request bodies it sends (PROPFIND, MKCALENDAR, the sync-collection and
 * calendar-multiget REPORTs) and the reading of the multistatus replies.
 */
namespace VantrelDemo::Sync::WebDav
{
/*! The XML namespaces of WebDAV and CalDAV; a property's key is its namespace followed by its name. */
extern const QString dav;
extern const QString caldav;

/*!
 * One property of a multistatus response, flattened: its text, the hrefs
 * inside it, the names of its child elements and their "name" attributes
 * (the components of a supported-calendar-component-set).
 */
struct Property
{
    QString text;
    QStringList hrefs;
    QStringList children;
    QStringList names;
};

/*! One response of a multistatus: the resource, its status and the properties the server has (status 2xx). */
struct Response
{
    QString href;
    int status = 0;
    QMap<QString, Property> properties;
};

struct Multistatus
{
    QList<Response> responses;
    QString syncToken;
    /*! The hrefs given as whole URLs, which may name another server than the one asked. */
    QList<QUrl> urls;
    /*! False when the reply is not a whole multistatus: nothing is to be taken from it. */
    bool valid = false;

    /*!
     * The multistatus \a data holds, the reply to a request of \a requestPath;
     * hrefs are paths, decoded, those relative to the request resolved.
     */
    static Multistatus read(const QByteArray &data, const QString &requestPath = QString());
};

/*! The properties asked for of each calendar of a calendar home. */
extern const QString calendarProperties;

/*! A PROPFIND asking for \a properties (XML, with the prefixes d: and c:). */
QByteArray propfindBody(const QString &properties);
/*! An MKCALENDAR of a calendar called \a title that holds \a component ("VEVENT", "VTODO"). */
QByteArray makeCalendarBody(const QString &title, const QString &component);
/*! A sync-collection REPORT asking for the version tags of what changed since \a token (all when empty). */
QByteArray syncCollectionBody(const QString &token);
/*! A calendar-multiget REPORT asking for the version tags and the iCalendar data at \a paths. */
QByteArray multigetBody(const QStringList &paths);

/*!
 * The calendar of a calendar home's listing \a ms that best holds
 * \a component: one that holds only it before one that holds others too.
 * Empty when none does; \a hasSyncToken says whether it lists changes.
 */
QString chooseCalendar(const Multistatus &ms, const QString &component, bool *hasSyncToken);

/*! \a path with a slash at its end, as a collection's path is compared. */
QString withSlash(const QString &path);
}

#endif
