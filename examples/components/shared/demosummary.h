// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOSUMMARY_H
#define VANTRELDEMO_DEMOSUMMARY_H

#include "vantreldemo_shared_export.h"

#include "itemstore.h"

#include <VantrelInterface/summary.h>

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QToolButton;
QT_END_NAMESPACE

namespace VantrelInterface
{
class Plugin;
}

namespace VantrelDemo
{

/*!
 * An overview summary of the demo: a panel with the component's header, a
 * few lines of content and a footer with a button that opens the component.
 * Subclasses fill it in updateSummary() with setContent(), from store();
 * it is called again whenever the store's items change. The store is made,
 * and the summary filled, right after the panel is first painted (or when
 * lines() or summaryHeight() is asked for first): the first frame of a
 * window never waits for a store. Until then the panel shows its header and
 * the room its lines take, so that filling it moves nothing. The whole panel,
 * its lines included, can be dragged onto another summary; a double click
 * opens the component.
 */
class VANTRELDEMO_SHARED_EXPORT DemoSummary : public VantrelInterface::Summary
{
    Q_OBJECT
public:
    /*!
     * A summary of the store \a makeStore gives (the process's, shared with
     * the part), made once the summary is first painted and followed
     * whenever its items change.
     */
    DemoSummary(
        VantrelInterface::Plugin *plugin, std::function<QSharedPointer<ItemStore>()> makeStore, QWidget *parent);
    ~DemoSummary() override;

    int summaryHeight() const override;
    /*! One module, "<component>-summary": how many lines the summary shows (summarysettings.h). */
    QStringList configModules() const override;
    /*! Reads the number of lines again and shows the summary anew. */
    void configChanged() override;
    /*! The content lines as shown, for scripts and tests. */
    QStringList lines() const;
    /*! True once the summary has opened its store: after its first paint, or once its lines were asked for. */
    bool hasOpenedStore() const { return !m_store.isNull(); }

protected:
    /*! The component's items; the store is made on first use. */
    ItemStore *store() const;
    /*!
     * Shows what the store's items are now, after \a changes; by default by
     * updateSummary(), which reads what it shows again.
     */
    virtual void takeChanges(const ItemStore::Changes &changes);

    /*! Shows \a lines (plain text, one per line, at most a handful) or \a emptyText when there are none, and \a footer.
     */
    void setContent(const QStringList &lines, const QString &emptyText, const QString &footer);

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void open();
    /*! Fills the summary, unless it has been filled. */
    void fill() const;
    /*! Keeps room for as many lines as the summary shows. */
    void reserveLines();

    QPointer<VantrelInterface::Plugin> m_plugin;
    std::function<QSharedPointer<ItemStore>()> m_makeStore;
    mutable QSharedPointer<ItemStore> m_store;
    bool m_fillQueued = false;
    bool m_filled = false;
    QLabel *m_body;
    QLabel *m_footer;
    QToolButton *m_open;
    QStringList m_lines;
};
}

#endif
