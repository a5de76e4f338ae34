// SPDX-License-Identifier: LGPL-2.1-or-later
#include "webdav.h"

#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>

namespace VantrelDemo::Sync::WebDav
{
// Builds the XML bodies of the CalDAV requests and reads the multistatus answers to them.
// Multistatus::read() walks the document once, handing the same stream reader down to
// readResponse() and readProperty(), each of which must consume exactly the element it was called
// on. Names are compared as namespace plus local name, and hrefs become decoded paths, which
// multigetBody() encodes again. chooseCalendar() then picks a collection from the parsed
// properties.
const QString dav = QStringLiteral("DAV:");
const QString caldav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
// The prefixes d and c are those declared in propfindBody(). chooseCalendar() looks for three of
// these four, so they must stay in the request.
const QString calendarProperties
    = QStringLiteral("<d:resourcetype/><d:displayname/><d:sync-token/><c:supported-calendar-component-set/>");

namespace
{
    // The href element of WebDAV gives "DAV:href" whichever prefix the server has chosen for the
    // namespace.
    QString key(const QXmlStreamReader &xml)
    {
        return xml.namespaceUri().toString() + xml.name().toString();
    }

    int statusCode(const QString &line)
    {
        // "HTTP/1.1 404 Not Found"
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        // The example gives 404. A line with fewer than two words, or without a number in second
        // place, gives 0, which the test for 200 to 299 treats as a failure.
        return parts.size() >= 2 ? parts.at(1).toInt() : 0;
    }

    // What reading one multistatus needs to make paths of its hrefs: the
    // request's own path, and where the whole URLs it gives are noted.
    struct Reading
    {
        QUrl base;
        QList<QUrl> *urls;
    };

    // A server may give a path, a reference relative to the request or a
    // whole URL; paths are kept decoded, and whole URLs noted, to be checked
    // for the server they name.
    QString pathOf(const QString &href, const Reading &reading)
    {
        const QString trimmed = href.trimmed();
        const QUrl url(trimmed);
        // "/cal/a%20b.ics" becomes "/cal/a b.ics". The text is decoded directly, not through
        // QUrl::path(), so a "?" or "#" in it stays part of the path.
        if (url.isRelative() && trimmed.startsWith(QLatin1Char('/')))
            return QUrl::fromPercentEncoding(trimmed.toUtf8());
        // With the request path "/cal/", the reference "work/" gives "/cal/work/".
        if (url.isRelative())
            return reading.base.resolved(url).path();
        reading.urls->append(url);
        return url.path();
    }

    // Starts with the reader on the property's start element and returns after its end element.
    // What lies inside is flattened: children lists the elements of all depths, except DAV hrefs,
    // and names collects their name attributes. A component set holding comp elements for VEVENT
    // and VTODO thus gives the names VEVENT and VTODO.
    Property readProperty(QXmlStreamReader &xml, const Reading &reading)
    {
        Property property;
        int depth = 1;
        // Depth 1 is the property itself, and its end tag brings it to 0. atEnd() is also true
        // after an XML error, so a document cut short ends the loop too.
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (xml.namespaceUri() == dav && xml.name() == QLatin1String("href")) {
                    // readElementText() consumes the end tag of the href as well, so depth must
                    // not be raised here; otherwise the loop would run on into the following
                    // elements.
                    property.hrefs.append(pathOf(xml.readElementText(QXmlStreamReader::IncludeChildElements), reading));
                } else {
                    property.children.append(key(xml));
                    const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                    if (!name.isEmpty())
                        property.names.append(name);
                    ++depth;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                // The reader may deliver one text in several pieces, so they are joined.
                property.text += xml.text();
                break;
            default:
                break;
            }
        }
        return property;
    }

