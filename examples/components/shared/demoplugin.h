// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOPLUGIN_H
#define VANTRELDEMO_DEMOPLUGIN_H

#include "vantreldemo_shared_export.h"

#include <VantrelInterface/plugin.h>

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QCommandLineParser;
QT_END_NAMESPACE

namespace ZoParts
{
class Part;
}

namespace VantrelInterface
{
class UniqueAppWatcher;
}

namespace VantrelDemo
{
class ItemStore;

/*!
 * What the demo's shell plug-ins have in common. A plug-in file's factory
 * creates the plug-in with the shell's window as parent and the plugin file's
 * name as first argument; the part comes from the component's part plugin
 * through the window (loadPart()).
 *
 * The application name given to the constructor is the one the component's
 * own program runs under: the bus names and object paths of the hand-over
 * are built from it on both sides, so it holds only letters, digits and
 * underscores (an object path cannot hold a '-').
 */
class VANTRELDEMO_SHARED_EXPORT DemoPlugin : public VantrelInterface::Plugin
{
    Q_OBJECT
public:
    /*! What a hand-over answers when something it asked for could not be added (saved). */
    static constexpr int addFailed = 3;

    /*!
     * Work without a window that a handed-over command line may ask for (the
     * agenda's --sync): returns the hand-over's answer when the command line
     * asks for it, and nothing otherwise.
     */
    using BackgroundWork = std::function<std::optional<int>(const QCommandLineParser &parser)>;

    DemoPlugin(QObject *parent, const QVariantList &args, const char *appName);
    ~DemoPlugin() override;

    /*!
     * Saves what the part is editing; asks the user before closing when that
     * fails, so nothing is lost without a word.
     */
    bool queryClose() const override;

    /*! Whether the component's own program runs; false for a component without one. */
    bool isRunningStandalone() const override;

    /*! The component's name, the demo's version and where it comes from, for the About box. */
    ZoAboutData aboutData() override;

    /*! Shows the component in the shell and starts a new item in its part (ComponentPart::startNewItem()). */
    void showAndStartNew();

    /*!
     * Syncs the component through its part (ComponentPart::startSync()),
     * making the part when there is none yet; says so in the shell's status
     * bar when the part cannot be made. For components whose part syncs.
     */
    void syncThroughPart();

protected:
    ZoParts::Part *buildPart() override;

    /*! Adds a "new" action that shows the component and starts a new item in its part. */
    QAction *addNewAction(const QIcon &icon, const QString &text);
    /*!
     * Adds a back-up action, which copies the component's data file into the
     * backups folder and tells where in the status bar. The library has one
     * list for a component's data actions, syncActions(); the action carries
     * the property "backUp", by which the demo shell offers it under Back Up,
     * apart from the syncs.
     */
    QAction *addBackUpAction(const QString &text, const QString &storeKind);

    /*!
     * Takes the bus name of the component's own program in the shell while
     * the program does not run, and turns the program's later starts into
     * the shell showing the component and adding each text \a requests
     * finds on their command line to its part (ComponentPart::addItem()),
     * the command line being parsed with the options \a addOptions adds.
     * The files the command line names (or a desktop's Open) are handed to
     * the part's ComponentPart::openFiles(). A command line for which
     * \a work answers is left to it, and the shell stays as it is.
     */
    void watchStandalone(const std::function<void(QCommandLineParser *parser)> &addOptions,
        const std::function<QStringList(const QCommandLineParser &parser)> &requests, const BackgroundWork &work = {});

private:
    QPointer<ZoParts::Part> m_part;
    VantrelInterface::UniqueAppWatcher *m_watcher = nullptr;
};
}

#endif
