// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOSTORE_H
#define VANTRELDEMO_DEMOSTORE_H

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QFileSystemWatcher;
class QTimer;
QT_END_NAMESPACE

Q_DECLARE_LOGGING_CATEGORY(VANTREL_DEMO_LOG)

namespace VantrelDemo
{
/*!
 * The data file of one component: a JSON document holding a list of items,
 * in the user's data location under "vantrel-demo/<kind>.json".
 *
 * Every change re-reads the file, applies the edit and writes the whole file
 * again through QSaveFile, so a crash or a kill while saving leaves the old
 * file whole, and two programs editing the same file (the shell and a
 * standalone program) do not undo each other's additions. Changes made by
 * another program are picked up through a file-system watcher.
 *
 * A file that cannot be understood is never overwritten: it is renamed aside
 * to "<kind>.json.corrupt-<time>", problem() says so in plain words, and the
 * component starts empty. A file that cannot be read or moved aside, or one
 * written by a newer program, makes the store read-only instead.
 */
class JsonStore : public QObject
{
    Q_OBJECT
public:
    /*! Opens the store of \a kind ("notes", "agenda", ...) and reads its file. */
    explicit JsonStore(const QString &kind, QObject *parent = nullptr);
    ~JsonStore() override;

    /*! The folder of the demo's data files in the user's data location. */
    static QString dataDirectory();
    /*! A new unique identifier for an item. */
    static QString newId();

    QString kind() const;
    QString filePath() const;
    /*! The items as last read or written. */
    QJsonArray items() const;
    /*! What went wrong with the file last, in words for the user; empty when all is well. */
    QString problem() const;
    /*! False when changes cannot be saved without losing what is in the file. */
    bool isWritable() const;

    /*! Reads the file again; emits itemsChanged() when the items differ. */
    void reload();

    /*!
     * Reads the file, lets \a edit change its items, and saves them. Returns
     * false and sets problem() when nothing could be saved; the file is then
     * unchanged.
     */
    bool update(const std::function<void(QJsonArray &items)> &edit);

    /*! Removes the first item whose "id" is \a id, through update(). Returns what update() returns. */
    bool removeItem(const QString &id);

    /*!
     * Copies the data file into the "backups" folder beside it, under a name
     * with the time. Returns the copy's path, or empty with \a errorString set.
     */
    QString backUp(QString *errorString) const;

    /*!
     * Sets a function run during each save, after the new content is written
     * to the temporary file and before it replaces the data file. Lets tools
     * observe a save in progress.
     */
    void setBeforeCommit(const std::function<void()> &hook);

    /*!
     * Writes \a data to \a path as one step: the file holds either its old
     * content or all of \a data, never a part. \a beforeCommit runs after the
     * data is written and before the file is replaced.
     */
    static bool writeAtomically(const QString &path, const QByteArray &data, QString *errorString,
                                const std::function<void()> &beforeCommit = {});

Q_SIGNALS:
    /*! The items changed: by this store, another store or another program. */
    void itemsChanged();
    /*! Something went wrong with the file; \a message is meant for the user. */
    void problemOccurred(const QString &message);

private:
    enum class ReadResult { Ok, Missing, Problem };
    ReadResult read(QJsonArray *items);
    void setProblem(const QString &message);
    void watch();
    void fileChangedOnDisk();

    QString m_kind;
    QString m_path;
    QJsonArray m_items;
    QString m_problem;
    bool m_writable = true;
    QByteArray m_lastBytes;
    std::function<void()> m_beforeCommit;
    QFileSystemWatcher *m_watcher;
    QTimer *m_reloadTimer;
};
}

#endif
