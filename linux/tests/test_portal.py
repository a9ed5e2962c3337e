#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""A settings portal for the tests: org.freedesktop.portal.Settings on the
bus in DBUS_SESSION_BUS_ADDRESS, answering org.freedesktop.appearance
color-scheme with the number given. SIGUSR1 switches it to the second number
and emits SettingChanged, as a desktop does when the user changes the style;
SIGUSR2 emits SettingChanged for another key of the namespace, contrast, with
the second number, and leaves the colour scheme as it is.
Writes "ready" to the file named last once it owns its name."""
import signal
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

scheme = int(sys.argv[1])
switched = int(sys.argv[2])
ready_file = sys.argv[3]
connection = None


def on_call(conn, sender, path, interface, method, params, invocation):
    namespace, key = params.unpack()
    if namespace != "org.freedesktop.appearance" or key != "color-scheme":
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    value = GLib.Variant("u", scheme)
    if method == "Read":
        value = GLib.Variant("v", value)
    invocation.return_value(GLib.Variant("(v)", (value,)))


def on_bus(conn, name):
    global connection
    connection = conn
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object("/org/freedesktop/portal/desktop", info, on_call, None, None)


def on_name(conn, name):
    with open(ready_file, "w") as out:
        out.write("ready\n")


def on_switch():
    global scheme
    scheme = switched
    connection.emit_signal(None, "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                  GLib.Variant("u", scheme))))
    return GLib.SOURCE_CONTINUE


def on_contrast():
    connection.emit_signal(None, "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", ("org.freedesktop.appearance", "contrast",
                                                  GLib.Variant("u", switched))))
    return GLib.SOURCE_CONTINUE


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, None)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, on_switch)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, on_contrast)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: sys.exit(0))
GLib.MainLoop().run()
