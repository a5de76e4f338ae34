// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOSTORE_H
#define VANTRELDEMO_DEMOSTORE_H

#include "vantreldemo_store_export.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <functional>

QT_BEGIN_NAMESPACE
class QEvent;
class QFileSystemWatcher;
class QTimer;
class QSqlQuery;
QT_END_NAMESPACE

// The demo's logging category, one for all its libraries and plug-ins.
VANTRELDEMO_STORE_EXPORT const QLoggingCategory &VANTREL_DEMO_LOG();

namespace VantrelDemo
{
class SyncJournal;

/*!
 * The items of one component ("notes", "agenda", "tasks") in an SQLite
 * database of their own, "vantrel-demo/<kind>.sqlite" in the user's data
 * location. Each item is a JSON object with a unique "id"; the database keeps
 * it whole beside a short title for lists, in the order the items were added.
 *
 * A process keeps one store per kind (forKind()), which its part, its
 * summary, its sync and its back-up share: a change made through it reaches
 * every view of the process by signal at once. Other programs (the shell
 * and a standalone program) may have the same database open: it is in WAL mode,
 * every change is one transaction that takes the write lock first and waits
 * up to lockTimeout() for it, so that no program undoes another's change.
 * A store learns of changes made through other connections from a watch on
 * the database's folder and log file, confirmed by SQLite's data version, and
 * emits itemsChanged(); it looks once more a moment later, as a commit may
 * leave no trace the watch sees, and never polls for changes.
 *
 * Every item has a revision, raised by each change. An editor saves with
 * saveItem() and the revision it started from: a change made meanwhile by
 * another window or program is never overwritten, the two are merged when
 * they touch different fields or different parts of a text, and otherwise
 * the editor's version is kept as a new item beside the other.
 *
 * A database file that is not a regular file, fails SQLite's quick check or
 * is not an SQLite database is moved aside whole to
 * "<kind>.sqlite.bad-<time>" before SQLite opens it for writing, and the
 * component starts empty; one written by a newer program is opened read-only.
 * A database that another connection has open is never moved aside: the
 * store says so and shows it read-only. The quick check runs once per
 * database and process, on a thread of its own, while the store shows the
 * items read-only; a damaged file it finds is moved aside then, and the
 * store starts empty. A change waits for the check when the file is
 * smaller than backgroundCheckSize (and isWritable() and problem() give the
 * check's answer) or when this store started it; otherwise it is refused
 * until the check is done. problem() says what happened in words for the
 * user. A change that cannot be saved returns false and sets problem() to
 * what failed and why; the store then looks every retryInterval whether it
 * can write again (another program's lock leaves no trace in the files), and
 * at once when another program committed a change, and emits writableAgain()
 * when it can. Its own failed write is no reason to look again sooner.
 *
 * On its first start the store imports the items of the component's former
 * JSON file "<kind>.json", in the same transaction that creates the
 * database; the JSON file is then renamed "<kind>.json.imported" and never
 * written.
 */
class VANTRELDEMO_STORE_EXPORT ItemStore : public QObject
{
    Q_OBJECT
public:
    /*! Where items added later are listed: after the others, or first. */
    enum class Order { OldestFirst, NewestFirst };
    Q_ENUM(Order)
    /*! The text a list shows for an item; cut to titleLength() by the store. */
    using TitleFunction = std::function<QString(const QJsonObject &item)>;

    /*! An item as a list shows it, without its content. */
    struct Row
    {
        qint64 key = 0;
        QString id;
        QString title;
        QString modified;
    };

    /*! What saveItem() did. */
    struct Saved
    {
        enum Outcome {
            /*! Nothing was saved; problem() says why. */
            Failed,
            /*! The item was written as it was given. */
            Written,
            /*! The item had changed meanwhile; both changes were merged into it. */
            Merged,
            /*! The item had changed meanwhile in the same place: it was left as it was, and the given version was
               added as a new item beside it. */
            Copied,
            /*! The item had been removed meanwhile: the given version was stored again, under its id. */
            Restored
        };
        Outcome outcome = Failed;
        /*! What the store holds now of the given version: the merged item, or the new item for Copied. */
        QJsonObject item;
        /*! The revision of that item. */
        qint64 revision = 0;
    };

    /*!
     * What a change did to the items, for views that show part of them:
     * the ids it added, changed and removed. When whole is set, what
     * changed is not known (another program's change, the file opened
     * again), and a view reads what it shows again.
     */
    struct Changes
    {
        QStringList added;
        QStringList changed;
        QStringList removed;
        bool whole = true;
    };

    /*! An item an editor could not save yet, with the stored version its editing started from. */
    struct Unsaved
    {
        QJsonObject item;
        QJsonObject base;
        /*! The revision of base; 0 for an item that was never stored. */
        qint64 revision = 0;
    };

