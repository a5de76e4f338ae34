#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""A misbehaving CalDAV server for the sync tests: an HTTP proxy on loopback
in front of a real server, which spoils the replies it is told to.

    faultproxy.py UPSTREAM_URL [--login USER:PASSWORD]

Listens on 127.0.0.1 and prints one line, "PROXY <port> OTHER <port>
NEAR <port>": the proxy, and two servers that stand for other hosts
(127.0.0.2, and 127.0.0.1 on another port) to redirect to; they note what
they are sent and ask for a password. With --login, the proxy asks for that
user name and password itself (401, Basic) before it passes a request on, as
the web server in front of a server without logins of its own does. Then reads one request per line on
stdin and answers each with one line:

    {"add": FAULT}   spoils the next requests that FAULT matches
    {"clear": true}  drops every fault
    {"log": true}    {"other": [{"host", "method", "path", "authorization"}],
                      "hits": [how many requests each fault spoiled]}

A FAULT matches by regular expressions on "method" (whole), "path" and
"body", and by a "header" the request has; it spoils "times" requests (-1:
all) by its "action":

    status      answers "status" with an empty body, sending nothing on
    redirect    answers "status" with Location "location"
    cut         sends the headers of the whole reply and half of its body
    garble      sends the first half of the body as if it were whole; with
                "after", the body up to the end of the first "after" in it
    empty       answers 207 with an empty body
    badutf8     puts bytes that are not UTF-8 into the first SUMMARY
    drop        leaves the last response out of a multistatus
    truncate    keeps the first "keep" responses of a sync-collection
                report and adds 507 on the collection (RFC 6578), with
                the sync token the request gave
    pad         puts a line of "bytes" bytes into the entry with UID "uid";
                with "stream", sends the reply without a length, slowly
    noetag      leaves the ETag out of the reply
    weaketag    makes the reply's ETag weak (W/"...")
    notoken     leaves every sync-token out of a multistatus, as a server
                without sync tokens (RFC 6578) answers
    lost        passes the request on, so that the server acts on it, and
                closes the connection before a word of the reply
    headcut     passes the request on, and breaks the reply off in its headers
    page        answers 200 with a web page asking to log in (XHTML), as a
                captive portal or a login gateway does, sending nothing on
    gone        answers the responses of a multistatus whose href "href"
                matches with "status" alone, as if they were not there
    group       answers every href that a multistatus gives a status of its
                own in one response, all hrefs before one status (RFC 4918)
    cutdata     cuts the calendar data of the responses of a multistatus
                whose href matches "href" after the first "after" in it, as
                a server that kept the entry cut off sends it
    elsewhere   makes every href inside the property "property" of a
                multistatus a whole URL beginning with "location", or, with
                "location" "relative", a path relative to the request's
