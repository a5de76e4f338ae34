// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demostore.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

Q_LOGGING_CATEGORY(VANTREL_DEMO_LOG, "org.vantrel.demo", QtInfoMsg)

using namespace VantrelDemo;

namespace
{
const int formatVersion = 1;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
}

JsonStore::JsonStore(const QString &kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_path(dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".json"))
    , m_watcher(new QFileSystemWatcher(this))
    , m_reloadTimer(new QTimer(this))
{
    // Another program saves by replacing the file, which a watch on the file
    // alone does not survive: the folder is watched too, and the reaction is
    // delayed a little so that one save gives one reload.
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(50);
    connect(m_reloadTimer, &QTimer::timeout, this, &JsonStore::fileChangedOnDisk);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_reloadTimer, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_reloadTimer, qOverload<>(&QTimer::start));
    read(&m_items);
    watch();
}

JsonStore::~JsonStore() = default;

QString JsonStore::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantrel-demo");
}

QString JsonStore::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString JsonStore::kind() const
{
    return m_kind;
}

QString JsonStore::filePath() const
{
    return m_path;
}

QJsonArray JsonStore::items() const
{
    return m_items;
}

QString JsonStore::problem() const
{
    return m_problem;
}

bool JsonStore::isWritable() const
{
    return m_writable;
}

void JsonStore::setBeforeCommit(const std::function<void()> &hook)
{
    m_beforeCommit = hook;
}

void JsonStore::setProblem(const QString &message)
{
    m_problem = message;
    qCWarning(VANTREL_DEMO_LOG).noquote() << message;
    Q_EMIT problemOccurred(message);
}

JsonStore::ReadResult JsonStore::read(QJsonArray *items)
{
    // Each read judges the file afresh: a file that was fixed or removed
    // makes the store writable again.
    m_writable = true;
    QFile file(m_path);
    if (!file.exists()) {
        *items = QJsonArray();
        m_lastBytes.clear();
        m_problem.clear();
        return ReadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // What cannot be read must not be replaced by an empty list.
        m_writable = false;
        setProblem(tr("%1 could not be opened (%2). Nothing will be saved until it can be read.")
                       .arg(nativePath(m_path), file.errorString()));
        return ReadResult::Problem;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    m_lastBytes = bytes;

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    QString fault;
    if (bytes.isEmpty())
        fault = tr("the file is empty");
    else if (doc.isNull())
        fault = tr("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
    else if (!doc.isObject())
        fault = tr("it holds no data object");
    else if (doc.object().value(QStringLiteral("kind")).toString() != m_kind)
        fault = tr("it is not a %1 file").arg(m_kind);
    else if (!doc.object().value(QStringLiteral("items")).isArray())
        fault = tr("it has no list of items");

    if (fault.isEmpty()) {
        const QJsonObject root = doc.object();
        *items = root.value(QStringLiteral("items")).toArray();
        const int version = root.value(QStringLiteral("version")).toInt(formatVersion);
        if (version > formatVersion) {
            m_writable = false;
            setProblem(tr("%1 was written by a newer program (format %2). It is shown read-only so that nothing in it is lost.")
                           .arg(nativePath(m_path))
                           .arg(version));
            return ReadResult::Problem;
        }
        m_problem.clear();
        return ReadResult::Ok;
    }

    // Keep the bad file whole under another name and start empty; the name
    // carries the time so that an older kept file is never replaced.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    *items = QJsonArray();
    if (!QFile::rename(m_path, aside)) {
        m_writable = false;
        setProblem(tr("%1 could not be read (%2) and could not be moved aside. Nothing will be saved until it is fixed or removed.")
                       .arg(nativePath(m_path), fault));
        return ReadResult::Problem;
    }
    m_lastBytes.clear();
    setProblem(tr("%1 could not be read (%2). It was kept as %3 and %4 starts empty.")
                   .arg(nativePath(m_path), fault, nativePath(aside), m_kind));
    return ReadResult::Problem;
}

void JsonStore::reload()
{
    QJsonArray items;
    read(&items);
    watch();
    if (items != m_items) {
        m_items = items;
        Q_EMIT itemsChanged();
    }
}

bool JsonStore::update(const std::function<void(QJsonArray &)> &edit)
{
    // Start from what is on disk now, so that another program's additions
    // since our last read are kept.
    // A file that went bad since then was moved aside by read(); the last
    // good items are the best start in that case.
    QJsonArray items;
    if (read(&items) == ReadResult::Problem)
        items = m_items;
    if (!m_writable)
        return false;
    edit(items);

    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("vantrel-demo"));
    root.insert(QStringLiteral("kind"), m_kind);
    root.insert(QStringLiteral("version"), formatVersion);
    root.insert(QStringLiteral("items"), items);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QString error;
    if (!writeAtomically(m_path, bytes, &error, m_beforeCommit)) {
        setProblem(tr("%1 could not be saved (%2). The file was left as it was.").arg(nativePath(m_path), error));
        return false;
    }
    m_lastBytes = bytes;
    watch();
    if (items != m_items) {
        m_items = items;
        Q_EMIT itemsChanged();
    }
    return true;
}

bool JsonStore::writeAtomically(const QString &path, const QByteArray &data, QString *errorString,
                                const std::function<void()> &beforeCommit)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (errorString)
            *errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (beforeCommit)
        beforeCommit();
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

bool JsonStore::removeItem(const QString &id)
{
    return update([&](QJsonArray &items) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                items.removeAt(i);
                return;
            }
        }
    });
}

QString JsonStore::backUp(QString *errorString) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = file.exists() ? file.errorString() : tr("there is nothing to back up yet");
        return QString();
    }
    const QByteArray bytes = file.readAll();
    const QString dir = dataDirectory() + QStringLiteral("/backups");
    QDir().mkpath(dir);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = dir + QLatin1Char('/') + m_kind + QLatin1Char('-') + stamp + QStringLiteral(".json");
    for (int n = 2; QFile::exists(target); ++n)
        target = dir + QLatin1Char('/') + m_kind + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    if (!writeAtomically(target, bytes, errorString))
        return QString();
    return target;
}

void JsonStore::watch()
{
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!m_watcher->directories().contains(dir) && QFileInfo::exists(dir))
        m_watcher->addPath(dir);
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
}

void JsonStore::fileChangedOnDisk()
{
    watch();
    QFile file(m_path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Our own saves and unrelated files in the folder change nothing.
    if (bytes == m_lastBytes)
        return;
    reload();
}
