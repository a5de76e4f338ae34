#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""The desktop's password store for the demo's tests, on the test's private
session bus: the wallet interface QtKeychain speaks (the bus name and path
below), with the calls it makes, keeping the entries in memory. No password
store runs on a private bus, and the ones Debian ships want a desktop
session to unlock them; QtKeychain takes this one when the environment names
the desktop that offers it (XDG_CURRENT_DESKTOP=KDE, KDE_SESSION_VERSION=5).

    passwordstore.py

Prints "ready" once it serves, and runs until its standard input closes.
Every call is written to standard error, for the test's log.
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.kde.kwalletd5"
PATH = "/modules/kwalletd5"
INTERFACE = "org.kde.KWallet"
# The interface's entry types.
UNKNOWN, PASSWORD, STREAM = 0, 1, 2


class Wallet(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.entries = {}

    def log(self, *what):
        print("passwordstore:", *what, file=sys.stderr, flush=True)

    @dbus.service.method(INTERFACE, out_signature="b")
    def isEnabled(self):
        return True

    @dbus.service.method(INTERFACE, out_signature="s")
    def networkWallet(self):
        return "kdewallet"

    @dbus.service.method(INTERFACE, out_signature="i")
    def open(self, wallet, window, application):
        self.log("open", wallet, application)
        return 1

    @dbus.service.method(INTERFACE, out_signature="i")
    def close(self, handle, force, application):
        return 0

    @dbus.service.method(INTERFACE, out_signature="b")
    def hasFolder(self, handle, folder, application):
        return any(key[0] == folder for key in self.entries)

    @dbus.service.method(INTERFACE, out_signature="b")
    def createFolder(self, handle, folder, application):
        return True

    @dbus.service.method(INTERFACE, out_signature="b")
    def hasEntry(self, handle, folder, key, application):
        return (str(folder), str(key)) in self.entries

    @dbus.service.method(INTERFACE, out_signature="i")
    def entryType(self, handle, folder, key, application):
        entry = self.entries.get((str(folder), str(key)))
        self.log("entryType", folder, key, entry[0] if entry else UNKNOWN)
        return entry[0] if entry else UNKNOWN

    @dbus.service.method(INTERFACE, out_signature="s")
    def readPassword(self, handle, folder, key, application):
        entry = self.entries.get((str(folder), str(key)))
        return entry[1] if entry and entry[0] == PASSWORD else ""

    @dbus.service.method(INTERFACE, out_signature="ay")
    def readEntry(self, handle, folder, key, application):
        entry = self.entries.get((str(folder), str(key)))
        return dbus.ByteArray(entry[1] if entry and entry[0] == STREAM else b"")

    @dbus.service.method(INTERFACE, out_signature="i")
    def writePassword(self, handle, folder, key, value, application):
        self.log("writePassword", folder, key)
        self.entries[(str(folder), str(key))] = (PASSWORD, str(value))
        return 0

    @dbus.service.method(INTERFACE, out_signature="i")
    def writeEntry(self, handle, folder, key, value, application):
        self.log("writeEntry", folder, key)
        self.entries[(str(folder), str(key))] = (STREAM, bytes(value))
        return 0

    @dbus.service.method(INTERFACE, out_signature="i")
    def removeEntry(self, handle, folder, key, application):
        self.log("removeEntry", folder, key)
        return 0 if self.entries.pop((str(folder), str(key)), None) else 1


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    wallet = Wallet(bus)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, lambda *_: loop.quit())
    print("ready", flush=True)
    loop.run()
    del wallet, name


main()
