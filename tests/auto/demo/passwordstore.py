#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""The desktop's password store for the demo's tests, on the test's private
session bus: the freedesktop Secret Service (org.freedesktop.secrets) with the
calls QtKeychain makes through libsecret, in plain (unencrypted) sessions,
keeping the entries in memory. No password store runs on a private bus, and
the ones Debian ships want a desktop session to unlock them.

    passwordstore.py

Prints "ready" once it serves, and runs until its standard input closes.
Every call is written to standard error, for the test's log.
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.secrets"
ROOT = "/org/freedesktop/secrets"
SECRETS = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
SESSION = "org.freedesktop.Secret.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
COLLECTION_PATH = ROOT + "/collection/login"
# libsecret writes into the default collection by its alias's path.
DEFAULT_ALIAS_PATH = ROOT + "/aliases/default"
NO_PROMPT = dbus.ObjectPath("/")


def log(*what):
    print("passwordstore:", *what, file=sys.stderr, flush=True)


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Session(dbus.service.Object):
    @dbus.service.method(SESSION)
    def Close(self):
        self.remove_from_connection()


class Item(dbus.service.Object):
    def __init__(self, bus, path, store, label, attributes, secret):
        super().__init__(bus, path)
        self.path = path
        self.store = store
        self.label = label
        self.attributes = attributes
        self.secret = secret  # (parameters, value, content type)

    def properties(self):
        return {
            "Locked": dbus.Boolean(False),
            "Label": dbus.String(self.label),
            "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return (session, self.secret[0], self.secret[1], self.secret[2])

    @dbus.service.method(ITEM, in_signature="(oayays)")
    def SetSecret(self, secret):
        self.secret = (secret[1], secret[2], secret[3])

    @dbus.service.method(ITEM, out_signature="o")
    def Delete(self):
        log("delete", dict(self.attributes))
        self.store.items.pop(self.path, None)
        self.remove_from_connection()
        return NO_PROMPT

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        if name == "Label":
            self.label = str(value)
        elif name == "Attributes":
            self.attributes = {str(k): str(v) for k, v in value.items()}


class Collection(dbus.service.Object):
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, bus, store):
        super().__init__(bus, COLLECTION_PATH)
        self.add_to_connection(bus, DEFAULT_ALIAS_PATH)
        self.bus = bus
        self.store = store

    def properties(self):
        return {
            "Items": dbus.Array(list(self.store.items), signature="o"),
            "Label": dbus.String("Login"),
            "Locked": dbus.Boolean(False),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = {str(k): str(v) for k, v in properties.get(ITEM + ".Attributes", {}).items()}
        label = str(properties.get(ITEM + ".Label", ""))
        log("create", attributes, "replace" if replace else "")
        if replace:
            for item in list(self.store.items.values()):
                if item.attributes == attributes:
                    item.SetSecret(secret)
                    item.label = label
                    return (item.path, NO_PROMPT)
        self.store.count += 1
        path = dbus.ObjectPath("%s/%d" % (COLLECTION_PATH, self.store.count))
        self.store.items[path] = Item(
            self.bus, path, self.store, label, attributes, (secret[1], secret[2], secret[3])
        )
        return (path, NO_PROMPT)

    @dbus.service.method(COLLECTION, in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return dbus.Array(self.store.search(attributes), signature="o")

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()


class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.items = {}
        self.count = 0
        self.sessions = 0
        self.collection = Collection(bus, self)

    def search(self, attributes):
        wanted = {str(k): str(v) for k, v in attributes.items()}
        return [
            path
            for path, item in self.items.items()
            if all(item.attributes.get(k) == v for k, v in wanted.items())
        ]

    @dbus.service.method(SECRETS, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, data):
        # Plain sessions only: libsecret falls back to one when told so.
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        self.sessions += 1
        path = dbus.ObjectPath("%s/session/%d" % (ROOT, self.sessions))
        Session(self.bus, path)
        return (dbus.String("", variant_level=1), path)

    @dbus.service.method(SECRETS, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = self.search(attributes)
        log("search", dict(attributes), len(found))
        return (dbus.Array(found, signature="o"), dbus.Array([], signature="o"))

    @dbus.service.method(SECRETS, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return (objects, NO_PROMPT)

    @dbus.service.method(SECRETS, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return (dbus.Array([], signature="o"), NO_PROMPT)

    @dbus.service.method(SECRETS, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        secrets = {}
        for path in items:
            item = self.items.get(path)
            if item:
                secrets[path] = (session, item.secret[0], item.secret[1], item.secret[2])
        return dbus.Dictionary(secrets, signature="o(oayays)")

    @dbus.service.method(SECRETS, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION_PATH) if name == "default" else NO_PROMPT

    @dbus.service.method(SECRETS, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        return (dbus.ObjectPath(COLLECTION_PATH), NO_PROMPT)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION_PATH)], signature="o")}


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    service = Service(bus)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, lambda *args: (loop.quit(), False)[1])
    print("ready", flush=True)
    loop.run()
    del service, name


if __name__ == "__main__":
    main()
