// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_SUMMARY_H
#define VANTRELINTERFACE_SUMMARY_H

#include "vantrelinterface_export.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

namespace VantrelInterface
{
struct SummaryPrivate;

/*!
 * \brief The base of the widgets that plug-ins show on the shell's overview
 * page.
 *
 * A plug-in makes its summary in Plugin::createSummaryWidget(); the shell
 * places the summaries of all plug-ins on its overview page, refreshes them
 * with updateSummary() and lets the user rearrange them by dragging one
 * summary onto another.
 *
 * The base class uses the general system font whatever its parent's font,
 * accepts drops, builds the standard header (createHeader()) and handles the
 * dragging: a summary pressed and moved more than 4 pixels (the sum of the
 * horizontal and vertical distance) with the left mouse button starts a
 * move-only drag, showing a snapshot of the summary, whose MIME data has the
 * format "application/x-vantrel-summary" and no payload. The summary the
 * drag is dropped on emits summaryWidgetDropped() and moves nothing: the
 * shell owns the arrangement of its overview page.
 *
 * The keyboard rearranges summaries too: with the focus inside a summary,
 * Alt+Shift+Up (the action "moveSummaryUp") makes the nearest visible summary
 * above it in the same layout emit summaryWidgetDropped() with this summary
 * as the source and Qt::AlignTop, as a drop on that summary's upper half
 * does; Alt+Shift+Down (the action "moveSummaryDown") does the same with the
 * one below and Qt::AlignBottom. Alt+Shift+Left and Alt+Shift+Right (the
 * actions "moveSummaryLeft" and "moveSummaryRight") move the summary to the
 * neighbouring column, where the shell's layouts have columns: layouts
 * placed side by side in one layout of the summaries' parent. The summary
 * keeps its row: the visible summary at the same row of the other column
 * emits summaryWidgetDropped() with Qt::AlignTop, or, when that column is
 * shorter, its last one with Qt::AlignBottom; an empty column, as for a
 * drag, takes no summary. A shell that handles drops needs nothing more.
 * Return presses the summary's button that has the focus.
 *
 * Tab follows the order on screen: whenever a summary moves (the shell
 * places it anew, or the page is shown), the tab stops inside the summaries
 * of one parent are put in the order of the parent's layouts, column by
 * column and each from the top, each summary's own stops keeping their order.
 *
 * For assistive technology the summary's accessible name is the heading of
 * its header (createHeader()) unless it has one of its own; the header's
 * image carries that name too, and the summary's accessible description
 * tells the moving keys.
 *
 * Ownership: a summary belongs to the Qt object tree of its parent (the
 * widget passed to Plugin::createSummaryWidget()); headers belong to the
 * parent passed to createHeader().
 *
 * The order of the virtual operations and of the signals and slots is part of
 * the library's binary interface: new ones go at the end.
 *
 * \sa Plugin::createSummaryWidget()
 */
class VANTRELINTERFACE_EXPORT Summary : public QWidget
{
    Q_OBJECT
public:
    /*! Makes a summary that is a child of \a parent, with the system font and drops accepted. */
    explicit Summary(QWidget *parent = nullptr);
    /*!
     * Destroys the summary and its children. The library keeps no pointer
     * to a summary: a shell may delete one and ask its plug-in for another.
     */
    ~Summary() override;

    /*!
     * The summary's height as it reports it to the shell; the unit is the
     * shell's to define (a shell may read it as a number of rows, for
     * instance). The library never calls it. Default: 1.
     */
    virtual int summaryHeight() const;

    /*!
     * The names of the configuration modules that belong to the summary, for
     * a shell that offers to configure it. The library never calls it.
     * Default: none.
     */
    virtual QStringList configModules() const;

    /*!
     * Builds the standard header of a summary and returns it: an icon label
     * showing the theme icon \a iconName (QIcon::fromTheme(), no fallback) at
     * the tool-bar icon size of this summary's style, followed by a label with
     * \a heading, which takes the rest of the width. The header has no
     * margins, fills its background and is no taller than it needs to be.
     *
     * The header is a child of \a parent, usually the summary itself, and
     * belongs to it; with a null \a parent it belongs to the caller. The
     * caller places it, typically at the top of the summary's layout. The
     * summary keeps no pointer to it.
     */
    QWidget *createHeader(QWidget *parent, const QString &iconName, const QString &heading);

Q_SIGNALS:
    /*!
     * A text message from the summary for the shell to show, in a status
     * bar for instance. The base class never emits it; derived summaries do.
     */
    void message(const QString &);

    /*!
     * A summary drag was dropped on this summary. The arguments are this
     * summary; the drag's source, which is the dragged summary (the same as
     * the first argument when a summary is dropped on itself, and null for a
     * drag from another program); and Qt::AlignTop when the drop landed above
     * half of this summary's height, Qt::AlignBottom otherwise. The shell
     * connects to it and moves the dragged summary above or below this one.
     */
    void summaryWidgetDropped(QWidget *, QObject *, int);

public Q_SLOTS:
    /*!
     * Tells the summary that its settings changed, so that it can read them
     * again. The library never calls it; shells do. Default: does nothing.
     */
    virtual void configChanged();

    /*!
     * Asks the summary to refresh what it shows. \a force asks it to reload
     * its data even if it believes it is up to date. The library never calls
     * it; shells do, when they show the overview page or when the day
     * changes (Core::dayChanged()). Invoked by name without an argument, it
     * receives false. Default: does nothing.
     */
    virtual void updateSummary(bool force = false);

protected:
    /*! Remembers where the press was, for the drag; then QWidget's handling. */
    void mousePressEvent(QMouseEvent *event) override;
    /*!
     * Starts a summary drag when the left button is held and the mouse is
     * more than 4 pixels from the press; otherwise QWidget's handling.
     */
    void mouseMoveEvent(QMouseEvent *event) override;
    /*! Accepts a drag that offers the summary format, and no other. */
    void dragEnterEvent(QDragEnterEvent *event) override;
    /*! Emits summaryWidgetDropped() for the drop; moves nothing. */
    void dropEvent(QDropEvent *event) override;
    /*!
     * Return or Enter presses the button inside the summary that has the
     * focus; other keys get QWidget's handling.
     */
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveInLayout(int step);
    void moveToColumn(int step);

    Q_DISABLE_COPY(Summary)
    std::unique_ptr<SummaryPrivate> d;
};
}

#endif
