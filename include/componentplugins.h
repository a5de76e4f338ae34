// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_COMPONENTPLUGINS_H
#define VANTRELINTERFACE_COMPONENTPLUGINS_H

#include "vantrelinterface_export.h"

#include <Zo/zopluginmetadata.h>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>

/*!
 * \file componentplugins.h
 * \brief Finding the component plug-ins that are installed, so that a shell
 * and components built by different projects meet.
 *
 * Components install their plug-in files (the shell's plug-in and the part it
 * loads) into one folder below the library's own library folder,
 * "vantrelinterface" (for instance /usr/lib/x86_64-linux-gnu/vantrelinterface).
 * The CMake package names it, relative to the install prefix, in the variable
 * VantrelInterface_PLUGIN_INSTALL_DIR, and the pkg-config file in the variable
 * plugindir. A component's plug-in says that it is one with the key
 * "X-Vantrel-Shell-Plugin": true in its metadata; part plug-ins in the same
 * folder are found by Core::createPart() through their name.
 */

namespace VantrelInterface
{
/*!
 * The folders searched for component plug-ins, most important first: the
 * folders listed in the environment variable VANTRELINTERFACE_PLUGIN_PATH
 * (separated as the platform separates paths, ':' on Linux), for trying
 * components that are not installed, then the folder "vantrelinterface"
 * beside the library file itself, where installed components are (in the
 * build tree of the library, where the components built with it are). With
 * VANTRELINTERFACE_PLUGIN_PATH_ONLY=1 in the environment the installed folder
 * is left out, for a shell tried, tested or measured with chosen components
 * alone. Only folders that exist are listed, each once, as absolute clean
 * paths.
 */
VANTRELINTERFACE_EXPORT QStringList componentPluginFolders();

/*!
 * The metadata of the component plug-ins in componentPluginFolders(): every
 * plug-in file whose metadata has "X-Vantrel-Shell-Plugin": true, sorted by
 * file name within a folder. When several files have the same plug-in id, the
 * one from the first folder wins. Plug-ins of other kinds (the parts) are left
 * out and not loaded; each component's file is loaded, to see that it holds a
 * component factory, and ZoPluginFactory::instantiatePlugin() with the
 * metadata returned uses the file so loaded instead of loading it again.
 *
 * Also makes each folder known to QCoreApplication::addLibraryPath() (the
 * first folder first), so that a component's part is found by its name when
 * the component creates it.
 *
 * A file of these folders that is named as a library
 * (QLibrary::isLibrary()) but is no usable component or part is damaged: an
 * empty file, one cut short by a failed copy, a link whose file is gone, a
 * library that is no plug-in, a Qt plug-in of another kind, a plug-in whose
 * "X-Vantrel-Shell-Plugin" is not true or false, a component that cannot be
 * loaded or holds no factory, a folder named like a plug-in. When
 * \a damagedFiles is given, it receives each of them: the key is the file's
 * absolute path, the value a sentence naming the file and saying what is
 * wrong with it, translated by the library's catalogue, for a shell to show
 * as it is. Without \a damagedFiles they are logged as warnings. A damaged
 * file is never listed, and does not keep a later copy of the same id from
 * being listed. Files that are not named as libraries (notes, metadata
 * files) are not looked at.
 */
VANTRELINTERFACE_EXPORT QList<ZoPluginMetaData> installedComponentPlugins(
    QMap<QString, QString> *damagedFiles = nullptr);
}

#endif
