#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Another device for the sync tests: reads and changes a CalDAV server with
python3-caldav, a client written elsewhere.

    caldav_peer.py URL PASSWORD

Reads one request per line, {"user": ..., "args": [COMMAND, ...], "input":
text}, and answers each with one line, {"ok": true, "result": ...} or {"ok":
false, "error": text}. Commands:

    make-calendar NAME COMPONENT   a calendar NAME for VEVENT or VTODO in the user's
                                   calendar home (a server may take it for both)
    delete-calendar NAME           removes a calendar with everything in it
    list NAME                      [{"uid", "summary", "data"}] of every object
    put NAME                       stores the iCalendar text given as input
    put-at NAME FILE               stores it as FILE in the calendar, whatever its UID
    set-summary NAME UID TEXT      changes an object's SUMMARY
    delete NAME UID                removes an object
"""

import json
import sys
import traceback

import caldav


def calendar(principal, name):
    for cal in principal.calendars():
        if cal.url.path.rstrip("/").endswith("/" + name):
            return cal
    raise LookupError("no calendar " + name)


def objects(cal):
    return cal.events() + cal.todos(include_completed=True)


def by_uid(cal, uid):
    for obj in objects(cal):
        if str(obj.icalendar_component.get("UID")) == uid:
            return obj
    raise LookupError("no object " + uid)


def run(principal, args, text):
    command = args[0]
    if command == "make-calendar":
        principal.make_calendar(name=args[1], cal_id=args[1], supported_calendar_component_set=[args[2]])
        return "ok"
    cal = calendar(principal, args[1])
    if command == "delete-calendar":
        cal.delete()
        return "ok"
    if command == "list":
        result = []
        for obj in objects(cal):
            comp = obj.icalendar_component
            result.append({"uid": str(comp.get("UID")), "summary": str(comp.get("SUMMARY", "")), "data": obj.data})
        result.sort(key=lambda entry: entry["summary"])
        return result
    if command == "put":
        if "BEGIN:VTODO" in text:
            cal.save_todo(text)
        else:
            cal.save_event(text)
        return "ok"
    if command == "put-at":
        caldav.Event(client=cal.client, url=cal.url.join(args[2]), data=text, parent=cal).save()
        return "ok"
    if command == "set-summary":
        obj = by_uid(cal, args[2])
        comp = obj.icalendar_component
        del comp["SUMMARY"]
        comp.add("SUMMARY", args[3])
        obj.save()
        return "ok"
    if command == "delete":
        by_uid(cal, args[2]).delete()
        return "ok"
    raise ValueError("unknown command " + command)


def main():
    url, password = sys.argv[1:3]
    principals = {}
    for line in sys.stdin:
        request = json.loads(line)
        try:
            user = request["user"]
            if user not in principals:
                principals[user] = caldav.DAVClient(url, username=user, password=password).principal()
            answer = {"ok": True, "result": run(principals[user], request["args"], request.get("input", ""))}
        except Exception:
            answer = {"ok": False, "error": traceback.format_exc()}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
