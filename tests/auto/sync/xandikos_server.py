#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Debian's xandikos for the sync tests, as a server of several users that
asks for their passwords.

    xandikos_server.py FOLDER PORT USERS [CERTIFICATE KEY]

Serves xandikos's own CalDAV application on 127.0.0.1:PORT with its
collections in FOLDER. Xandikos leaves logging in to the web server in front
of it; this is that server: a request without the user name and password of
a line "user:password" of USERS (read at each request) is answered 401 with
a Basic challenge, and one for another user's collections 403. Each user is
a principal of xandikos's own layout, /USER/, with its calendar home
/USER/calendars/ (made empty at the first login): xandikos's
current-user-principal is "/%(REMOTE_USER)s/", given the user who logged in.
With a certificate and its key (PEM files), it serves over TLS.
"""

import base64
import logging
import os
import ssl
import sys

from aiohttp import web
from xandikos import caldav, carddav
from xandikos.web import XandikosApp, XandikosBackend


def users(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, _, password = line.rstrip("\n").partition(":")
            if name:
                known[name] = password
    return known


def logged_in(request, users_file):
    header = request.headers.get("Authorization", "")
    if not header.startswith("Basic "):
        return None
    try:
        name, _, password = base64.b64decode(header[6:]).decode("utf-8").partition(":")
    except ValueError:
        return None
    return name if users(users_file).get(name) == password and name else None


def main():
    folder, port, users_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    # What xandikos prints (its XML with XANDIKOS_DUMP_DAV_XML=1) goes where
    # the test shows it.
    sys.stdout = sys.stderr
    logging.basicConfig(level=logging.WARNING)
    os.makedirs(folder, exist_ok=True)
    backend = XandikosBackend(folder)
    dav = XandikosApp(backend, current_user_principal="/%(REMOTE_USER)s/")
    principals = set()

    async def handle(request):
        user = logged_in(request, users_file)
        if user is None:
            return web.Response(status=401, headers={"WWW-Authenticate": 'Basic realm="xandikos"'},
                                text="Please log in.")
        principal = "/%s/" % user
        if request.path not in ("/", principal.rstrip("/")) and not request.path.startswith(principal):
            return web.Response(status=403, text="Not yours.")
        if principal not in principals:
            # Known to xandikos as a principal, and made with its calendar
            # home the first time.
            if os.path.isdir(os.path.join(folder, user)):
                backend._mark_as_principal(principal)
            else:
                backend.create_principal(principal)
            principals.add(principal)
        # xandikos's aiohttp_handler() with the user's name beside SCRIPT_NAME,
        # for its current-user-principal.
        response = await dav._handle_request(request, {"SCRIPT_NAME": "/", "REMOTE_USER": user})
        return response.for_aiohttp()

    async def well_known(request):
        return web.HTTPFound("/")

    app = web.Application()
    for path in (caldav.WELLKNOWN_CALDAV_PATH, carddav.WELLKNOWN_CARDDAV_PATH):
        app.router.add_route("*", path, well_known)
    app.router.add_route("*", "/{path_info:.*}", handle)
    tls = None
    if len(sys.argv) == 6:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(sys.argv[4], sys.argv[5])
    web.run_app(app, host="127.0.0.1", port=port, ssl_context=tls, print=None, access_log=None)


if __name__ == "__main__":
    main()
