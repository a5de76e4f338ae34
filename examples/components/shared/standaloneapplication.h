// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_STANDALONEAPPLICATION_H
#define VANTRELDEMO_STANDALONEAPPLICATION_H

#include "demopart.h"
#include "vantreldemo_shared_export.h"

#include <VantrelInterface/pimuniqueapplication.h>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QCommandLineParser;
QT_END_NAMESPACE

namespace VantrelDemo
{
class StandaloneWindow;

/*!
 * Work a program's command line can ask for that needs no window (the
 * agenda's --sync): done by the running instance when there is one, the
 * start then waiting to tell how it went, and otherwise by the start itself,
 * which opens no window and ends when the work is done.
 */
class VANTRELDEMO_SHARED_EXPORT BackgroundWork
{
public:
    virtual ~BackgroundWork() = default;

    /*! Whether \a parser, which has parsed a command line, asks for the work. */
    virtual bool isAsked(const QCommandLineParser &parser) const = 0;
    /*! Why the command line that asks for the work cannot be done as it is (it asks for more), or empty. */
    virtual QString refusal(const QCommandLineParser &parser) const = 0;
    /*! No instance runs: does the work in this process and returns the exit status. */
    virtual int runHere() = 0;
    /*! About to hand the work over to the running instance. */
    virtual void beforeHandOver() = 0;
    /*!
     * Handed over: waits until the running instance tells how it went, and
     * returns the exit status. \a reply is what the instance answered to the
     * hand-over: non-zero when it did not take the work.
     */
    virtual int afterHandOver(int reply) = 0;
    /*! In the running instance: a later start asks for the work. Returns activate()'s answer. */
    virtual int request() = 0;
};

/*! What tells one component's standalone program from another's. */
struct VANTRELDEMO_SHARED_EXPORT StandaloneProgram
{
    /*! The application name the program runs under, e.g. "vantrel_notes". */
    QString name;
    /*! The program's title, shown in its window and its about data. */
    QString title;
    QString shortDescription;
    /*! Printed when the program hands its arguments over to a running instance. */
    QString handedOverMessage;
    /*! Printed when the running instance could not add what was handed over to it. */
    QString handOverFailedMessage;
    /*! The part plugin shown in the window, e.g. "vantrel_notes_part". */
    QString partLibrary;
    /*! The theme name of the window's icon. */
    QString iconName;
    /*! Adds the component's own options to a command line parser. */
    std::function<void(QCommandLineParser *parser)> addOptions;
    /*!
     * The texts a parsed command line asks to add to the part, each given to
     * its ComponentPart::addItem(); the files it names go to openFiles().
     */
    std::function<QStringList(const QCommandLineParser &parser)> requests;
    /*! Work without a window the command line can ask for, or null. */
    std::shared_ptr<BackgroundWork> background;
};

/*!
 * The single-instance application of a component's standalone program. The
 * texts asked for on the command line, by this process or by later starts
 * handed over to it, are added to the window's part, and the files it names
 * (or a desktop's Open) are opened there, through the part's ComponentPart;
 * those that arrive before the part exists wait for it.
 */
class VANTRELDEMO_SHARED_EXPORT StandaloneApplication : public VantrelInterface::PimUniqueApplication
{
public:
    StandaloneApplication(int &argc, char **argv[]);
    ~StandaloneApplication() override;

    /*!
     * Reads the command line of \a program and hands it over when the program
     * already runs (on its own or in the shell), printing so. Otherwise shows
     * the window with the program's part, lets \a prepare set it up before it
     * is shown, and runs the event loop. A command line that asks for the
     * program's background work is done without the window (see
     * BackgroundWork). Returns the exit code.
     */
    int run(const StandaloneProgram &program, const std::function<void(StandaloneWindow &window)> &prepare = {});

    // Runs for this process's own arguments and for each later start.
    int activate(const QStringList &arguments, const QString &workingDirectory) override;
    // Background work handed over leaves the window where it is.
    bool showsWindowFor(const QStringList &arguments) const override;

private:
    bool asksForBackgroundWork(const QStringList &arguments) const;
    HandedOver addPending();
    int runWithoutWindow();

    StandaloneProgram m_program;
    QPointer<StandaloneWindow> m_window;
    QStringList m_pending;
    QStringList m_pendingFiles;
};
}

#endif