    // One response may give several hrefs with one status (RFC 4918): each
    // is a response of its own in \a others.
    Response readResponse(QXmlStreamReader &xml, const Reading &reading, QStringList *others)
    {
        Response response;
        // readNextStartElement() returns false at the end of the current element. Each branch must
        // therefore read or skip its child completely, or the loops would lose their level.
        while (xml.readNextStartElement()) {
            const QString name = key(xml);
            if (name == dav + QStringLiteral("href")) {
                if (!response.href.isEmpty())
                    others->append(response.href);
                // For the hrefs a, b and c, others gets a and b, and c stays in the response.
                response.href = pathOf(xml.readElementText(QXmlStreamReader::IncludeChildElements), reading);
            } else if (name == dav + QStringLiteral("status")) {
                response.status = statusCode(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            } else if (name == dav + QStringLiteral("propstat")) {
                // Held back until the whole propstat is read, because the status usually follows
                // the properties it applies to. Only those with a 2xx status are taken over, so
                // contains() on the properties tells whether the server has one.
                QMap<QString, Property> found;
                int status = 0;
                while (xml.readNextStartElement()) {
                    if (key(xml) == dav + QStringLiteral("prop")) {
                        while (xml.readNextStartElement()) {
                            const QString property = key(xml);
                            found.insert(property, readProperty(xml, reading));
                        }
                    } else if (key(xml) == dav + QStringLiteral("status")) {
                        status = statusCode(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                // Properties the server does not have come back with a 404 of their own.
                if (status >= 200 && status < 300)
                    response.properties.insert(found);
            } else {
                xml.skipCurrentElement();
            }
        }
        return response;
    }

    QString xmlEscaped(const QString &text)
    {
        return text.toHtmlEscaped();
    }
}

Multistatus Multistatus::read(const QByteArray &data, const QString &requestPath)
{
    Multistatus result;
    QUrl base;
    base.setPath(requestPath.isEmpty() ? QStringLiteral("/") : requestPath);
    // Holds a pointer into result, which must stay in place until the loop is done.
    const Reading reading { base, &result.urls };
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || key(xml) != dav + QStringLiteral("multistatus"))
        return result;
    while (xml.readNextStartElement()) {
        if (key(xml) == dav + QStringLiteral("response")) {
            QStringList others;
            const Response response = readResponse(xml, reading, &others);
            // Done after the response is read, since its status may follow the hrefs. The others
            // go in first, which keeps the order of the document.
            for (const QString &href : std::as_const(others))
                result.responses.append(Response { href, response.status, {} });
            result.responses.append(response);
        } else if (key(xml) == dav + QStringLiteral("sync-token"))
            result.syncToken = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
    // Responses read before an XML error remain in the list, so callers must look at valid before
    // using them.
    result.valid = !xml.hasError();
    return result;
}

// The properties go in as markup, unescaped: pass only elements with the prefixes d and c, never
// text from outside.
QByteArray propfindBody(const QString &properties)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>%1</d:prop>"
                          "</d:propfind>")
        .arg(properties)
        .toUtf8();
}

// Both values are filled in by one arg() call, so a title that contains "%2" is kept as it is.
// Only the title is escaped; component must be a plain name such as VTODO.
QByteArray makeCalendarBody(const QString &title, const QString &component)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
                          "<d:displayname>%1</d:displayname><c:supported-calendar-component-set>"
                          "<c:comp name=\"%2\"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>")
        .arg(xmlEscaped(title), component)
        .toUtf8();
}

// By RFC 6578 an empty token asks for all members, and a token from an earlier answer for the
// changes since. Level 1 limits this to the direct members of the collection.
QByteArray syncCollectionBody(const QString &token)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>%1</d:sync-token>"
                          "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                          "</d:sync-collection>")
        .arg(xmlEscaped(token))
        .toUtf8();
}

// Takes decoded paths as pathOf() makes them: "/cal/a b.ics" is sent as "/cal/a%20b.ics", with the
// slashes kept.
QByteArray multigetBody(const QStringList &paths)
{
    QString hrefs;
    for (const QString &path : paths)
        hrefs += QStringLiteral("<d:href>%1</d:href>")
                     .arg(xmlEscaped(QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))));
    // hrefs must be filled in last: a further arg() would take a "%20" in a path for a place
    // marker.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                          "<d:prop><d:getetag/><c:calendar-data/></d:prop>%1</c:calendar-multiget>")
        .arg(hrefs)
        .toUtf8();
}

// Returns an empty path when no calendar fits, and then leaves hasSyncToken unwritten, so the
// caller must set it beforehand.
QString chooseCalendar(const Multistatus &ms, const QString &component, bool *hasSyncToken)
{
    QString best;
    bool bestOnly = false;
    for (const Response &response : ms.responses) {
        if (!response.properties.value(dav + QStringLiteral("resourcetype"))
                 .children.contains(caldav + QStringLiteral("calendar")))
            continue;
        // A collection that names no components takes any.
        const QStringList names
            = response.properties.value(caldav + QStringLiteral("supported-calendar-component-set")).names;
        if (!names.isEmpty() && !names.contains(component))
            continue;
        const bool only = names == QStringList { component };
        // A calendar for this component alone beats a mixed one, and otherwise the first wins. For
        // VTODO, a first calendar with VEVENT and VTODO is taken, then replaced by a later one
        // with only VTODO; a third, also with only VTODO, changes nothing.
        if (best.isEmpty() || (only && !bestOnly)) {
            best = withSlash(response.href);
            bestOnly = only;
            *hasSyncToken = response.properties.contains(dav + QStringLiteral("sync-token"));
        }
    }
    return best;
}

// An empty path becomes "/".
QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
}
