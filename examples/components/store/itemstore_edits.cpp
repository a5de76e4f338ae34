// SPDX-License-Identifier: LGPL-2.1-or-later
// ItemStore, for the editors: a save merged with a change made meanwhile,
// and the entries an editor could not save kept for a later start.
#include "itemstore.h"
#include "itemstore_p.h"

#include "storesql_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>
#include <QtSql/QSqlQuery>

using namespace VantrelDemo;
using namespace VantrelDemo::StoreDetail;
using namespace VantrelDemo::StoreSql;

namespace
{
// The part of \a base that \a other replaced: [start, end) of base, and
// what is there in \a other instead. Everything before and after is equal.
struct Replacement
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

Replacement replacement(const QString &base, const QString &other)
{
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(base.size(), other.size());
    while (prefix < shorter && base.at(prefix) == other.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && base.at(base.size() - 1 - suffix) == other.at(other.size() - 1 - suffix))
        ++suffix;
    return Replacement { prefix, base.size() - suffix, other.mid(prefix, other.size() - suffix - prefix) };
}

// Both changes of \a base in one text, when they are apart: two changes that
// touch or meet at one place are the user's to sort out.
bool mergeText(const QString &base, const QString &mine, const QString &theirs, QString *merged)
{
    const Replacement a = replacement(base, mine);
    const Replacement b = replacement(base, theirs);
    const Replacement &first = a.start <= b.start ? a : b;
    const Replacement &second = a.start <= b.start ? b : a;
    if (first.end >= second.start)
        return false;
    *merged = base.left(first.start) + first.text + base.mid(first.end, second.start - first.end) + second.text
        + base.mid(second.end);
    return true;
}

const char *const recoveryFormat = "vantrel-demo-recovery";
// A recovery file larger than this was not written by the demo.
const qint64 maxRecoverySize = qint64(64) * 1024 * 1024;

QString recoveryDirectory()
{
    return ItemStore::dataDirectory() + QStringLiteral("/recovery");
}

QJsonObject unsavedObject(const ItemStore::Unsaved &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("item"), entry.item);
    object.insert(QStringLiteral("base"), entry.base);
    object.insert(QStringLiteral("revision"), QString::number(entry.revision));
    return object;
}
}

ItemStore::Saved ItemStore::saveItem(const QJsonObject &item, const QJsonObject &base, qint64 baseRevision)
{
    Saved saved;
    const QString id = item.value(QStringLiteral("id")).toString();
    const bool ok = change(tr("Your change"), [&] {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // Read under the write lock: no other change can come between.
        QSqlQuery stored(db);
        stored.prepare(QStringLiteral("SELECT content, revision FROM items WHERE id = ?"));
        stored.addBindValue(id);
        if (!exec(stored))
            return false;
        if (!stored.next()) {
            // New, or removed meanwhile: what the editor holds is all
            // that is left of it, and is stored again, which the editor tells.
            saved = Saved { baseRevision > 0 ? Saved::Restored : Saved::Written, item, 1 };
            return insert(item);
        }
        const QJsonObject theirs = QJsonDocument::fromJson(stored.value(0).toString().toUtf8()).object();
        const qint64 revision = stored.value(1).toLongLong();
        stored.finish();
        QJsonObject result = item;
        Saved::Outcome outcome = Saved::Written;
        if (revision != baseRevision) {
            bool merged = false;
            result = merge(baseRevision > 0 ? base : QJsonObject(), item, theirs, &merged);
            if (!merged) {
                // Both changed the same place: what is stored stays as it
                // is, and this version is kept beside it.
                QJsonObject copy = item;
                copy.insert(QStringLiteral("id"), newId());
                qCDebug(VANTREL_DEMO_LOG) << "kept a change of" << id << "made meanwhile elsewhere as" << copy;
                saved = Saved { Saved::Copied, copy, 1 };
                return insert(copy);
            }
            outcome = Saved::Merged;
        }
        QSqlQuery update(db);
        update.prepare(QStringLiteral(
            "UPDATE items SET title = ?, modified = ?, content = ?, revision = ? WHERE id = ? AND revision = ?"));
        update.addBindValue(titleOf(result));
        update.addBindValue(textValue(result.value(QStringLiteral("modified")).toString()));
        update.addBindValue(contentOf(result));
        update.addBindValue(revision + 1);
        update.addBindValue(id);
        update.addBindValue(revision);
        if (!exec(update))
            return false;
        m_changes.changed.append(id);
        saved = Saved { outcome, result, revision + 1 };
        return true;
    });
    if (!ok)
        return Saved();
    return saved;
}