    /*!
     * Opens the database of \a kind; \a title gives an item's list title
     * (by default its "title" field).
     */
    explicit ItemStore(
        const QString &kind, Order order = Order::OldestFirst, TitleFunction title = {}, QObject *parent = nullptr);
    ~ItemStore() override;

    /*!
     * The process's store of \a kind, shared by everything that shows, syncs
     * or backs up its items: opened by the first that asks, closed when the
     * last lets go. The first caller that gives \a order and \a title sets
     * them for the kind; the form without them (for a sync or a back-up)
     * gives the store as it is, or opens it in the default order.
     */
    static QSharedPointer<ItemStore> forKind(const QString &kind, Order order, TitleFunction title = {});
    static QSharedPointer<ItemStore> forKind(const QString &kind);

    /*! The folder of the demo's data files in the user's data location. */
    static QString dataDirectory();
    /*! A new unique identifier for an item. */
    static QString newId();
    /*! The longest list title kept, in characters. */
    static constexpr int titleLength = 200;
    /*! How long a change waits for another program's change to finish, in milliseconds. */
    static constexpr int lockTimeout = 3000;
    /*! The version of the database layout this program writes. */
    static constexpr int formatVersion = 2;
    /*! From this size on, in bytes, a change through a store that did not start the check does not wait for it. */
    static constexpr qint64 backgroundCheckSize = qint64(16) * 1024 * 1024;
    /*!
     * Whether the database is being checked (a large file, the first time a
     * program opens it): until then isWritable() says no for a while only.
     */
    bool isBeingChecked() const;
    /*! The most items a change tells by id (Changes); a larger change tells the views to read everything. */
    static constexpr int maxToldChanges = 500;
    /*! How often a store whose change failed looks whether it can write again, in milliseconds. */
    static constexpr int retryInterval = 2000;
    /*! How long after another program touched the files the store looks once more, in milliseconds. */
    static constexpr int settleDelay = 150;

    QString kind() const;
    Order order() const;
    QString filePath() const;
    /*! What went wrong last, in words for the user; empty when all is well. */
    QString problem() const;
    /*! False when changes cannot be saved (the database is missing, bad or from a newer program). */
    bool isWritable() const;
    /*! True when this store made the database (first start, or after a bad file was moved aside). */
    bool wasCreated() const;

    /*! The number of items. */
    int count() const;
    /*! Up to \a limit items (all when negative) from position \a offset, in list order. */
    QList<QJsonObject> items(int offset = 0, int limit = -1) const;
    /*! The items \a ids that are there, in list order. */
    QList<QJsonObject> itemsOf(const QStringList &ids) const;
    /*! The revision of every item, by id; empty for a database of the first format. */
    QHash<QString, qint64> revisions() const;
    /*! The item \a id, or an empty object; its revision in \a revision when given (0 when there is none). */
    QJsonObject item(const QString &id, qint64 *revision = nullptr) const;
    /*! Up to \a limit rows after the row with \a afterKey (from the first when 0), in list order. */
    QList<Row> rows(qint64 afterKey, int limit) const;
    /*! The rows of the items \a ids that are there, in list order. */
    QList<Row> rowsOf(const QStringList &ids) const;
    /*! The position of the item \a id in list order, or -1. */
    int position(const QString &id) const;

    /*! Adds \a items (each with an "id") in the given list order, as one change. */
    bool addItems(const QList<QJsonObject> &items);
    bool addItem(const QJsonObject &item);
    /*!
     * Adds the items \a decide gives, in the given list order, as one
     * change. \a decide runs inside the change, after the write lock is
     * taken, so that what it reads (which items are there) is what the
     * additions are decided on: an item another program added meanwhile is
     * seen, not added twice.
     */
    bool addDecided(const std::function<QList<QJsonObject>()> &decide);
    /*! Replaces the item with the id of \a item, or adds it when there is none, whatever it holds now. */
    bool putItem(const QJsonObject &item);
    /*!
     * Saves \a item, edited from \a base at \a baseRevision (0 for a new
     * item): written when the stored item is still that revision, stored
     * again when it was removed meanwhile, else merged with the stored one,
     * else added beside it as a new item.
     */
    Saved saveItem(const QJsonObject &item, const QJsonObject &base, qint64 baseRevision);
    /*!
     * \a mine and \a theirs, both edited from \a base, as one item: each
     * field changed on one side only is taken from it, and texts changed on
     * both sides in places apart are merged. Sets \a ok to false, and returns
     * an empty object, when both changed the same place.
     */
    static QJsonObject merge(const QJsonObject &base, const QJsonObject &mine, const QJsonObject &theirs, bool *ok);
    /*! Where position \a position of \a before is in \a after, the text around it kept. */
    static int mapPosition(const QString &before, const QString &after, int position);

