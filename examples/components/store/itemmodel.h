// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ITEMMODEL_H
#define VANTRELDEMO_ITEMMODEL_H

#include "vantreldemo_store_export.h"

#include "itemstore.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QIcon>

namespace VantrelDemo
{
/*!
 * The titles of a store's items, in list order, for a list view. Rows are
 * read from the database a page at a time as the view scrolls, so that a
 * store of any size opens at once and only what was shown is in memory. When
 * the store's items change, the model reads the rows of the items the change
 * touched, or all it has read when the store cannot tell which.
 */
class VANTRELDEMO_STORE_EXPORT ItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };
    /*! Rows read per page. */
    static constexpr int pageSize = 200;

    ItemModel(ItemStore *store, QObject *parent = nullptr);
    ~ItemModel() override;

    /*! The icon shown beside each row; one shared image for all rows. */
    void setIcon(const QIcon &icon);
    /*! Shown for an item whose title is empty. */
    void setEmptyTitle(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    /*! The id of the item in \a row, or empty. */
    QString idAt(int row) const;
    /*! The row of the item \a id among the rows read so far, or -1. */
    int rowOf(const QString &id) const;
    /*! Reads rows until the item \a id is among them, if it is in the store; returns its row or -1. */
    int fetchUntil(const QString &id);
    /*! Shows \a title for the item \a id until the rows are read again (while its text is being typed). */
    void setTitle(const QString &id, const QString &title);
    /*! Reads the rows again, as many as were read before (at least one page). */
    void reload();
    /*!
     * Takes in what the store changed: the rows of the items added, changed
     * and removed, read alone; everything, read again, when the store cannot
     * tell what changed.
     */
    void apply(const ItemStore::Changes &changes);

private:
    ItemStore *m_store;
    QList<ItemStore::Row> m_rows;
    bool m_atEnd = false;
    QIcon m_icon;
    QString m_emptyTitle;
};
}

#endif
