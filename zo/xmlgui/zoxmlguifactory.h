// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUIFACTORY_H
#define ZOXMLGUIFACTORY_H

#include "zoxmlgui_export.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class ZoXMLGUIBuilder;
class ZoXMLGUIClient;
class ZoXMLGUIFactoryPrivate;

/*!
 * \brief Merges the GUI documents of its clients, in the order they were added, into
 * the menus and tool bars of a builder (normally a main window). The GUI is
 * rebuilt when a client with a document joins or leaves, or changes its
 * document. Clients are not owned.
 */
class ZOXMLGUI_EXPORT ZoXMLGUIFactory : public QObject
{
    Q_OBJECT
public:
    /*! Makes a factory that builds into \a builder (not owned). */
    explicit ZoXMLGUIFactory(ZoXMLGUIBuilder *builder, QObject *parent = nullptr);
    /*! Detaches the clients, which then belong to no factory. */
    ~ZoXMLGUIFactory() override;

    /*! The builder the GUI is built into. */
    ZoXMLGUIBuilder *builder() const;
    /*! The clients, in the order they were added. */
    QList<ZoXMLGUIClient *> clients() const;

    /*! Adds \a client (moving it from another factory); adding it twice changes nothing. */
    void addClient(ZoXMLGUIClient *client);
    /*! Removes \a client; a client that is not here changes nothing. */
    void removeClient(ZoXMLGUIClient *client);
    /*!
     * Removes \a oldClient and adds \a newClient (either may be null) and
     * rebuilds the GUI once, when either brings a document: the way to
     * switch parts without building the GUI in between.
     */
    void replaceClient(ZoXMLGUIClient *oldClient, ZoXMLGUIClient *newClient);
    /*! Rebuilds the GUI after \a client changed its document; a client of another factory changes nothing. */
    void refreshClient(ZoXMLGUIClient *client);
    /*! Rebuilds the whole GUI from the clients' documents. */
    void rebuild();

Q_SIGNALS:
    /*!
     * \a client has left the factory, by removeClient() or replaceClient(),
     * after the GUI was rebuilt without it.
     */
    void clientRemoved(ZoXMLGUIClient *client);

private:
    Q_DISABLE_COPY(ZoXMLGUIFactory)
    std::unique_ptr<ZoXMLGUIFactoryPrivate> d;
};

#endif
