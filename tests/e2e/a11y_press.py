#!/usr/bin/python3
"""Presses a control of the program as a screen reader's user does, through the accessibility
bus: the object on show named NAME (or, for a text not yet shown, described so) is found and
its action run with AT-SPI's doAction.

  a11y_press.py NAME [ACTION]   ACTION: the action's name, "press" unless given

Prints what the object's description says it does. Fails when no object on show has the name or
no such action.
"""
import sys

import pyatspi

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from a11y_read import objects  # noqa: E402


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return None, []
    return action, [action.getName(i) for i in range(action.nActions)]


def main():
    name = sys.argv[1]
    wanted = (sys.argv[2] if len(sys.argv) > 2 else "press").lower()
    found = objects(True)
    # By name first (the window's frame is named as the program), then by description, for a
    # text not yet shown; the first that has the action.
    named = [obj for obj, _ in found if obj.name == name]
    if not named:
        named = [obj for obj, _ in found if obj.description == name]
    if not named:
        sys.exit("nothing on show is named %r" % name)
    offered = []
    for obj in named:
        action, names = actions(obj)
        offered.append(names)
        for i, action_name in enumerate(names):
            if action_name.lower() == wanted:
                print(obj.description)
                if not action.doAction(i):
                    sys.exit("%r refused its action %r" % (name, action_name))
                return
    sys.exit("%r has no action %r, only %r" % (name, wanted, offered))


if __name__ == "__main__":
    main()
