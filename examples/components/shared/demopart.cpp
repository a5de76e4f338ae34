// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demopart.h"
#include "demolook.h"
#include "itemstore.h"

#include <Zo/zoparts_part.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>

using namespace VantrelDemo;

QLabel *VantrelDemo::makeProblemBanner(ItemStore *store, QWidget *parent)
{
    auto *banner = new QLabel(parent);
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4400; border: 1px solid #e0c36a;"
                                         " border-radius: 4px; padding: 6px; }"));
    banner->hide();
    QObject::connect(store, &ItemStore::problemChanged, banner, [banner](const QString &message) {
        banner->setText(message);
        banner->setVisible(!message.isEmpty());
    });
    if (!store->problem().isEmpty()) {
        banner->setText(store->problem());
        banner->show();
    }
    return banner;
}

namespace
{
// Hides a notice banner when it is clicked.
class NoticeBanner : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        hide();
    }
};
}

QLabel *VantrelDemo::makeNoticeBanner(QWidget *parent)
{
    auto *banner = new NoticeBanner(parent);
    banner->setObjectName(QStringLiteral("noticeBanner"));
    banner->setWordWrap(true);
    banner->setToolTip(QCoreApplication::translate("DemoPart", "Click to hide"));
    banner->setStyleSheet(QStringLiteral("QLabel { background: #dbeafe; color: #1e3a5f; border: 1px solid #93b4e0;"
                                         " border-radius: 4px; padding: 6px; }"));
    banner->hide();
    return banner;
}

void VantrelDemo::showNotice(QLabel *banner, const QString &text)
{
    if (!banner)
        return;
    banner->setText(text);
    banner->setVisible(!text.isEmpty());
}

QAction *VantrelDemo::addPartAction(
    ZoParts::Part *part, const QString &name, const QString &iconName, const QString &text)
{
    auto *action = new QAction(icon(iconName), text, part);
    action->setObjectName(name);
    part->addAction(name, action);
    return action;
}