"""

import base64
import http.client
import json
import posixpath
import re
import socket
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DAV = "{DAV:}"
HOP_HEADERS = {"connection", "keep-alive", "transfer-encoding", "content-length", "content-encoding", "host",
               "accept-encoding", "te", "upgrade", "proxy-connection"}

lock = threading.Lock()
faults = []
other_log = []
upstream = None
login = None


def matching_fault(method, path, body, headers):
    with lock:
        for fault in faults:
            if fault["times"] == 0:
                continue
            if fault.get("method") and not re.fullmatch(fault["method"], method):
                continue
            if fault.get("header") and fault["header"] not in headers:
                continue
            if fault.get("path") and not re.search(fault["path"], path):
                continue
            if fault.get("body") and not re.search(fault["body"], body.decode("utf-8", "replace")):
                continue
            if fault["times"] > 0:
                fault["times"] -= 1
            fault["hits"] += 1
            return dict(fault)
    return None


def refund(spent):
    with lock:
        for fault in faults:
            if fault["index"] == spent["index"]:
                fault["hits"] -= 1
                if fault["times"] >= 0:
                    fault["times"] += 1


def drop_last(body):
    ET.register_namespace("D", "DAV:")
    root = ET.fromstring(body)
    responses = root.findall(DAV + "response")
    if responses:
        root.remove(responses[-1])
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def without_tokens(body):
    ET.register_namespace("D", "DAV:")
    ET.register_namespace("C", "urn:ietf:params:xml:ns:caldav")
    root = ET.fromstring(body)
    for parent in [root] + list(root.iter(DAV + "prop")):
        for token in parent.findall(DAV + "sync-token"):
            parent.remove(token)
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def gone(body, href, status):
    ET.register_namespace("D", "DAV:")
    ET.register_namespace("C", "urn:ietf:params:xml:ns:caldav")
    root = ET.fromstring(body)
    for response in root.findall(DAV + "response"):
        if not re.search(href, response.findtext(DAV + "href", "")):
            continue
        for child in list(response):
            if child.tag != DAV + "href":
                response.remove(child)
        ET.SubElement(response, DAV + "status").text = "HTTP/1.1 %d Gone" % status
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def group(body):
    ET.register_namespace("D", "DAV:")
    ET.register_namespace("C", "urn:ietf:params:xml:ns:caldav")
    root = ET.fromstring(body)
    first = None
    for response in root.findall(DAV + "response"):
        if response.find(DAV + "status") is None or response.find(DAV + "propstat") is not None:
            continue
        if first is None:
            first = response
            continue
        href = response.find(DAV + "href")
        first.insert(list(first).index(first.find(DAV + "status")), href)
        root.remove(response)
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def cut_data(body, href, after):
    ET.register_namespace("D", "DAV:")
    ET.register_namespace("C", "urn:ietf:params:xml:ns:caldav")
    root = ET.fromstring(body)
    for response in root.findall(DAV + "response"):
        if re.search(href, response.findtext(DAV + "href", "")):
            for data in response.iter("{urn:ietf:params:xml:ns:caldav}calendar-data"):
                if data.text and after in data.text:
                    data.text = data.text[: data.text.index(after) + len(after)]
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def elsewhere(body, prop, location, request_path):
    ET.register_namespace("D", "DAV:")
    ET.register_namespace("C", "urn:ietf:params:xml:ns:caldav")
    root = ET.fromstring(body)
    base = request_path if request_path.endswith("/") else posixpath.dirname(request_path) + "/"
    for element in root.iter():
        if element.tag.endswith("}" + prop):
            for href in element.iter(DAV + "href"):
                path = urllib.parse.urlsplit(href.text.strip()).path
                if location == "relative":
                    relative = posixpath.relpath(path, base) + ("/" if path.endswith("/") else "")
                    href.text = "./" if relative == "./" else relative
                else:
                    href.text = location.rstrip("/") + path
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


LOGIN_PAGE = (b'<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head>'
              b'<title>Sign in</title></head><body><form method="post"><input name="user"/>'
              b'<input name="password" type="password"/></form></body></html>\n')


def truncate(body, request_body, path, keep):
    ET.register_namespace("D", "DAV:")
    root = ET.fromstring(body)
    for response in root.findall(DAV + "response")[keep:]:
        root.remove(response)
    cut = ET.SubElement(root, DAV + "response")
    ET.SubElement(cut, DAV + "href").text = path
    ET.SubElement(cut, DAV + "status").text = "HTTP/1.1 507 Insufficient Storage"
    given = re.search(rb"<d:sync-token>([^<]*)</d:sync-token>", request_body)
    token = root.find(DAV + "sync-token")
    if token is not None:
        token.text = given.group(1).decode() if given else ""
        root.remove(token)
        root.append(token)
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


class Proxy(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.relay
        raise AttributeError(name)

    def reply(self, status, headers, body, length=None):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def relay(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if login and self.headers.get("Authorization") != login:
            self.reply(401, [("WWW-Authenticate", 'Basic realm="proxy"')], b"")
            return
        fault = matching_fault(self.command, self.path, body, self.headers)
        action = fault["action"] if fault else None
        if action == "status":
            self.reply(fault["status"], [], b"")
            return
        if action == "redirect":
            self.reply(fault["status"], [("Location", fault["location"])], b"")
            return
        if action == "empty":
            self.reply(207, [("Content-Type", "application/xml; charset=utf-8")], b"")
            return
        if action == "page":
            self.reply(200, [("Content-Type", "application/xhtml+xml; charset=utf-8")], LOGIN_PAGE)
            return

        connection = http.client.HTTPConnection(upstream.hostname, upstream.port, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
        connection.request(self.command, self.path, body=body, headers=headers)
        answer = connection.getresponse()
        data = answer.read()
        kept = [(k, v) for k, v in answer.getheaders() if k.lower() not in HOP_HEADERS]
        connection.close()
        if action and not 200 <= answer.status < 300 and (action not in ("lost", "headcut") or answer.status == 401):
            # Not a reply to spoil (the server asks for the password first):
            # passed on, and the fault waits for the next one. A reply lost
            # is lost whatever it said, once the password was given.
            refund(fault)
            action = None
        if action in ("lost", "headcut"):
            # Done on the server; the reply never comes, or breaks off in its headers.
            if action == "headcut":
                self.wfile.write(b"HTTP/1.1 %d Created\r\nETag: \"" % answer.status)
                self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return

        try:
            if action == "cut":
                self.reply(answer.status, kept, data[: len(data) // 2], length=len(data))
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if action == "garble":
                after = fault.get("after", "").encode()
                data = data[: data.index(after) + len(after)] if after and after in data else data[: len(data) // 2]
            elif action == "badutf8":
                data = data.replace(b"SUMMARY:", b"SUMMARY:\xff\xfe", 1)
            elif action == "drop":
                data = drop_last(data)
            elif action == "truncate":
                data = truncate(data, body, self.path, fault.get("keep", 1))
            elif action == "pad":
                marker = ("UID:" + fault["uid"]).encode()
                data = data.replace(marker, b"X-PAD:" + b"A" * fault["bytes"] + b"\r\n" + marker)
                if fault.get("stream"):
                    # No length: the body ends with the connection, and comes slowly.
                    self.send_response(answer.status)
                    for name, value in kept:
                        self.send_header(name, value)
                    self.send_header("Connection", "close")
                    self.end_headers()
                    for at in range(0, len(data), 1 << 20):
                        self.wfile.write(data[at:at + (1 << 20)])
                        self.wfile.flush()
                        time.sleep(0.01)
                    self.close_connection = True
                    return
            elif action == "noetag":
                kept = [(k, v) for k, v in kept if k.lower() != "etag"]
            elif action == "notoken":
                data = without_tokens(data)
            elif action == "gone":
                data = gone(data, fault["href"], fault.get("status", 404))
            elif action == "group":
                data = group(data)
            elif action == "cutdata":
                data = cut_data(data, fault["href"], fault["after"])
            elif action == "elsewhere":
                data = elsewhere(data, fault["property"], fault["location"], self.path)
            elif action == "weaketag":
                kept = [(k, v if k.lower() != "etag" or v.startswith("W/") else "W/" + v) for k, v in kept]
            self.reply(answer.status, kept, data)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


class Other(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.note
        raise AttributeError(name)

    def note(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with lock:
            other_log.append({"host": self.server.server_address[0], "method": self.command, "path": self.path,
                              "authorization": self.headers.get("Authorization")})
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="elsewhere"')
        self.send_header("Content-Length", "0")
        self.end_headers()


def serve(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()


def main():
    global upstream, login
    upstream = urllib.parse.urlsplit(sys.argv[1])
    if len(sys.argv) == 4 and sys.argv[2] == "--login":
        login = "Basic " + base64.b64encode(sys.argv[3].encode("utf-8")).decode("ascii")
    proxy = ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    other = ThreadingHTTPServer(("127.0.0.2", 0), Other)
    near = ThreadingHTTPServer(("127.0.0.1", 0), Other)
    for server in (proxy, other, near):
        server.daemon_threads = True
        serve(server)
    print("PROXY %d OTHER %d NEAR %d" % (proxy.server_address[1], other.server_address[1], near.server_address[1]),
          flush=True)
    for line in sys.stdin:
        request = json.loads(line)
        with lock:
            if "add" in request:
                fault = dict(request["add"])
                fault.setdefault("times", 1)
                fault["hits"] = 0
                fault["index"] = len(faults)
                faults.append(fault)
                answer = {"ok": True, "index": len(faults) - 1}
            elif "clear" in request:
                faults.clear()
                answer = {"ok": True}
            else:
                answer = {"ok": True, "other": list(other_log), "hits": [fault["hits"] for fault in faults]}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
