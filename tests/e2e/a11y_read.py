#!/usr/bin/python3
"""Reads the program's windows as a screen reader does, through the accessibility bus.

  a11y_read.py showing     one line per object on show: role, tab, name, tab, text
  a11y_read.py everything  the same for every object in the tree, on show or not
  a11y_read.py listen FILE until killed, appends each name or text change the program sends

Text is what an object's text interface holds (an edit box's contents), or empty.
"""
import sys

import pyatspi


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Zendrilo":
            return app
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
    if obj is None:
        return
    showing = obj.getState().contains(pyatspi.STATE_SHOWING)
    if showing or not only_showing:
        out.append("%s\t%s\t%s\t%s" % (obj.getRoleName(), flat(obj.name),
                                       flat(obj.description), flat(text_of(obj))))
    for i in range(obj.childCount):
        walk(obj.getChildAtIndex(i), only_showing, out)


def read(only_showing):
    app = program()
    if app is None:
        sys.exit("the program is not on the accessibility bus")
    out = []
    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), only_showing, out)
    print("\n".join(out))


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
        read(sys.argv[1] == "showing")
