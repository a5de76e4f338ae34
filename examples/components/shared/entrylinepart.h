// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ENTRYLINEPART_H
#define VANTRELDEMO_ENTRYLINEPART_H

#include "componentpart.h"
#include "itemstore.h"
#include "vantreldemo_shared_export.h"

#include <Zo/zoparts_part.h>

#include <QtCore/QSharedPointer>

#include <functional>

QT_BEGIN_NAMESPACE
class QJsonObject;
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

namespace VantrelDemo
{
class UnsavedEntries;
namespace Sync
{
    class OnDemandRunner;
    struct OpenedCalendar;
}

/*!
 * What the agenda and the tasks parts have in common: the process's store of
 * their kind, a line where entries are typed, a notice, the keeper of what
 * could not be saved yet and the part's own sync. The part makes its widgets
 * and calls setUp() once they exist; it says through showFirstOpened() what
 * it shows of the first entry a calendar file added.
 */
class VANTRELDEMO_SHARED_EXPORT EntryLinePart : public ZoParts::Part, public ComponentPart
{
    Q_OBJECT
    Q_INTERFACES(VantrelDemo::ComponentPart)
public:
    /*! Holds the process's store of \a kind ("agenda", "tasks"), listed in \a order. */
    EntryLinePart(const QString &kind, ItemStore::Order order, QObject *parent);
    ~EntryLinePart() override;

    /*! Adds the entry \a text asks for; on failure the text is kept in the entry line (UnsavedEntries). */
    QString addItem(const QString &text, QString *errorString = nullptr) override;

    /*!
     * Adds the entries of the calendar files \a paths, says in the notice what
     * was added and what was refused, and shows the first entry added. False
     * when a file was refused or not all of it added.
     */
    bool openFiles(const QStringList &paths, QString *errorString = nullptr) override;

    QString problem() const override;
    QString notice() const override;
    QStringList unsavedTexts() const override;

    /*! Saves the entries that could not be saved yet (UnsavedEntries::flush()). */
    bool flush(QString *errorString = nullptr) override;

    /*! Puts the cursor in the line that adds an entry. */
    void startNewItem() override;

    bool startSync(QWidget *window) override;

protected:
    /*!
     * Joins the part's \a input line and \a notice to the keeper of unsaved
     * entries, made here for the calendar kind \a calendarKind ("events",
     * "todos") with \a parse making an entry of a typed text, and to the
     * part's sync of \a calendarKind, named \a title in the user's words.
     * Then takes back what an earlier start had to keep, and lets a signal
     * that ends the process save what waits first.
     */
    void setUp(QLineEdit *input, QLabel *notice, const QString &calendarKind, const QString &title,
        const std::function<QJsonObject(const QString &)> &parse);

    /*! Shows \a item, saved now by addItem() or later by the keeper; the default shows nothing more. */
    virtual void showAdded(const QJsonObject &item);

    /*! Shows \a first, the first entry added from calendar files; the default shows nothing more. */
    virtual void showFirstOpened(const QJsonObject &first);

    // The process's store of the kind, shared with the summary and the sync.
    QSharedPointer<ItemStore> m_sharedStore;
    ItemStore *m_store;
    UnsavedEntries *m_unsaved = nullptr;
    Sync::OnDemandRunner *m_sync = nullptr;
    QLabel *m_notice = nullptr;
    QLineEdit *m_input = nullptr;

private:
    void showOpened(const Sync::OpenedCalendar &opened);

    QString m_kind;
};
}

#endif
