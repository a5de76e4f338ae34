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

    /*! Shows the component in the shell and calls the part's slot \a method, with \a argument when it is valid. */
    bool showAndCall(const char *method, const QVariant &argument = QVariant());

protected:
    ZoParts::Part *buildPart() override;

    /*! Adds a "new" action that shows the component and calls the part's slot \a method. */
    QAction *addNewAction(const QIcon &icon, const QString &text, const char *method);
    /*! Adds a "sync" action that copies the component's data file into the backups folder. */
    QAction *addBackUpAction(const QString &text, const QString &storeKind);

    /*!
     * Takes the bus name of the component's own program in the shell while
     * the program does not run, and turns the program's later starts into
     * the shell showing the component and calling the part's slot
     * \a addMethod with each text \a requests finds on their command line,
     * which is parsed with the options \a addOptions adds. With
     * \a openMethod, the files the command line names (or a desktop's Open)
     * are handed to that slot of the part, as absolute paths in a
     * QStringList; it returns false when one could not be opened. A command
     * line for which \a work answers is left to it, and the shell stays as
     * it is.
     */
    void watchStandalone(const std::function<void(QCommandLineParser *parser)> &addOptions,
        const std::function<QStringList(const QCommandLineParser &parser)> &requests, const char *addMethod,
        const char *openMethod = nullptr, const BackgroundWork &work = {});

private:
    QPointer<ZoParts::Part> m_part;
    VantrelInterface::UniqueAppWatcher *m_watcher = nullptr;
};
}

#endif
