// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_UNSAVEDENTRIES_H
#define VANTRELDEMO_UNSAVEDENTRIES_H

#include "itemstore.h"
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

    /*! The texts and titles waiting to be saved, oldest first, the entry line's kept text last. */
    QStringList texts() const;

    /*!
     * Takes what earlier runs could not save and saves it. Returns what to
     * tell the user about it, empty when there was nothing.
     */
    QString restoreRecovered();

Q_SIGNALS:
    /*! \a item (with its id) was saved, by add() or by a later flush(). */
    void added(const QJsonObject &item);

private:
    // Writes what waits to the recovery file, or removes the file once nothing does.
    void keepForRecovery(bool allSaved);

    ItemStore *m_store;
    QString m_title;
    MakeItem m_makeItem;
    QPointer<QLineEdit> m_line;
    // The text of the last addition that could not be saved, and its item with the id it keeps.
    QString m_unsaved;
    QJsonObject m_unsavedItem;
    // What earlier runs could not save, and earlier failed additions, oldest first.
    QList<ItemStore::Unsaved> m_waiting;
    QString m_recoveryName;
    bool m_recoveryKept = false;
};
}

#endif
