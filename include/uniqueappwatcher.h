// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_UNIQUEAPPWATCHER_H
#define VANTRELINTERFACE_UNIQUEAPPWATCHER_H

#include "vantrelinterface_export.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace VantrelInterface
{
class Plugin;
class UniqueAppHandlerFactoryBase;
class UniqueAppWatcherPrivate;

/*!
 * Decides, for a plug-in loaded in the shell, whether the component's
 * standalone program runs. If it does not, the watcher has the component's
 * handler made at once, so that the shell takes the program's bus name; if it
 * does, the watcher has the handler made when the program's name goes away.
 */
class VANTRELINTERFACE_EXPORT UniqueAppWatcher : public QObject
{
    Q_OBJECT
public:
    /*!
     * Watches for \a plugin (not null, and its parent); takes ownership of
     * \a factory (not null). May make the handler before it returns.
     */
    UniqueAppWatcher(UniqueAppHandlerFactoryBase *factory, Plugin *plugin);
    /*! Deletes the factory; the handler stays with the plug-in. */
    ~UniqueAppWatcher() override;

    /*! True while the component's standalone program is taken to be running. */
    bool isRunningStandalone() const;

private Q_SLOTS:
    /*! Makes the handler when the watched name loses its owner. */
    void slotApplicationRemoved(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    Q_DISABLE_COPY(UniqueAppWatcher)
    std::unique_ptr<UniqueAppWatcherPrivate> d;
};
}

#endif
