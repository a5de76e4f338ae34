// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_STORESQL_P_H
#define VANTRELDEMO_STORESQL_P_H

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

// The small SQL helpers the store and its sync journal share.
namespace VantrelDemo::StoreSql
{
// SQLite keeps a null string as NULL: the columns hold text, empty or not.
inline QString textValue(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

inline QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (values.isEmpty()) {
        query.exec(sql);
        return query;
    }
    if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        query.exec();
    }
    return query;
}

// The single value \a sql gives, or \a fallback when it fails.
inline QVariant scalar(
    const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}, const QVariant &fallback = {})
{
    QSqlQuery query = run(db, sql, values);
    return query.next() ? query.value(0) : fallback;
}
}

#endif