QJsonObject ItemStore::merge(const QJsonObject &base, const QJsonObject &mine, const QJsonObject &theirs, bool *ok)
{
    *ok = true;
    QJsonObject result;
    QStringList keys = mine.keys() + theirs.keys() + base.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue b = base.value(key);
        const QJsonValue m = mine.value(key);
        const QJsonValue t = theirs.value(key);
        QJsonValue value;
        if (m == t || t == b || key == QLatin1String("modified")) {
            value = m;
        } else if (m == b) {
            value = t;
        } else if (b.isString() && m.isString() && t.isString()) {
            QString text;
            if (!mergeText(b.toString(), m.toString(), t.toString(), &text)) {
                *ok = false;
                return QJsonObject();
            }
            value = text;
        } else {
            *ok = false;
            return QJsonObject();
        }
        if (!value.isUndefined())
            result.insert(key, value);
    }
    return result;
}

int ItemStore::mapPosition(const QString &before, const QString &after, int position)
{
    const Replacement change = replacement(before, after);
    if (position <= change.start)
        return position;
    if (position >= change.end)
        return int(position - change.end + change.start + change.text.size());
    // Inside what changed: the end of the new text there.
    return int(change.start + change.text.size());
}

bool ItemStore::keepForRecovery(const QString &name, const QList<Unsaved> &entries)
{
    const QString path
        = recoveryDirectory() + QLatin1Char('/') + m_kind + QLatin1Char('-') + name + QStringLiteral(".json");
    if (entries.isEmpty()) {
        m_recoveryWritten.remove(name);
        QFile::remove(path);
        return true;
    }
    QJsonArray array;
    for (const Unsaved &entry : entries)
        array.append(unsavedObject(entry));
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(recoveryFormat));
    root.insert(QStringLiteral("kind"), m_kind);
    root.insert(QStringLiteral("entries"), array);
    // Written whole or not at all, flushed before the commit, which does not
    // see a write that fails as the file closes; the same entries again are
    // not written again (a save that keeps failing asks for this every few
    // seconds).
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (m_recoveryWritten.value(name) == bytes)
        return true;
    m_recoveryWritten.remove(name);
    QSaveFile file(path);
    if (!QDir().mkpath(recoveryDirectory()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.flush() || !file.commit()) {
        // Said once for the same entries, however often it is tried again.
        if (m_recoveryFailed.value(name) != bytes)
            qCWarning(VANTREL_DEMO_LOG) << "could not keep unsaved" << m_kind << "in" << path << file.errorString();
        m_recoveryFailed.insert(name, bytes);
        return false;
    }
    m_recoveryFailed.remove(name);
    m_recoveryWritten.insert(name, bytes);
    qCDebug(VANTREL_DEMO_LOG) << "kept" << entries.size() << "unsaved" << m_kind << "in" << path;
    return true;
}

