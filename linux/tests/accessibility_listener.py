# SPDX-License-Identifier: Apache-2.0
"""What a screen reader hears of corvale over AT-SPI.

  accessibility_listener.py events FILE
      Until ended: one line in FILE for every announcement made by corvale's
      windows, as ROLE<TAB>NAME<TAB>TEXT; "ready" first, once listening.
  accessibility_listener.py window SECONDS
      Once corvale has a window whose page's document is in the tree (or when
      the time is up): role=, name= of the window and heading= for every
      heading in the page, as key=value lines.

Runs with Debian's Python, which has pyatspi.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def corvale_windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is None or application.name != "corvale":
            continue
        for child in range(application.childCount):
            window = application.getChildAtIndex(child)
            if window is not None:
                yield window


def descendants(node, depth=0):
    if depth > 40:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1)


def from_corvale(source):
    try:
        return source.getApplication().name == "corvale"
    except Exception:
        return False


def listen(path):
    out = open(path, "a", encoding="utf-8")

    def on_announcement(event):
        if not from_corvale(event.source):
            return
        text = str(event.any_data).replace("\t", " ").replace("\n", " ")
        out.write("%s\t%s\t%s\n" % (event.source.getRoleName(), event.source.name, text))
        out.flush()

    pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")

    def ready():
        out.write("ready\n")
        out.flush()
        return False

    GLib.idle_add(ready)
    pyatspi.Registry.start()


def window(seconds):
    deadline = time.monotonic() + seconds
    while True:
        for found in corvale_windows():
            nodes = list(descendants(found))
            documents = [node for node in nodes if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB]
            if documents or time.monotonic() > deadline:
                print("role=%s" % found.getRoleName())
                print("name=%s" % found.name)
                for node in nodes:
                    if node.getRole() == pyatspi.ROLE_HEADING:
                        print("heading=%s" % node.name)
                return
        if time.monotonic() > deadline:
            return
        time.sleep(0.1)


if __name__ == "__main__":
    if sys.argv[1] == "events":
        listen(sys.argv[2])
    else:
        window(float(sys.argv[2]))
