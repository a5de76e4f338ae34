// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_PART_H
#define ZOPARTS_PART_H

#include "zoparts_export.h"
#include "zoparts_partbase.h"

#include <Zo/zoxmlguiclient.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace ZoParts
{
/*!
 * An embeddable part: a widget and the GUI definition (actions, menus, tool
 * bars) that goes with it. Parts live in plugin files and are created through
 * ZoPluginFactory; a part class has the constructor
 * Part(QWidget *parentWidget, QObject *parent, const QVariantList &args).
 *
 * The part owns its widget: deleting the part deletes the widget. A widget
 * deleted first is forgotten.
 */
class ZOPARTS_EXPORT Part : public QObject, public PartBase, public ZoXMLGUIClient
{
    Q_OBJECT
public:
    explicit Part(QObject *parent = nullptr);
    ~Part() override;

    /*! The part's widget, or null. */
    QWidget *widget() const;

protected:
    /*! Sets the part's widget; the part takes ownership. */
    void setWidget(QWidget *widget);

private:
    QPointer<QWidget> m_widget;
};
}

#endif