    /*!
     * Keeps \a entries of this kind in a recovery file of their own, for
     * takeRecovered() of a later start; an empty list removes the file
     * \a name. Returns false when the file could not be written.
     */
    bool keepForRecovery(const QString &name, const QList<Unsaved> &entries);
    /*! The entries that recovery files of this kind hold; the files are removed. */
    QList<Unsaved> takeRecovered();
    /*!
     * Keeps \a bytes, the content of a file called \a fileName (one opened
     * to be added, which could not be saved yet), among the recovery files
     * of \a name, so that it can be added later even when the file is gone
     * by then. Returns the copy's path, or empty with \a errorString set.
     */
    QString keepFileForRecovery(
        const QString &name, const QString &fileName, const QByteArray &bytes, QString *errorString = nullptr);
    /*!
     * The file copies of this kind that programs which ended kept, moved
     * among those of \a name, oldest first; a running program's are left
     * to it.
     */
    QStringList takeRecoveredFiles(const QString &name);
    /*!
     * How many changes through this store failed so far: whether a step
     * that changed the store failed for the store's sake (rather than for
     * what it was given) is told by this number having grown.
     */
    quint64 failedChanges() const;
    /*! Removes the items \a ids, as one change. Ids that are gone already are no error. */
    bool removeItems(const QStringList &ids);
    bool removeItem(const QString &id);

    /*!
     * Writes a copy of the database into the "backups" folder beside it, under
     * a name with the time. Returns the copy's path, or empty with
     * \a errorString set.
     */
    QString backUp(QString *errorString) const;

    /*! The text the database keeps for \a item; SyncJournal::Record::synced is compared with it. */
    static QString contentOf(const QJsonObject &item);

    /*! The records of this store's items on a sync server (made once, with the store). */
    SyncJournal *journal() const;

    /*! Emits itemsChanged() when another connection changed the database since the last look. */
    void checkForChanges();

Q_SIGNALS:
    /*! The items changed: through this store, another store or another program; \a changes says how. */
    void itemsChanged(const VantrelDemo::ItemStore::Changes &changes);
    /*! problem() changed; \a message is empty when the last change succeeded again. */
    void problemChanged(const QString &message);
    /*! A change failed earlier, and now the store can be written again: the time to save what was kept. */
    void writableAgain();

private:
    friend class SyncJournal;

    bool open();
    void openForReading();
    bool prepareFile();
    bool createOrImport();
    void importJson(QList<QJsonObject> *items, QString *note);
    bool keepAside(const QString &reason);
    bool keepAsideUnlessInUse(const QString &reason);
    void tellUnchecked();
    bool openConnection(bool readOnly);
    void closeConnection();
    void reopen();
    void startCheck(const QString &key);
    bool finishCheck();
    void probe();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool change(const QString &what, const std::function<bool()> &work);
    bool exec(QSqlQuery &query);
    QSqlQuery &prepared(const QString &sql) const;
    QVariant preparedScalar(const QString &sql, const QVariantList &values, const QVariant &fallback = {}) const;
    // \a content is the item's content when it is known already (contentOf()).
    bool insert(const QJsonObject &item, const QString &content = {});
    bool write(const QJsonObject &item, const QString &content = {});
    bool createSyncTables();
    QString titleOf(const QJsonObject &item) const;
    QString describe(const QSqlError &error) const;
    void setProblem(const QString &message);
    void watch();

    QString m_kind;
    Order m_order;
    TitleFunction m_title;
    // Whether the order and title were given, or taken as a kind's by default.
    bool m_layoutGiven = false;
    // Set by a change that touched no item (the sync's records only): no view reads the items again for it.
    bool m_itemsUntouched = false;
    // What the change under way did to the items.
    Changes m_changes;
    SyncJournal *m_journal;
    QString m_path;
    QString m_connection;
    QString m_problem;
    QString m_openProblem;
    // The problems logged since the last change that worked.
    QSet<QString> m_logged;
    QSqlError m_lastError;
    bool m_writable = false;
    bool m_created = false;
    bool m_retryOpen = false;
    bool m_changeFailed = false;
    quint64 m_failedChanges = 0;
    // The check of the database this store waits for, in the process's record of checks.
    QString m_checkKey;
    // The database this store has open, in that record, once it is known to be sound.
    QByteArray m_usedKey;
    // Whether this store started the check it waits for, and whether the file is small enough for any change to
    // wait for its check.
    bool m_checkStarter = false;
    bool m_smallCheck = false;
    bool m_reopenPending = false;
    // What keepForRecovery() last wrote, by file name.
    QHash<QString, QByteArray> m_recoveryWritten;
    QHash<QString, QByteArray> m_recoveryFailed;
    qint64 m_dataVersion = -1;
    // The process's watch, and the paths this store asked it to watch.
    // The statements asked for most often, prepared once for the connection.
    mutable QHash<QString, QSqlQuery> m_prepared;
    QPointer<QFileSystemWatcher> m_watcher;
    QStringList m_watched;
    QTimer *m_retryTimer;
    QTimer *m_settleTimer;
};
}

Q_DECLARE_METATYPE(VantrelDemo::ItemStore::Changes)

#endif
