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
 * beside the library file itself, where installed components are. Only
 * folders that exist are listed, each once, as absolute clean paths.
 */
VANTRELINTERFACE_EXPORT QStringList componentPluginFolders();

/*!
 * The metadata of the component plug-ins in componentPluginFolders(): every
 * plug-in file whose metadata has "X-Vantrel-Shell-Plugin": true, sorted by
 * file name within a folder. When several files have the same plug-in id, the
 * one from the first folder wins. Files that are not plug-ins, and plug-ins of
 * other kinds (the parts), are left out. No plug-in is loaded.
 *
 * Also makes each folder known to QCoreApplication::addLibraryPath() (the
 * first folder first), so that a component's part is found by its name when
 * the component creates it.
 *
 * The same as findComponentPlugins() without folders of the shell's own; a
 * shell that shows the user which plug-in files are damaged calls that.
 */
VANTRELINTERFACE_EXPORT QList<ZoPluginMetaData> installedComponentPlugins();

/*!
 * The component plug-ins of a shell: those in \a shellFolders, the shell's
 * own plug-in folders, then those of componentPluginFolders(), chosen as
 * installedComponentPlugins() chooses them. When several files have the same
 * plug-in id, the one from the first folder wins, so that a shell's own
 * component is not replaced by an installed plug-in of the same id. Folders
 * that do not exist are skipped; every folder is made known to
 * QCoreApplication::addLibraryPath(), the first folder first.
 *
 * When \a damagedFiles is given, it receives each file of these folders
 * that is named as a library (QLibrary::isLibrary()) but is neither a
 * component nor a part: an empty file, a file cut short by a failed copy, a
 * library that is no plug-in, a Qt plug-in of another kind. The key is the
 * file's absolute path, the value a sentence naming the file and saying what
 * is wrong with it, translated by the library's catalogue, for a shell to
 * show as it is. Without \a damagedFiles they are logged as warnings.
 * Files that are not named as libraries (notes, metadata files) are not
 * looked at. No plug-in is loaded.
 */
VANTRELINTERFACE_EXPORT QList<ZoPluginMetaData> findComponentPlugins(
    const QStringList &shellFolders = QStringList(), QMap<QString, QString> *damagedFiles = nullptr);
}

#endif
