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
 * \brief Decides, for a plug-in loaded in the shell, whether the component's
 * standalone program runs, and has the component's handler made when it does
 * not.
 *
 * The watcher asks the session bus whether the program's bus name (the
 * organisation prefix and the plug-in's object name) has an owner other than
 * this process; on Windows it also looks for a running process, other than
 * this one, of the program's executable: Plugin::executableName() (or, when
 * that is empty, the object name) with ".exe" added unless it ends so.
 * Set the executable name before making the watcher. If the program does not
 * run, the watcher has the handler made at once, so that the shell takes the
 * program's bus name; if it does, the watcher follows the name and has the handler made when the
 * program's process gives it up. A plug-in makes its watcher in its
 * constructor and forwards Plugin::isRunningStandalone() to it.
 *
 * \sa UniqueAppHandler, \ref md_docs_component "Writing a component"
 */
class VANTRELINTERFACE_EXPORT UniqueAppWatcher : public QObject
{
    Q_OBJECT
public:
    /*!
     * Watches for \a plugin (not null, and its parent); takes ownership of
     * \a factory (not null). Makes the handler, through \a factory, before it
     * returns when the program does not run. Without a session bus the
     * program counts as not running.
     */
    UniqueAppWatcher(UniqueAppHandlerFactoryBase *factory, Plugin *plugin);
    /*! Deletes the factory; the handler stays with the plug-in. */
    ~UniqueAppWatcher() override;

    /*!
     * True while the component's standalone program is taken to be running:
     * from construction, when it was found running, until its bus name lost
     * its owner.
     */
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
