// SPDX-License-Identifier: LGPL-2.1-or-later
// ItemStore, the database made: its tables on the first start, with the
// items of the component's former JSON file, and brought up to date.
#include "itemstore.h"
#include "itemstore_p.h"

#include "storesql_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace VantrelDemo;
using namespace VantrelDemo::StoreDetail;
using namespace VantrelDemo::StoreSql;

namespace
{
// A JSON file larger than this is not imported: no demo ever wrote one.
const qint64 maxJsonSize = qint64(512) * 1024 * 1024;

// What a calendar server sync keeps: a record per item that has a copy on
// the server (kept after the item is removed, until the server's copy is
// removed too) and the values of the sync itself.
const QString syncItemsTable
    = QStringLiteral("CREATE TABLE IF NOT EXISTS sync_items (id TEXT PRIMARY KEY, href TEXT NOT NULL UNIQUE,"
                     " etag TEXT NOT NULL, ics TEXT NOT NULL, synced TEXT NOT NULL)");
const QString syncValuesTable
    = QStringLiteral("CREATE TABLE IF NOT EXISTS sync_values (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

bool ItemStore::createOrImport()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery version = run(db, QStringLiteral("PRAGMA user_version"));
    if (!version.next()) {
        // Not even readable now (a full disk, a read-only folder): tried
        // again with the next change.
        m_retryOpen = true;
        setProblem(tr("%1 could not be opened: %2").arg(nativePath(m_path), describe(version.lastError())));
        return false;
    }
    if (version.value(0).toInt() == formatVersion)
        return true;
    version.finish();

    // The database is made and the former file imported in one transaction:
    // a start killed half way leaves no half-made database, and of two
    // programs starting at once only the first imports.
    qCDebug(VANTREL_DEMO_LOG) << "taking the write lock to create" << m_path;
    QSqlQuery begin = run(db, QStringLiteral("BEGIN IMMEDIATE"));
    if (begin.lastError().isValid()) {
        m_retryOpen = true;
        setProblem(tr("%1 could not be created: %2").arg(nativePath(m_path), describe(begin.lastError())));
        return false;
    }
    const int found = scalar(db, QStringLiteral("PRAGMA user_version"), {}, -1).toInt();
    if (found == 1) {
        // The first format had no revisions: every item starts at the first,
        // in the same transaction, so that no item is ever without one.
        QSqlError error
            = run(db, QStringLiteral("ALTER TABLE items ADD COLUMN revision INTEGER NOT NULL DEFAULT 1")).lastError();
        if (!error.isValid())
            error = run(db, QStringLiteral("PRAGMA user_version=%1").arg(formatVersion)).lastError();
        if (!error.isValid())
            error = run(db, QStringLiteral("COMMIT")).lastError();
        if (error.isValid()) {
            run(db, QStringLiteral("ROLLBACK"));
            m_retryOpen = true;
            setProblem(tr("%1 could not be brought up to date: %2").arg(nativePath(m_path), describe(error)));
            return false;
        }
        qCDebug(VANTREL_DEMO_LOG) << "gave the items of" << m_path << "revisions";
        return true;
    }
    if (found != 0) {
        run(db, QStringLiteral("ROLLBACK"));
        return true;
    }
    QList<QJsonObject> imported;
    QString importNote;
    importJson(&imported, &importNote);

    QSqlError error;
    const QStringList statements
        = { QStringLiteral(
                "CREATE TABLE IF NOT EXISTS items (key INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                " title TEXT NOT NULL, modified TEXT NOT NULL DEFAULT '', content TEXT NOT NULL,"
                " revision INTEGER NOT NULL DEFAULT 1)"),
              syncItemsTable, syncValuesTable, QStringLiteral("PRAGMA user_version=%1").arg(formatVersion) };
    for (const QString &statement : statements) {
        if (!error.isValid())
            error = run(db, statement).lastError();
    }
    if (!error.isValid() && !imported.isEmpty()) {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO items (id, title, modified, content) VALUES (?, ?, ?, ?)"));
        const bool reverse = m_order == Order::NewestFirst;
        for (qsizetype i = 0; i < imported.size() && !error.isValid(); ++i) {
            const QJsonObject &item = imported.at(reverse ? imported.size() - 1 - i : i);
            insert.addBindValue(item.value(QStringLiteral("id")).toString());
            insert.addBindValue(titleOf(item));
            insert.addBindValue(textValue(item.value(QStringLiteral("modified")).toString()));
            insert.addBindValue(QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
            if (!insert.exec())
                error = insert.lastError();
        }
    }
    if (!error.isValid())
        error = run(db, QStringLiteral("COMMIT")).lastError();
    if (error.isValid()) {
        run(db, QStringLiteral("ROLLBACK"));
        m_retryOpen = true;
        setProblem(tr("%1 could not be created: %2").arg(nativePath(m_path), describe(error)));
        return false;
    }
    m_created = true;
    if (!imported.isEmpty()) {
        // Renamed only once the items are safe, and never written.
        const QString json = dataDirectory() + QLatin1Char('/') + m_kind + QStringLiteral(".json");
        QString target = json + QStringLiteral(".imported");
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            target = freeName(json, QStringLiteral(".imported-"));
        if (!QFile::rename(json, target))
            qCWarning(VANTREL_DEMO_LOG) << "could not rename the imported" << json;
        qCDebug(VANTREL_DEMO_LOG) << "imported" << imported.size() << "items from" << json;
        // A large import leaves a log as large as the data, and the memory
        // of the parsed file: both are given back.
        run(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        imported.clear();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    if (!importNote.isEmpty())
        setProblem(m_problem.isEmpty() ? importNote : m_problem + QLatin1Char(' ') + importNote);
    return true;
}

void ItemStore::importJson(QList<QJsonObject> *items, QString *note)
{
    const QString path = dataDirectory() + QLatin1Char('/') + m_kind + QStringLiteral(".json");
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    const QString left = tr("It was not imported and was left as it is; %1 starts empty.").arg(m_kind);
    if (!info.exists() || !info.isFile()) {
        *note = tr("%1 is not a regular file. %2").arg(nativePath(path), left);
        return;
    }
    if (info.size() > maxJsonSize) {
        *note = tr("%1 is too large (%2 bytes). %3").arg(nativePath(path)).arg(info.size()).arg(left);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *note = tr("%1 could not be read (%2). %3").arg(nativePath(path), file.errorString(), left);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    QString fault;
    if (doc.isNull())
        fault = tr("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
    else if (!doc.isObject())
        fault = tr("it holds no data object");
    else if (root.value(QStringLiteral("kind")).toString() != m_kind)
        fault = tr("it is not a %1 file").arg(m_kind);
    else if (!root.value(QStringLiteral("items")).isArray())
        fault = tr("it has no list of items");
    else if (!version.isUndefined() && !(version.isDouble() && version.toDouble() == 1))
        fault = tr("its format %1 is not one this program knows")
                    .arg(version.isDouble() ? QString::number(version.toDouble()) : version.toVariant().toString());
    if (!fault.isEmpty()) {
        *note = tr("%1 could not be imported (%2). %3").arg(nativePath(path), fault, left);
        return;
    }
    QSet<QString> ids;
    const QJsonArray array = root.value(QStringLiteral("items")).toArray();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        QJsonObject item = value.toObject();
        const QString id = item.value(QStringLiteral("id")).toString();
        if (id.isEmpty() || ids.contains(id))
            item.insert(QStringLiteral("id"), newId());
        ids.insert(item.value(QStringLiteral("id")).toString());
        items->append(item);
    }
}

bool ItemStore::createSyncTables()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Looked up first, so that a database that has them is not written to.
    if (scalar(db,
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('sync_items', "
                           "'sync_values')"),
            {}, 0)
            .toInt()
        == 2)
        return true;
    return !run(db, syncItemsTable).lastError().isValid() && !run(db, syncValuesTable).lastError().isValid();
}
