// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOMAINWINDOW_H
#define ZOMAINWINDOW_H

#include "zoxmlgui_export.h"

#include <QtWidgets/QMainWindow>

class ZoConfigGroup;

/*!
 * A main window with hooks to save and restore the program's own state in a
 * configuration group. Both hooks do nothing unless overridden.
 */
class ZOXMLGUI_EXPORT ZoMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZoMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZoMainWindow() override;

protected:
    /*! Writes the window's own state to \a group. Does nothing by default. */
    virtual void saveProperties(ZoConfigGroup &group);
    /*! Reads back what saveProperties() wrote. Does nothing by default. */
    virtual void readProperties(const ZoConfigGroup &group);
};

#endif