QList<ItemStore::Unsaved> ItemStore::takeRecovered()
{
    QList<Unsaved> result;
    const QDir dir(recoveryDirectory());
    const QFileInfoList files
        = dir.entryInfoList({ m_kind + QStringLiteral("-*.json") }, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : files) {
        // A program that still runs keeps its own file up to date.
        const qint64 pid = info.completeBaseName().section(QLatin1Char('-'), -2, -2).toLongLong();
        if (pid > 0 && pid != QCoreApplication::applicationPid() && processRuns(pid))
            continue;
        if (!info.isFile() || info.size() > maxRecoverySize)
            continue;
        // Taken by renaming first, so that of two programs starting at once
        // only one gets it.
        const QString taken = info.filePath() + QStringLiteral(".taken-%1").arg(QCoreApplication::applicationPid());
        if (!QFile::rename(info.filePath(), taken))
            continue;
        QFile file(taken);
        const QJsonObject root
            = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
        file.close();
        if (root.value(QStringLiteral("format")).toString() != QLatin1String(recoveryFormat)
            || root.value(QStringLiteral("kind")).toString() != m_kind) {
            qCWarning(VANTREL_DEMO_LOG) << "left" << taken << "alone: it is not a recovery file of" << m_kind;
            continue;
        }
        const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
        for (const QJsonValue &value : entries) {
            const QJsonObject object = value.toObject();
            Unsaved entry { object.value(QStringLiteral("item")).toObject(),
                object.value(QStringLiteral("base")).toObject(),
                object.value(QStringLiteral("revision")).toString().toLongLong() };
            if (!entry.item.value(QStringLiteral("id")).toString().isEmpty())
                result.append(entry);
        }
        QFile::remove(taken);
    }
    return result;
}

namespace
{
// The folder of the file copies that recovery \a name of \a kind keeps.
QString recoveryFilesDirectory(const QString &kind, const QString &name)
{
    return recoveryDirectory() + QLatin1Char('/') + kind + QLatin1Char('-') + name + QStringLiteral(".files");
}

// A name for a copy of \a fileName in \a dir that sorts after those there: the
// copies are added again in the order they were kept.
QString nextCopyName(const QDir &dir, const QString &fileName)
{
    const QStringList taken = dir.entryList(QDir::Files, QDir::Name);
    const int serial = taken.isEmpty() ? 1 : taken.constLast().section(QLatin1Char('-'), 0, 0).toInt() + 1;
    return QStringLiteral("%1-%2").arg(serial, 6, 10, QLatin1Char('0')).arg(fileName);
}
}

QString ItemStore::keepFileForRecovery(
    const QString &name, const QString &fileName, const QByteArray &bytes, QString *errorString)
{
    const QDir dir(recoveryFilesDirectory(m_kind, name));
    QString failure;
    if (!QDir().mkpath(dir.path())) {
        failure = tr("the folder %1 could not be made").arg(nativePath(dir.path()));
    } else {
        const QString copyPath = dir.filePath(nextCopyName(dir, fileName));
        QSaveFile copy(copyPath);
        if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush() && copy.commit()) {
            qCDebug(VANTREL_DEMO_LOG) << "kept a copy of" << fileName << "as" << copyPath;
            return copyPath;
        }
        failure = copy.errorString();
    }
    qCWarning(VANTREL_DEMO_LOG) << "could not keep a copy of" << fileName << "for" << m_kind << failure;
    if (errorString)
        *errorString = failure;
    return QString();
}

QStringList ItemStore::takeRecoveredFiles(const QString &name)
{
    QStringList result;
    const QDir dir(recoveryDirectory());
    const QString own = m_kind + QLatin1Char('-') + name + QStringLiteral(".files");
    const QFileInfoList folders
        = dir.entryInfoList({ m_kind + QStringLiteral("-*.files") }, QDir::Dirs | QDir::NoSymLinks, QDir::Name);
    const QDir target(recoveryFilesDirectory(m_kind, name));
    for (const QFileInfo &info : folders) {
        if (info.fileName() == own)
            continue;
        // A program that still runs adds its own copies.
        const qint64 pid = info.completeBaseName().section(QLatin1Char('-'), -2, -2).toLongLong();
        if (pid > 0 && pid != QCoreApplication::applicationPid() && processRuns(pid))
            continue;
        // Taken by renaming first, so that of two programs starting at once
        // only one gets them.
        const QString taken = info.filePath() + QStringLiteral(".taken-%1").arg(QCoreApplication::applicationPid());
        if (!QFile::rename(info.filePath(), taken) || !QDir().mkpath(target.path()))
            continue;
        const QDir from(taken);
        const QFileInfoList copies = from.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &copy : copies) {
            const QString moved = target.filePath(nextCopyName(target, copy.fileName().section(QLatin1Char('-'), 1)));
            if (QFile::rename(copy.filePath(), moved))
                result.append(moved);
        }
        QDir().rmdir(taken);
    }
    return result;
}
