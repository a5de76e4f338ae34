// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_SUMMARY_H
#define VANTRELINTERFACE_SUMMARY_H

#include "vantrelinterface_export.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;

namespace VantrelInterface
{
struct SummaryPrivate;

/*!
 * The base of the widgets that plug-ins show on the shell's overview page.
 *
 * A summary uses the general system font, accepts drops and can be dragged
 * with the left mouse button onto another summary; the summary that receives
 * the drop emits summaryWidgetDropped() and leaves the rearranging to the
 * shell. createHeader() builds the standard heading row (icon and title).
 *
 * The order of the virtual operations and of the signals and slots is part of
 * the library's binary interface: new ones go at the end.
 */
class VANTRELINTERFACE_EXPORT Summary : public QWidget
{
    Q_OBJECT
public:
    explicit Summary(QWidget *parent = nullptr);
    ~Summary() override;

    /*! The summary's height as reported to the shell; 1 unless overridden. */
    virtual int summaryHeight() const;

    /*! The configuration modules that belong to the summary; none unless overridden. */
    virtual QStringList configModules() const;

    /*!
     * Builds the standard header: an icon label showing the theme icon
     * \a iconName at the tool-bar icon size of this summary's style, followed
     * by a label with \a heading. The header is a child of \a parent (or has
     * no parent, and then belongs to the caller); the caller places it.
     */
    QWidget *createHeader(QWidget *parent, const QString &iconName, const QString &heading);

Q_SIGNALS:
    /*! A text message from the summary; derived summaries emit it. */
    void message(const QString &);

    /*!
     * A summary drag was dropped on this summary. The arguments are this
     * summary, the drag's source (the dragged summary; null for a drag from
     * another program) and Qt::AlignTop or Qt::AlignBottom for the half of
     * this summary the drop landed in.
     */
    void summaryWidgetDropped(QWidget *, QObject *, int);

public Q_SLOTS:
    /*! Tells the summary its settings changed; does nothing unless overridden. */
    virtual void configChanged();

    /*! Asks the summary to refresh its contents; does nothing unless overridden. */
    virtual void updateSummary(bool force = false);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Q_DISABLE_COPY(Summary)
    std::unique_ptr<SummaryPrivate> d;
};
}

#endif
