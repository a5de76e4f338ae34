// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_STANDALONEWINDOW_H
#define VANTRELDEMO_STANDALONEWINDOW_H

#include "vantreldemo_shared_export.h"

#include <Zo/zoparts_mainwindow.h>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace ZoParts
{
class Part;
}

namespace VantrelDemo
{
class WindowBus;

/*!
 * The main window of a component's standalone program: hosts the
 * component's part, loaded from its plugin file, with the whole GUI the part
 * defines (nothing is hidden here), a File and a Help menu, and the window's
 * bus interface.
 */
class VANTRELDEMO_SHARED_EXPORT StandaloneWindow : public ZoParts::MainWindow
{
    Q_OBJECT
public:
    /*! Loads the part from the plugin file \a partLibrary; \a title is the program's name for people. */
    StandaloneWindow(const QString &partLibrary, const QString &title);
    ~StandaloneWindow() override;

    /*! The part, or null when it could not be loaded (errorString() says why). */
    ZoParts::Part *part() const;
    QString errorString() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<ZoParts::Part> m_part;
    QString m_error;
    QString m_title;
};
}

#endif
