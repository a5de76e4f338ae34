// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguiclient.h"
#include "zoxmlguifactory.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtGui/QAction>

Q_LOGGING_CATEGORY(ZOXMLGUI_LOG, VANTREL_ORGANISATION_PREFIX "zo.xmlgui", QtInfoMsg)

class ZoXMLGUIClientPrivate
{
public:
    bool load(const QString &file);
    template<typename Source> bool parse(QDomDocument *doc, const Source &source, const QString &origin);
    bool fail(const QString &message);

    ZoXMLGUIFactory *factory = nullptr;
    QDomDocument document;
    QString xmlFile;
    QString localXmlFile;
    QString error;
    QMap<QString, QPointer<QAction>> actions;
};

// Every failure of this class goes through here: the text is kept for
// xmlError() and written as a warning, once.
bool ZoXMLGUIClientPrivate::fail(const QString &message)
{
    error = message;
    qCWarning(ZOXMLGUI_LOG).noquote() << message;
    return false;
}

// Parses \a source (a file or a string) into \a doc; \a origin names the
// file in the error text and is empty for a string.
template<typename Source>
bool ZoXMLGUIClientPrivate::parse(QDomDocument *doc, const Source &source, const QString &origin)
{
    QString message;
    int line = 0;
    int column = 0;
    if (doc->setContent(source, &message, &line, &column))
        return true;
    const QString where = QStringLiteral("%1:%2").arg(line).arg(column);
    return fail(QStringLiteral("Cannot parse GUI definition %1: %2")
                    .arg(origin.isEmpty() ? where : origin + QLatin1Char(':') + where, message));
}

bool ZoXMLGUIClientPrivate::load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(file, f.errorString()));
    QDomDocument doc;
    // An empty file is an empty GUI definition (a part without menus or tool
    // bars is saved that way), not a broken one.
    if (f.size() != 0 && !parse(&doc, &f, file))
        return false;
    document = doc;
    error.clear();
    return true;
}

ZoXMLGUIClient::ZoXMLGUIClient()
    : d(new ZoXMLGUIClientPrivate)
{ }

ZoXMLGUIClient::~ZoXMLGUIClient()
{
    if (d->factory)
        d->factory->removeClient(this);
}

ZoXMLGUIFactory *ZoXMLGUIClient::factory() const
{
    return d->factory;
}

void ZoXMLGUIClient::setFactory(ZoXMLGUIFactory *factory)
{
    d->factory = factory;
}

QDomDocument ZoXMLGUIClient::domDocument() const
{
    return d->document;
}

QString ZoXMLGUIClient::xmlFile() const
{
    return d->xmlFile;
}

QString ZoXMLGUIClient::localXMLFile() const
{
    return d->localXmlFile;
}

bool ZoXMLGUIClient::setXMLFile(const QString &file)
{
    if (!d->load(file))
        return false;
    d->xmlFile = file;
    documentChanged();
    return true;
}

bool ZoXMLGUIClient::setXML(const QString &document)
{
    QDomDocument doc;
    if (!d->parse(&doc, document, QString()))
        return false;
    setDOMDocument(doc);
    return true;
}

void ZoXMLGUIClient::setDOMDocument(const QDomDocument &document)
{
    d->document = document;
    d->error.clear();
    documentChanged();
}

void ZoXMLGUIClient::replaceXMLFile(const QString &xmlFile, const QString &localXmlFile, bool merge)
{
    Q_UNUSED(merge)
    d->xmlFile = xmlFile;
    d->localXmlFile = localXmlFile;
    // The local file, when the user has one, replaces the default whole.
    const bool loaded = (!localXmlFile.isEmpty() && QFileInfo::exists(localXmlFile) && d->load(localXmlFile))
        || (!xmlFile.isEmpty() && QFileInfo::exists(xmlFile) && d->load(xmlFile));
    if (loaded)
        documentChanged();
}

void ZoXMLGUIClient::addAction(const QString &name, QAction *action)
{
    if (action && action->objectName().isEmpty())
        action->setObjectName(name);
    d->actions.insert(name, action);
}

QAction *ZoXMLGUIClient::action(const QString &name) const
{
    return d->actions.value(name);
}

QStringList ZoXMLGUIClient::actionNames() const
{
    return d->actions.keys();
}

QString ZoXMLGUIClient::xmlError() const
{
    return d->error;
}

void ZoXMLGUIClient::virtual_hook(int id, void *data)
{
    Q_UNUSED(id)
    Q_UNUSED(data)
}

void ZoXMLGUIClient::documentChanged()
{
    if (d->factory)
        d->factory->refreshClient(this);
}
