#!/usr/bin/python3
"""Reads the program's windows as a screen reader does, through the accessibility bus.

  a11y_read.py showing     one line per object on show: role, tab, name, tab, text
  a11y_read.py everything  the same for every object in the tree, on show or not
  a11y_read.py listen FILE until killed, appends each name or text change the program sends

  A11Y_PID=PID in the environment reads the application of that process instead.

  --at-change after showing or everything: finds the objects and their names, writes "ready" on
              stderr, and reads them the moment a name changes (a reader started before a
              state that does not last; what is on show must stay as it is)

Text is what an object's text interface holds (an edit box's contents), or empty.
"""
import os
import sys
import time

import pyatspi


def program():
    """The program's application on the bus, or the process A11Y_PID's (two programs on the
    bus, or an editor)."""
    pid = int(os.environ.get("A11Y_PID", "0") or "0")
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() == pid if pid else app.name == "Zendrilo":
                return app
        except Exception:
            continue
    return None


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def flat(value):
    return (value or "").replace("\t", " ").replace("\n", "\\n")


def walk(obj, only_showing, out):
    """The objects of the tree below obj, in order, with their roles."""
    if obj is None:
        return
    showing = obj.getState().contains(pyatspi.STATE_SHOWING)
    if not showing and only_showing:
        return  # nothing inside an object that is not on show is on show
    out.append((obj, obj.getRoleName()))
    for i in range(obj.childCount):
        walk(obj.getChildAtIndex(i), only_showing, out)


def objects(only_showing):
    app = program()
    if app is None:
        sys.exit("the program is not on the accessibility bus")
    out = []
    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), only_showing, out)
    return out


def read(found):
    """Prints the objects found; their names first, all of them at once, as one moment's."""
    names = [obj.name for obj, _ in found]
    lines = ["%s\t%s\t%s\t%s" % (role, flat(name), flat(obj.description), flat(text_of(obj)))
             for (obj, role), name in zip(found, names)]
    print("\n".join(lines))


def listen(path):
    log = open(path, "a", buffering=1)

    def changed(event):
        try:
            if event.host_application.name != "Zendrilo":
                return
            name = event.source.name
        except Exception:  # the object may be gone already
            name = ""
        log.write("%s\t%s\t%s\n" % (event.type, flat(name), flat(str(event.any_data))))

    pyatspi.Registry.registerEventListener(
        changed, "object:property-change:accessible-name",
        "object:property-change:accessible-description", "object:text-changed")
    log.write("listening\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    else:
        found = objects(sys.argv[1] == "showing")
        if sys.argv[2:] == ["--at-change"]:
            # The objects are found beforehand: what is on show stays, only names change in
            # the moment to read.
            before = [obj.name for obj, _ in found]
            print("ready", file=sys.stderr, flush=True)
            while [obj.name for obj, _ in found] == before:
                time.sleep(0.01)
        read(found)
