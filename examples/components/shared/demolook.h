// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOLOOK_H
#define VANTRELDEMO_DEMOLOOK_H

#include "vantreldemo_shared_export.h"

#include <QtGui/QIcon>

#include <functional>

namespace VantrelDemo
{
/*!
 * Makes the demo's icons findable by their theme names everywhere, also in
 * code that asks QIcon::fromTheme() with no fallback (the summaries'
 * headers): the desktop's icon theme is used when it has the icons, else an
 * installed theme that has them, and the demo's own icons, drawn when it was
 * built and kept in its resources, fill whatever is still missing. Nothing
 * is drawn or written at run time. Call once after the application object
 * exists.
 */
VANTRELDEMO_SHARED_EXPORT void setUpLook();

/*! The icon of theme name \a name; never null after setUpLook(). The same icon for each call with a name. */
VANTRELDEMO_SHARED_EXPORT QIcon icon(const QString &name);

/*! The demo's own icon \a name from its resources; its About icon for a name it has none of. */
VANTRELDEMO_SHARED_EXPORT QIcon drawnIcon(const QString &name);

/*!
 * An icon that \a make makes the first time the icon is drawn or measured,
 * not now: for icons that may never be shown, whose making reads files.
 * \a make runs once, on the thread that first uses the icon.
 */
VANTRELDEMO_SHARED_EXPORT QIcon deferredIcon(std::function<QIcon()> make);
}

#endif
