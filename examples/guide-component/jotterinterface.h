// SPDX-License-Identifier: LGPL-2.1-or-later
//! [interface]
// What the shell's plug-in and the program ask of Jotter's part. The part
// lives in a plugin file that neither of them links, so they reach it with
// qobject_cast<Jotter::PartInterface *>(part): Qt compares the identifier
// given to Q_DECLARE_INTERFACE rather than C++ types, and the compiler checks
// each call, which a method named in a string would not have.
#ifndef GUIDE_JOTTERINTERFACE_H
#define GUIDE_JOTTERINTERFACE_H

#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace Jotter
{
class PartInterface
{
public:
    virtual ~PartInterface() = default;
    // Adds the text, trimmed, at the top of the jots; an empty one adds nothing.
    virtual void addJot(const QString &text) = 0;
    // The jots, newest first.
    virtual QStringList jots() const = 0;
};
}

Q_DECLARE_INTERFACE(Jotter::PartInterface, "org.vantrel.guide_jotter.PartInterface/1")

#endif
//! [interface]
