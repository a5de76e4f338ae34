// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOMAINWINDOW_H
#define ZOMAINWINDOW_H

#include "zoxmlgui_export.h"

#include <QtWidgets/QMainWindow>

#include <memory>

class ZoConfigGroup;
class ZoMainWindowPrivate;

/*!
 * \brief A main window with hooks to save and restore the program's own state
 * in a configuration group. Both hooks do nothing unless overridden.
 *
 * The window calls neither hook itself: the program calls them where it
 * saves and restores its session.
 */
class ZOXMLGUI_EXPORT ZoMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /*! Makes the window with the QWidget \a parent and window \a flags. */
    explicit ZoMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    /*!
     * Destroys the window and its children. It saves nothing: a subclass
     * that keeps its state calls saveProperties() before, as the window
     * never does.
     */
    ~ZoMainWindow() override;

protected:
    /*! Writes the window's own state to \a group. Does nothing by default. */
    virtual void saveProperties(ZoConfigGroup &group);
    /*! Reads back what saveProperties() wrote. Does nothing by default. */
    virtual void readProperties(const ZoConfigGroup &group);

private:
    Q_DISABLE_COPY(ZoMainWindow)
    // Empty today; there so that the window can gain state without breaking
    // programs built against it.
    std::unique_ptr<ZoMainWindowPrivate> d;
};

#endif
