# SPDX-License-Identifier: LGPL-2.1-or-later
"""Sync with local CalDAV servers (radicale, xandikos), beside curl making the
same requests."""

import base64
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

from .common import BenchError, median, progress, rotated, settle
from .report import Row


SYNC_ITEMS = 1000
SYNC_USER = "bench"
SYNC_ROUNDS = 10

PROPFIND = '<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:" ' \
           'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop>%s</d:prop></d:propfind>'
SYNC_REPORT = '<?xml version="1.0" encoding="utf-8"?><d:sync-collection xmlns:d="DAV:"><d:sync-token>%s' \
              '</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>'
MULTIGET = '<?xml version="1.0" encoding="utf-8"?><c:calendar-multiget xmlns:d="DAV:" ' \
           'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><d:getetag/><c:calendar-data/></d:prop>%s' \
           '</c:calendar-multiget>'


def event_ics(uid, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\n"
            "DTSTAMP:20261201T090000Z\r\nDTSTART:20261220T100000Z\r\nDTEND:20261220T110000Z\r\n"
            "SUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, summary))


# Xandikos leaves logging in to a web server in front of it: the tests' one
# serves xandikos's own application behind a password, a principal per user.
XANDIKOS_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "auto", "sync",
                               "xandikos_server.py")


class CalDavServer:
    """Debian's radicale or xandikos on a free port of 127.0.0.1, its storage in the work folder."""

    def __init__(self, kind, workdir):
        self.kind = kind
        self.folder = os.path.join(workdir, kind)
        os.makedirs(self.folder)
        users = os.path.join(self.folder, "users")
        with open(users, "w") as f:
            f.write("%s:%s\n" % (SYNC_USER, SYNC_USER))
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        self.port = probe.getsockname()[1]
        probe.close()
        self.url = "http://127.0.0.1:%d/" % self.port
        storage = os.path.join(self.folder, "collections")
        if kind == "radicale":
            argv = ["/usr/bin/python3", "-m", "radicale", "--config", "", "--server-hosts", "127.0.0.1:%d" % self.port,
                    "--storage-filesystem-folder", storage, "--auth-type", "htpasswd", "--auth-htpasswd-filename",
                    users, "--auth-htpasswd-encryption", "plain", "--rights-type", "owner_only", "--logging-level",
                    "warning"]
            # The principal is the calendar home.
            self.principal = self.home = "/%s/" % SYNC_USER
            self.files = os.path.join(storage, "collection-root")
        else:
            argv = ["/usr/bin/python3", XANDIKOS_SERVER, storage, str(self.port), users]
            self.principal = "/%s/" % SYNC_USER
            self.home = "/%s/calendars/" % SYNC_USER
            self.files = storage
        self.process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), 1).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.stop()
                    raise BenchError("%s did not start" % kind)
                time.sleep(0.1)

    def request(self, method, path, body=b"", headers=None):
        req = urllib.request.Request(self.url.rstrip("/") + path, data=body or None, method=method)
        req.add_header("Authorization", "Basic " + base64.b64encode(
            ("%s:%s" % (SYNC_USER, SYNC_USER)).encode()).decode())
        if body and not (headers and "Content-Type" in headers):
            req.add_header("Content-Type", "application/xml; charset=utf-8")
        for name, value in (headers or {}).items():
            req.add_header(name, value)
        try:
            with urllib.request.urlopen(req, timeout=600) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as e:
            raise BenchError("%s answered %d to %s %s" % (self.kind, e.code, method, path))

    def store_files(self, collection, files):
        """Puts files (name: text) into a collection as the server's own, without a request each:
        radicale reads its folder, xandikos a commit of the collection's git repository."""
        folder = os.path.join(self.files, collection.strip("/"))
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        if self.kind == "xandikos":
            for argv in (["git", "add", "--all"],
                         ["git", "-c", "user.name=Bench", "-c", "user.email=bench@bench.invalid", "commit", "-q",
                          "-m", "Entries of the benchmark"]):
                if subprocess.run(argv, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
                    raise BenchError("%s failed in %s" % (" ".join(argv[:2]), folder))

    def stop(self):
        self.process.kill()
        self.process.wait()


def curl_requests(url, requests, folder, name):
    """One curl that makes the requests in turn, on one connection, as the sync does."""
    argv = [shutil.which("curl") or "/usr/bin/curl"]
    for n, (method, path, depth, body) in enumerate(requests):
        body_file = os.path.join(folder, "%s-%d.xml" % (name, n))
        with open(body_file, "w") as f:
            f.write(body)
        if n:
            argv.append("--next")
        argv += ["-s", "-f", "-o", "/dev/null", "-u", "%s:%s" % (SYNC_USER, SYNC_USER), "-X", method,
                 "-H", "Depth: %s" % depth, "-H", "Content-Type: application/xml; charset=utf-8",
                 "--data-binary", "@" + body_file, url.rstrip("/") + path]
    return argv


def sync_token(server, collection):
    _, body = server.request("PROPFIND", collection, (PROPFIND % "<d:sync-token/>").encode(), {"Depth": "0"})
    text = body.decode()
    start = text.index("sync-token>") + len("sync-token>")
    return text[start:text.index("<", start)]


def sync_section(runner, args, workdir):
    if not shutil.which("curl"):
        raise BenchError("curl is missing: scripts/install-deps curl")
    rows = []
    for kind in ("radicale", "xandikos"):
        progress("bench: sync with %s ..." % kind)
        server = CalDavServer(kind, workdir)
        try:
            rows += sync_rounds(runner, args, workdir, server)
        finally:
            server.stop()
    return rows


def sync_rounds(runner, args, workdir, server):
    program = runner.program("bench_sync")
    collection = server.home + "agenda/"
    # The first request makes xandikos's principal with its calendar home.
    server.request("PROPFIND", "/", (PROPFIND % "<d:current-user-principal/>").encode(), {"Depth": "0"})
    server.request("MKCALENDAR", collection, (
        '<?xml version="1.0" encoding="utf-8"?><c:mkcalendar xmlns:d="DAV:" '
        'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><c:supported-calendar-component-set>'
        '<c:comp name="VEVENT"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>').encode())
    # The entries are written as the server's own files (through the server
    # one at a time they would take minutes), then read once by the server.
    server.store_files(collection, {"entry-%d.ics" % n: event_ics("entry-%d" % n, "Entry %d" % n)
                                    for n in range(SYNC_ITEMS)})
    server.request("PROPFIND", server.home, (PROPFIND % "<d:sync-token/><d:getetag/>").encode(), {"Depth": "1"})

    first_env = {"XDG_DATA_HOME": os.path.join(workdir, "sync-first-" + server.kind)}
    incremental_env = {"XDG_DATA_HOME": os.path.join(workdir, "sync-incremental-" + server.kind)}

    def our_sync(mode, extra_env):
        r = runner.run([program, mode, server.url, SYNC_USER, SYNC_USER], extra_env, capture=True, timeout=600)
        if r.status != 0:
            raise BenchError("bench_sync %s failed: %s" % (mode, r.out[-300:]))
        lines = [line.split() for line in r.out.splitlines() if line.startswith("sync ")]
        if not lines:
            raise BenchError("bench_sync wrote no 'sync' line: %r" % r.out[-300:])
        parts = lines[0]
        return (int(parts[2]) - int(parts[1])) / 1e6, int(parts[3]), int(parts[4])

    # The store that the incremental runs carry on from.
    _, received, _ = our_sync("incremental", incremental_env)
    if received != SYNC_ITEMS:
        raise BenchError("the first sync received %d entries, not %d" % (received, SYNC_ITEMS))

    hrefs = ["%sentry-%d.ics" % (collection, n) for n in range(SYNC_ITEMS)]
    first_requests = [
        ("PROPFIND", "/", 0, PROPFIND % "<d:current-user-principal/>"),
        ("PROPFIND", server.principal, 0, PROPFIND % "<c:calendar-home-set/>"),
        ("PROPFIND", server.home, 1,
         PROPFIND % "<d:resourcetype/><d:displayname/><d:sync-token/><c:supported-calendar-component-set/>"),
        ("REPORT", collection, 0, SYNC_REPORT % ""),
    ]
    for start in range(0, SYNC_ITEMS, 100):
        first_requests.append(("REPORT", collection, 1, MULTIGET % "".join(
            "<d:href>%s</d:href>" % href for href in hrefs[start:start + 100])))
    first_floor = curl_requests(server.url, first_requests, workdir, "first")

    rounds = min(args.rounds, SYNC_ROUNDS)
    values = {"first": [], "first-floor": [], "incremental": [], "incremental-floor": []}
    requests = {"first": 0, "incremental": 0}
    for i in range(-min(args.warmup, 1), rounds):
        token = sync_token(server, collection)
        changed = hrefs[(i * 37) % SYNC_ITEMS]
        uid = changed.rsplit("/", 1)[1][:-4]
        server.request("PUT", changed, event_ics(uid, "Changed in round %d" % i).encode(),
                       {"Content-Type": "text/calendar; charset=utf-8"})
        incremental_floor = curl_requests(server.url, [
            ("REPORT", collection, 0, SYNC_REPORT % token),
            ("REPORT", collection, 1, MULTIGET % ("<d:href>%s</d:href>" % changed))], workdir, "incremental")
        for figure in rotated(list(values), i):
            if figure == "first":
                ms, received, count = our_sync("first", first_env)
                if received != SYNC_ITEMS:
                    raise BenchError("a first sync received %d entries" % received)
                requests["first"] = count
            elif figure == "incremental":
                ms, received, count = our_sync("incremental", incremental_env)
                if received != 1:
                    raise BenchError("an incremental sync received %d entries, not 1" % received)
                requests["incremental"] = count
            else:
                r = runner.run(first_floor if figure == "first-floor" else incremental_floor, timeout=600)
                if r.status != 0:
                    raise BenchError("curl failed with status %d" % r.status)
                ms = r.elapsed_ms()
            if i >= 0:
                values[figure].append(ms)
            settle()
    first_ratio = median(values["first"]) / median(values["first-floor"])
    incremental_ratio = median(values["incremental"]) / median(values["incremental-floor"])
    return [
        Row("sync, %s: first sync, %d entries received (%d requests)" % (server.kind, SYNC_ITEMS, requests["first"]),
            "ms", values["first"], "curl, the same requests", values["first-floor"], "ratio <= 1.3",
            first_ratio <= 1.3),
        Row("sync, %s: incremental sync, one entry changed (%d requests)" % (server.kind, requests["incremental"]),
            "ms", values["incremental"], "curl, the same requests", values["incremental-floor"], "ratio <= 2",
            incremental_ratio <= 2),
    ]
