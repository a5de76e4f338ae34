// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_COMPONENTPLUGINS_P_H
#define VANTRELINTERFACE_COMPONENTPLUGINS_P_H

namespace VantrelInterface
{
/*!
 * Puts the component plug-in folders in front of Qt's library paths, the
 * first folder first, so that a part is found by its name there.
 */
void addComponentPluginFoldersToLibraryPaths();
}

#endif
