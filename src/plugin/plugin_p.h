// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PLUGIN_P_H
#define VANTRELINTERFACE_PLUGIN_P_H

#include "plugin.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace VantrelInterface
{
/*!
 * Private data of Plugin, and the handling of the part's GUI definition
 * files: the default file, written from the part's document less the hidden
 * tool bar actions, and the local file, which is only named.
 */
class Q_DECL_HIDDEN Plugin::PluginPrivate
{
public:
    /*!
     * Removes the actions \a plugin hides from the tool bars of the part's
     * document, writes the document as the default file and switches the
     * part's GUI client to the two files. Needs a part.
     */
    void removeInvisibleToolbarActions(Plugin *plugin);
    /*! Points the part's GUI client at the two files when it names others. */
    void setXmlFiles();
    /*! Forgets the part; called when it is destroyed. */
    void partDestroyed();

    Core *core = nullptr;
    QList<QAction *> newActions;
    QList<QAction *> syncActions;
    QString identifier;
    QString title;
    QString icon;
    QString executableName;
    QString serviceName;
    QByteArray partLibraryName;
    QByteArray pluginName;
    ZoParts::Part *part = nullptr;
    bool showInSideBar = true;
    bool disabled = false;
};
}

#endif
