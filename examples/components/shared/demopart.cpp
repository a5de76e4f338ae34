// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demopart.h"
#include "componentpart.h"
#include "demolook.h"
#include "itemstore.h"

#include <Zo/zoparts_part.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>

using namespace VantrelDemo;

// Gives component parts their banners and actions, and passes handed-over texts and files to a
// part. The problem banner follows its store through a signal, while the notice banner changes
// only through showNotice() or a click. handOver() adds the texts first and the files after them,
// and reduces the results to one answer.
QLabel *VantrelDemo::makeProblemBanner(ItemStore *store, QWidget *parent)
{
    auto *banner = new QLabel(parent);
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4400; border: 1px solid #e0c36a;"
                                         " border-radius: 4px; padding: 6px; }"));
    banner->hide();
    // With the banner as context object, the connection ends when the banner is destroyed, so the
    // lambda never uses a deleted label.
    QObject::connect(store, &ItemStore::problemChanged, banner, [banner](const QString &message) {
        banner->setText(message);
        banner->setVisible(!message.isEmpty());
    });
    // The signal reports only later changes, so a problem the store already has is read here.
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
        // The text stays set; the next showNotice() with a text makes the banner visible again.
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
    // Without an explicit hide(), a child widget made before its parent is shown would appear with
    // it, empty.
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
    // The part is the action's QObject parent, so it deletes the action.
    auto *action = new QAction(icon(iconName), text, part);
    action->setObjectName(name);
    part->addAction(name, action);
    return action;
}

HandedOver VantrelDemo::handOver(ComponentPart *part, const QStringList &texts, const QStringList &files)
{
    // With no part, an empty request still counts as saved, since nothing was lost.
    if (!part)
        return texts.isEmpty() && files.isEmpty() ? HandedOver::Saved : HandedOver::Refused;
    bool kept = false;
    bool refused = false;
    for (const QString &text : texts) {
        if (!part->addItem(text).isEmpty())
            continue;
        // Kept when the part lists it among what waits to be saved.
        if (part->unsavedTexts().contains(text))
            kept = true;
        else
            refused = true;
    }
    if (!files.isEmpty()) {
        // Counted after the texts are added, so that texts kept above are not taken for files.
        const qsizetype waiting = part->unsavedTexts().size();
        QString failures;
        if (!part->openFiles(files, &failures)) {
            // The part tells each file it did not add whole on a line of its
            // own; each one kept to be added later makes it list one more
            // thing waiting, and each other one was refused.
            const qsizetype keptFiles = part->unsavedTexts().size() - waiting;
            // With no message, every file counts as failed. Otherwise the lines are counted: two
            // line breaks mean 3 failed files, and if the waiting list grew from 1 to 3, 2 were
            // kept, so 3 > 2 marks one as refused.
            const qsizetype failed = failures.isEmpty() ? files.size() : failures.count(QLatin1Char('\n')) + 1;
            kept = kept || keptFiles > 0;
            refused = refused || failed > keptFiles;
        }
    }
    return refused ? HandedOver::Refused : kept ? HandedOver::Kept : HandedOver::Saved;
}
