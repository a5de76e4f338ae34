// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguifactory.h"
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"

// Keeps the ordered list of GUI clients and has the builder build from that whole list when it
// changes. Adding and removing both go through replaceClient(), which updates the list and the
// clients' back pointers first, then rebuilds at most once, then emits the signal. rebuild() hands
// over the full list; nothing is patched piece by piece.
class ZoXMLGUIFactoryPrivate
{
public:
    explicit ZoXMLGUIFactoryPrivate(ZoXMLGUIBuilder *builder)
        : builder(builder)
    { }

    ZoXMLGUIBuilder *builder;
    QList<ZoXMLGUIClient *> clients;
};

namespace
{
bool hasDocument(const ZoXMLGUIClient *client)
{
    return client && !client->domDocument().documentElement().isNull();
}
}

ZoXMLGUIFactory::ZoXMLGUIFactory(ZoXMLGUIBuilder *builder, QObject *parent)
    : QObject(parent)
    , d(new ZoXMLGUIFactoryPrivate(builder))
{ }

ZoXMLGUIFactory::~ZoXMLGUIFactory()
{
    // Clients outlive the factory more often than not: leave none pointing here.
    for (ZoXMLGUIClient *client : std::as_const(d->clients))
        client->setFactory(nullptr);
}

ZoXMLGUIBuilder *ZoXMLGUIFactory::builder() const
{
    return d->builder;
}

QList<ZoXMLGUIClient *> ZoXMLGUIFactory::clients() const
{
    return d->clients;
}

void ZoXMLGUIFactory::addClient(ZoXMLGUIClient *client)
{
    replaceClient(nullptr, client);
}

void ZoXMLGUIFactory::removeClient(ZoXMLGUIClient *client)
{
    replaceClient(client, nullptr);
}

void ZoXMLGUIFactory::replaceClient(ZoXMLGUIClient *oldClient, ZoXMLGUIClient *newClient)
{
    // Without this, a client replaced by itself would be taken out and appended again, losing its
    // place in the order.
    if (oldClient == newClient)
        return;
    bool changed = false;
    bool removed = false;
    if (oldClient && d->clients.removeOne(oldClient)) {
        oldClient->setFactory(nullptr);
        removed = true;
        // Two clients without documents leave this false and the GUI untouched; a document on
        // either side is enough for a rebuild.
        changed = hasDocument(oldClient);
    }
    if (newClient && !d->clients.contains(newClient)) {
        if (ZoXMLGUIFactory *other = newClient->factory())
            other->removeClient(newClient);
        d->clients.append(newClient);
        newClient->setFactory(this);
        // Clients without a document (most plug-ins) change nothing on screen.
        changed = changed || hasDocument(newClient);
    }
    if (changed)
        rebuild();
    if (removed)
        Q_EMIT clientRemoved(oldClient);
}

void ZoXMLGUIFactory::refreshClient(ZoXMLGUIClient *client)
{
    // No hasDocument() test here: a client whose document has just become empty must still
    // disappear from the GUI.
    if (d->clients.contains(client))
        rebuild();
}

void ZoXMLGUIFactory::rebuild()
{
    if (d->builder)
        d->builder->buildGUI(d->clients);
}
