// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOPART_H
#define VANTRELDEMO_DEMOPART_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QAction;
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace ZoParts
{
class Part;
}

namespace VantrelDemo
{
class ComponentPart;
class ItemStore;

/*! What a part did with the texts and files handed over to it (handOver()). */
enum class HandedOver {
    /*! All of it was added and saved. */
    Saved,
    /*! Some of it could not be saved yet: the part keeps it, and saves it on its own once it can. */
    Kept,
    /*! Some of it was refused (a text that asks for nothing, a file that is not opened, no part to take it), and
       nothing of that is kept. */
    Refused
};

/*! The hand-over's answer for a refusal (HandedOver::Refused): the sender says nothing of it is kept. */
constexpr int handOverRefused = 4;

/*!
 * Adds each of \a texts (ComponentPart::addItem()) and opens \a files
 * (ComponentPart::openFiles()) in \a part, which may be null. Refused
 * outweighs Kept: the sender is never told that what was refused is kept.
 */
VANTRELDEMO_SHARED_EXPORT HandedOver handOver(ComponentPart *part, const QStringList &texts, const QStringList &files);

/*!
 * A warning banner in \a parent that shows what went wrong with \a store:
 * its problem at once when it has one, and each later one. It hides again
 * when the problem is over.
 */
VANTRELDEMO_SHARED_EXPORT QLabel *makeProblemBanner(ItemStore *store, QWidget *parent);

/*!
 * A banner in \a parent for what the user should know about their entries
 * (a change kept beside another made at the same time, entries brought
 * back): hidden until showNotice() gives it a text, and hidden again when it
 * is clicked.
 */
VANTRELDEMO_SHARED_EXPORT QLabel *makeNoticeBanner(QWidget *parent);
/*! Shows \a text in \a banner, or hides it when \a text is empty. */
VANTRELDEMO_SHARED_EXPORT void showNotice(QLabel *banner, const QString &text);

/*!
 * An action of \a part with the theme icon \a iconName and \a text, made
 * known to its GUI document under \a name (which is also its object name).
 */
VANTRELDEMO_SHARED_EXPORT QAction *addPartAction(
    ZoParts::Part *part, const QString &name, const QString &iconName, const QString &text);
}

#endif
