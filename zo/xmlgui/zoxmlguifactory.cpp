// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguifactory.h"
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"

ZoXMLGUIFactory::ZoXMLGUIFactory(ZoXMLGUIBuilder *builder, QObject *parent)
    : QObject(parent)
    , m_builder(builder)
{ }

ZoXMLGUIFactory::~ZoXMLGUIFactory()
{
    // Clients outlive the factory more often than not: leave none pointing here.
    for (ZoXMLGUIClient *client : std::as_const(m_clients))
        client->setFactory(nullptr);
}

ZoXMLGUIBuilder *ZoXMLGUIFactory::builder() const
{
    return m_builder;
}

QList<ZoXMLGUIClient *> ZoXMLGUIFactory::clients() const
{
    return m_clients;
}

void ZoXMLGUIFactory::addClient(ZoXMLGUIClient *client)
{
    if (!client || m_clients.contains(client))
        return;
    if (ZoXMLGUIFactory *other = client->factory())
        other->removeClient(client);
    m_clients.append(client);
    client->setFactory(this);
    // Clients without a document (most plug-ins) change nothing on screen.
    if (!client->domDocument().documentElement().isNull())
        rebuild();
}

void ZoXMLGUIFactory::removeClient(ZoXMLGUIClient *client)
{
    if (!client || !m_clients.removeOne(client))
        return;
    client->setFactory(nullptr);
    if (!client->domDocument().documentElement().isNull())
        rebuild();
    Q_EMIT clientRemoved(client);
}

void ZoXMLGUIFactory::refreshClient(ZoXMLGUIClient *client)
{
    if (m_clients.contains(client))
        rebuild();
}

void ZoXMLGUIFactory::rebuild()
{
    if (m_builder)
        m_builder->buildGUI(m_clients);
}
