// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_UNSAVEDENTRIES_H
#define VANTRELDEMO_UNSAVEDENTRIES_H

#include "itemstore.h"
#include "syncmodule.h"
#include "vantreldemo_shared_export.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace VantrelDemo
{
/*!
 * The additions of a part with an entry line (the agenda, the tasks) that
 * could not be saved, kept until they are. A failed addition's text stays
 * in (or is put into) the entry line; adding that same text again saves the
 * same item, with the id and the day it was first given. An earlier failed
 * addition is never given up for a later one: it waits with what the last
 * run of the program could not save. Everything waiting is tried again when
 * the store can be written again, when the program is asked to end and
 * before a window closes (flush()); what still cannot be saved is kept in a
 * recovery file, which the next start reads (restoreRecovered()). A kept
 * text the user cleared from the entry line, or typed over, is let go.
 *
 * A calendar file opened (openCalendarFiles()) while the store cannot be
 * written is kept the same way: a copy of it waits among the recovery
 * files (in memory while no copy can be written, on a full disk), so that
 * it is added even when the file itself is gone by then (a mail
 * attachment's), and it is added again with what waits.
 */
class VANTRELDEMO_SHARED_EXPORT UnsavedEntries : public QObject
{
    Q_OBJECT
public:
    /*!
     * The item, without an id, that the typed \a text asks for; one with an
     * empty "title" means the text asks for none.
     */
    using MakeItem = std::function<QJsonObject(const QString &text)>;

    /*!
     * Keeps the additions to \a store; \a title is the component's name for
     * people, as the notices name it. The store must outlive this object.
     */
    UnsavedEntries(ItemStore *store, const QString &title, MakeItem makeItem, QObject *parent);
    ~UnsavedEntries() override;

    /*! The entry line whose failed text is kept; may be null, and may go away before this object. */
    void setEntryLine(QLineEdit *line);

    /*!
     * Adds the item \a text asks for. Returns it as stored, with its id;
     * empty when the text asks for none or it could not be saved, which
     * \a errorString then says, and the text is kept as described above.
     */
    QJsonObject add(const QString &text, QString *errorString = nullptr);

    /*!
     * Saves what waits, oldest first, the text kept in the entry line last;
     * the entry line is emptied once that is saved. False when something
     * still cannot be saved (\a errorString says why): it stays kept, and
     * in the recovery file.
     */
    bool flush(QString *errorString = nullptr);

    /*!
     * Adds the events or to-dos (setCalendarKind()) of the calendar files
     * \a paths, each through Sync::openCalendarFile(): ok when every file
     * was, the message of each on a line of its own, the first entry added
     * by any, and the messages of the files that were not ok in \a refused
     * when it is not null. A file the store could not take yet is kept as
     * described above, and its message says so; it is not ok, as it is not
     * saved yet.
     */
    Sync::OpenedCalendar openCalendarFiles(const QStringList &paths, QString *refused);

    /*! The kind of entries calendar files are read for: "events" or "todos"; set before restoreRecovered(). */
    void setCalendarKind(const QString &kindName);

    /*!
     * The texts and titles waiting to be saved, oldest first, the entry
     * line's kept text last; then the names of the calendar files kept.
     */
    QStringList texts() const;

    /*!
     * Takes what earlier runs could not save and saves it. Returns what to
     * tell the user about it, empty when there was nothing.
     */
    QString restoreRecovered();

Q_SIGNALS:
    /*! \a item (with its id) was saved, by add() or by a later flush(). */
    void added(const QJsonObject &item);
    /*! A calendar file kept earlier was added now; \a opened says what it added. */
    void fileAdded(const VantrelDemo::Sync::OpenedCalendar &opened);

private:
    // Writes what waits to the recovery file, or removes the file once nothing does.
    void keepForRecovery(bool allSaved);
    // Adds the calendar files kept, oldest first, until the store refuses one.
    bool addKeptFiles();

    // A calendar file kept until the store can take it: its copy among the
    // recovery files (empty while none could be written), the name it was
    // opened by, and its content, for as long as no copy is written.
    struct KeptFile
    {
        QString copy;
        QString name;
        QByteArray bytes;
    };

    ItemStore *m_store;
    QString m_title;
    MakeItem m_makeItem;
    QPointer<QLineEdit> m_line;
    // The text of the last addition that could not be saved, and its item with the id it keeps.
    QString m_unsaved;
    QJsonObject m_unsavedItem;
    // What earlier runs could not save, and earlier failed additions, oldest first.
    QList<ItemStore::Unsaved> m_waiting;
    QList<KeptFile> m_files;
    // The kind of items the kept calendar files are read for ("events" or "todos").
    QString m_fileKind;
    QString m_recoveryName;
    bool m_recoveryKept = false;
};
}

#endif
