// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_PART_H
#define ZOPARTS_PART_H

#include "zoparts_export.h"
#include "zoparts_partbase.h"

#include <Zo/zoxmlguiclient.h>

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <memory>

namespace ZoParts
{
class PartPrivate;

/*!
 * \brief An embeddable part: a widget and the GUI definition (actions, menus, tool
 * bars) that goes with it. Parts live in plugin files and are created through
 * ZoPluginFactory; a part class has the constructor
 * Part(QWidget *parentWidget, QObject *parent, const QVariantList &args).
 *
 * The part owns its widget: deleting the part deletes the widget. A widget
 * deleted first is forgotten.
 *
 * As a ZoXMLGUIClient the part brings a GUI document and names its actions
 * (ZoXMLGUIClient::addAction()); the host window merges them into its menus
 * and tool bars while the part is active (ZoParts::MainWindow::activatePart()).
 */
class ZOPARTS_EXPORT Part : public QObject, public PartBase, public ZoXMLGUIClient
{
    Q_OBJECT
public:
    /*! Makes a part without a widget, a child of \a parent. */
    explicit Part(QObject *parent = nullptr);
    /*! Deletes the part's widget, if it still exists. */
    ~Part() override;

    /*! The part's widget, or null. */
    QWidget *widget() const;

protected:
    /*! Sets the part's widget; the part takes ownership. Call it from the constructor. */
    void setWidget(QWidget *widget);

private:
    Q_DISABLE_COPY(Part)
    std::unique_ptr<PartPrivate> d;
};
}

#endif
