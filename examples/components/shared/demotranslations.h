// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOTRANSLATIONS_H
#define VANTRELDEMO_DEMOTRANSLATIONS_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QString>

namespace VantrelDemo
{
/*!
 * Installs the demo's translations for the system's language (LANGUAGE,
 * LC_ALL, LC_MESSAGES, LANG): the first language of the user's list that
 * has a catalogue, searching no further than the first English one, the
 * texts' own ("en_GB:de" gives English, "fr:de" German). Qt's own texts
 * (standard buttons, key names; Debian: qt6-translations-l10n) come in the
 * same language, unless the library loaded them already. Call it once the
 * application object exists and before any text is made. Returns the file of
 * the demo's catalogue that was loaded, or an empty string when none fits
 * the language (English).
 */
VANTRELDEMO_SHARED_EXPORT QString loadTranslations();

/*! The folders the demo's catalogues are looked up in, most important first. */
VANTRELDEMO_SHARED_EXPORT QStringList translationDirectories();
}

#endif
