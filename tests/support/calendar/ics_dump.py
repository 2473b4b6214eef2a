#!/usr/bin/env python3
"""Reads a calendar file with the icalendar package and prints what a calendar program would
see, as JSON: the events (start in UTC, recurrence, alarms) and whether every physical line is
at most 75 octets of whole UTF-8 characters."""
import datetime
import json
import sys

import icalendar


def when(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            return "floating " + value.isoformat()
        return value.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    return value.isoformat()


def main(path):
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    folds_ok = all(len(line) <= 75 for line in lines)
    for line in lines:
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            folds_ok = False
    calendar = icalendar.Calendar.from_ical(data)
    zones = [str(z["TZID"]) for z in calendar.walk("VTIMEZONE")]
    events = []
    for event in calendar.walk("VEVENT"):
        item = {
            "uid": str(event["UID"]),
            "summary": str(event["SUMMARY"]),
            "description": str(event.get("DESCRIPTION", "")),
            "url": str(event.get("URL", "")),
            "start": when(event.decoded("DTSTART")),
            "tzid": str(event["DTSTART"].params.get("TZID", "")),
            "alarms": [str(a["ACTION"]) + " " + str(a.decoded("TRIGGER"))
                       for a in event.walk("VALARM")],
        }
        if "RRULE" in event:
            rule = event["RRULE"]
            item["rrule"] = {
                "freq": rule["FREQ"][0],
                "interval": int(rule.get("INTERVAL", [1])[0]),
                "until": when(rule["UNTIL"][0]) if "UNTIL" in rule else "",
            }
        events.append(item)
    json.dump({"folds_ok": folds_ok, "zones": zones, "events": events}, sys.stdout,
              ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
