#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""A server that is careless with version tags, for the sync tests: passes
every request on to the real server at UPSTREAM and spoils the answers to
writes as MODE says. Listens on a free port of 127.0.0.1 and prints it.

    etag_proxy.py UPSTREAM_PORT MODE

MODE:
    no-etag      a PUT is answered without an ETag
    weak-etag    a PUT is answered with its ETag made weak (W/"...")
    412-once     the first conditional PUT or DELETE is refused with 412,
                 the copy on the server left as it was
"""

import http.client
import http.server
import sys
import threading

UPSTREAM = int(sys.argv[1])
MODE = sys.argv[2]
lock = threading.Lock()
refused = False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def forward(self):
        global refused
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if MODE == "412-once" and self.command in ("PUT", "DELETE") and "If-Match" in self.headers:
            with lock:
                first = not refused
                refused = True
            if first:
                self.send_response(412)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        upstream = http.client.HTTPConnection("127.0.0.1", UPSTREAM, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        upstream.request(self.command, self.path, body, headers)
        reply = upstream.getresponse()
        data = reply.read()
        self.send_response(reply.status, reply.reason)
        for key, value in reply.getheaders():
            if key.lower() in ("transfer-encoding", "connection", "content-length"):
                continue
            if key.lower() == "etag" and self.command == "PUT":
                if MODE == "no-etag":
                    continue
                if MODE == "weak-etag" and not value.startswith("W/"):
                    value = "W/" + value
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        upstream.close()

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCALENDAR = do_OPTIONS = forward


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
