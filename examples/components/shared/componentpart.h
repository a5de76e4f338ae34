// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_COMPONENTPART_H
#define VANTRELDEMO_COMPONENTPART_H

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace VantrelDemo
{
/*!
 * What the shell, a component's own program and its shell plug-in ask of the
 * component's part. The part lives in a plugin file of its own that none of
 * them links, so they reach it with qobject_cast<ComponentPart *>(part),
 * which compares the interface's identifier rather than C++ types: a part
 * that does not implement it (or an older one) is null there, never called
 * by a name that no longer exists.
 *
 * The calls that can fail return false (or an empty id) and put one
 * sentence for the user into \a errorString when it is not null. Everything
 * runs in the GUI thread.
 */
class ComponentPart
{
public:
    virtual ~ComponentPart() = default;

    /*!
     * Adds the item \a text asks for (a note's text, an agenda entry such as
     * "14:30 Call Sam", a task's title) and shows it. Returns its id, empty
     * when nothing was added: a text that makes no item, or one that could
     * not be saved, which the part then keeps on screen and saves later.
     */
    virtual QString addItem(const QString &text, QString *errorString = nullptr) = 0;

    /*!
     * Adds what the files \a paths (absolute) hold, and tells in the part
     * what was added and what was refused. False when a file was refused or
     * not all of it could be added.
     */
    virtual bool openFiles(const QStringList &paths, QString *errorString = nullptr) = 0;

    /*! Starts a new item: the cursor goes where it is written (the shell's "New" actions). */
    virtual void startNewItem() = 0;

    /*!
     * Saves everything the part holds that is not saved yet: what the shell
     * and the program ask for before they close. False when something
     * could not be saved; the part keeps it and tries again later.
     */
    virtual bool flush(QString *errorString = nullptr) = 0;

    /*! What is wrong with the part's data now, in words for the user, or empty. */
    virtual QString problem() const = 0;

    /*!
     * What the part tells the user about their items besides problems (a
     * change kept beside another made at the same time, what a file added),
     * as its notice shows it; empty when it shows none.
     */
    virtual QString notice() const = 0;

    /*! The items as the part lists them, one line each (the agenda: the shown day's entries). */
    virtual QStringList listedItems() const = 0;

    /*! The texts of additions and edits that are not saved yet, oldest first. */
    virtual QStringList unsavedTexts() const = 0;

    /*!
     * Tells the part that the date is now \a day (midnight passed). A part
     * that shows days moves on with it when it showed the old today; the
     * default does nothing.
     */
    virtual void setToday(const QDate &day) { Q_UNUSED(day) }

    /*!
     * Syncs the part's items with the account's calendar server, shown in
     * the window of \a window, which also tells the user when sync cannot
     * be loaded. Returns false, starting nothing, for a part that is not
     * synced (the default).
     */
    virtual bool startSync(QWidget *window)
    {
        Q_UNUSED(window)
        return false;
    }
};
}

QT_BEGIN_NAMESPACE
Q_DECLARE_INTERFACE(VantrelDemo::ComponentPart, VANTRELINTERFACE_ORGANISATION_PREFIX "demo.ComponentPart/1")
QT_END_NAMESPACE

namespace VantrelDemo
{
/*! The component part interface of \a part, or null when it has none (or \a part is null). */
inline ComponentPart *componentPart(QObject *part)
{
    return qobject_cast<ComponentPart *>(part);
}
}

#endif
