// SPDX-License-Identifier: LGPL-2.1-or-later
#include "itemmodel.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

using namespace VantrelDemo;

// Presents the store's items to a Qt view as a flat list read page by page. m_rows holds the
// beginning of the list in the store's order, and m_atEnd tells whether it reaches the end.
// fetchMore() extends it, apply() patches it with the changes the store signals, and reload()
// reads it anew. Every change to the rows is announced to the views by the matching model call or
// signal.
ItemModel::ItemModel(ItemStore *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    connect(store, &ItemStore::itemsChanged, this, &ItemModel::apply);
    reload();
}

ItemModel::~ItemModel() = default;

void ItemModel::setIcon(const QIcon &icon)
{
    m_icon = icon;
    // An empty list has no first and last index to announce.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), { Qt::DecorationRole });
}

void ItemModel::setEmptyTitle(const QString &text)
{
    m_emptyTitle = text;
}

int ItemModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ItemStore::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title.isEmpty() ? m_emptyTitle : row.title;
    case Qt::DecorationRole:
        return m_icon.isNull() ? QVariant() : QVariant(m_icon);
    case Qt::ToolTipRole: {
        const QDateTime modified = QDateTime::fromString(row.modified, Qt::ISODate);
        return modified.isValid() ? tr("Changed %1").arg(QLocale().toString(modified, QLocale::ShortFormat))
                                  : QVariant();
    }
    case IdRole:
        return row.id;
    default:
        return QVariant();
    }
}

bool ItemModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void ItemModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    // Goes on from the key of the last row rather than from a count, so rows removed earlier do
    // not shift the next page. Key 0 asks for the beginning.
    const QList<ItemStore::Row> page = m_store->rows(m_rows.isEmpty() ? 0 : m_rows.constLast().key, pageSize);
    // A short page means the end. When the last page is exactly full, one more fetch, which finds
    // nothing, settles it.
    m_atEnd = page.size() < pageSize;
    if (page.isEmpty())
        return;
    // The last row is inclusive: 30 rows added to 100 are rows 100 to 129.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows += page;
    endInsertRows();
}

QString ItemModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : QString();
}

int ItemModel::rowOf(const QString &id) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            return int(row);
    }
    return -1;
}

int ItemModel::fetchUntil(const QString &id)
{
    int row = rowOf(id);
    if (row >= 0 || id.isEmpty())
        return row;
    // Asked first, so that an id the store does not know does not make the model read the whole
    // list.
    const int position = m_store->position(id);
    if (position < 0)
        return -1;
    // For position 250 this reads on until there are at least 251 rows, the id turns up or the
    // list ends.
    while (row < 0 && !m_atEnd && m_rows.size() <= position) {
        fetchMore(QModelIndex());
        row = rowOf(id);
    }
    return rowOf(id);
}

void ItemModel::setTitle(const QString &id, const QString &title)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // Changes only the row shown; nothing is written to the store here.
    m_rows[row].title = title.left(ItemStore::titleLength);
    Q_EMIT dataChanged(index(row), index(row), { Qt::DisplayRole });
}

void ItemModel::apply(const ItemStore::Changes &changes)
{
    if (changes.whole) {
        reload();
        return;
    }
    // The row is looked up anew for each id, as every removal shifts those after it. An item not
    // read yet needs no removal.
    for (const QString &id : changes.removed) {
        const int row = rowOf(id);
        if (row < 0)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // What is shown of the changed items, and the added ones the view has
    // reached: read in one query. An item added comes after every other (its
    // key is the highest), so it is last in the oldest-first order, where it
    // is read with the rows not read yet, and first in the newest-first one.
    QStringList wanted;
    // Changed items not read yet are skipped: fetchMore() will read them as they are by then.
    for (const QString &id : changes.changed) {
        if (rowOf(id) >= 0)
            wanted.append(id);
    }
    const bool newestFirst = m_store->order() == ItemStore::Order::NewestFirst;
    if (newestFirst || m_atEnd)
        wanted += changes.added;
    if (wanted.isEmpty())
        return;
    QList<ItemStore::Row> added;
    for (const ItemStore::Row &read : m_store->rowsOf(wanted)) {
        const int row = rowOf(read.id);
        // An added item that is already among the rows is updated in place, not inserted twice.
        if (row >= 0) {
            m_rows[row] = read;
            Q_EMIT dataChanged(index(row), index(row));
        } else if (changes.added.contains(read.id)) {
            added.append(read);
        }
    }
    if (added.isEmpty())
        return;
    // Two items added to 50 rows become rows 0 and 1 when newest come first, otherwise rows 50 and
    // 51.
    const int first = newestFirst ? 0 : int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    if (newestFirst)
        m_rows = added + m_rows;
    else
        m_rows += added;
    endInsertRows();
}

void ItemModel::reload()
{
    // Reads at least as many rows as were loaded, so that a view scrolled far down does not shrink
    // to one page.
    const int wanted = qMax(int(m_rows.size()), pageSize);
    beginResetModel();
    m_rows = m_store->rows(0, wanted);
    // Fewer rows than asked for means the end was reached; exactly as many leaves it to the next
    // fetchMore().
    m_atEnd = m_rows.size() < wanted;
    endResetModel();
}
