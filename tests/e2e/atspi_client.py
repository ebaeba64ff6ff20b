#!/usr/bin/env python3
"""An assistive-technology client of the calculator over AT-SPI, as a screen reader is one.

    atspi_client.py enable               turn the desktop's accessibility on (org.a11y.Status), as a
                                         session with a screen reader has it; exits once the bus is up
    atspi_client.py arithmetic TITLE     find the window TITLE, press seven plus six equals through the
                                         buttons' actions, print the display's text and its change event
    atspi_client.py macro TITLE          record the square key as macro "Sq" through the Macro menu and
                                         its dialog, play it on seven, print the display
    atspi_client.py names TITLE          find the display and the message line by name, print every push
                                         button and menu item without a name or a shortcut

Everything waits by polling with a limit; nothing sleeps for long. Prints one "key: value" line a
fact; exits 1 with the reason on standard error when something it needs never came.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib, Gio  # noqa: E402

LIMIT = 20.0


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Dispatches what has arrived (events), for at most `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def poll(find, what, limit=LIMIT):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        found = find()
        if found:
            return found
        time.sleep(0.05)
    fail("never came: " + what)


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)
    address = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
    print("bus:", address.unpack()[0])


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def find_window(title):
    def look():
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            for window in children(app):
                if window.get_name() == title:
                    return window
        return None
    return poll(look, "the window " + title)


def find_named(window, role, name):
    def look():
        for node in descendants(window):
            if node.get_role() == role and node.get_name() == name:
                return node
        return None
    return poll(look, "%s %r" % (role.value_nick, name))


def press(button):
    action = button.get_action_iface()
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) == "Press":
            action.do_action(i)
            return
    fail("no Press action on " + button.get_name())


def display_text(node):
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count())


def arithmetic(title):
    changes = []

    def changed(event):
        if event.source.get_name() == "display" and event.type.startswith("object:text-changed:insert"):
            changes.append(event.any_data)

    listener = Atspi.EventListener.new(changed)
    listener.register("object:text-changed")
    window = find_window(title)
    display = find_named(window, Atspi.Role.LABEL, "display")
    print("display before:", display_text(display))
    for name in ("seven", "plus", "six"):
        press(find_named(window, Atspi.Role.PUSH_BUTTON, name))
    # A number being typed shows as typed, "6.", and is not announced: the key's echo tells it.
    poll(lambda: display_text(display) == "6." or None, "6. on the display", 5)
    pump(0.2)
    print("changes while typing:", len(changes))
    press(find_named(window, Atspi.Role.PUSH_BUTTON, "equals"))
    poll(lambda: changes, "a change event of the display", 5)
    print("display after:", display_text(display))
    print("announced:", changes[-1])


def find_role(window, role):
    return poll(lambda: next((n for n in descendants(window) if n.get_role() == role), None), role.value_nick)


def choose(window, item):
    """Chooses a menu item by its action, as a screen reader's menu navigation ends."""
    node = find_named(window, Atspi.Role.MENU_ITEM, item)
    action = node.get_action_iface()
    action.do_action(0)


def macro(title):
    window = find_window(title)
    display = find_named(window, Atspi.Role.LABEL, "display")
    choose(window, "Record...")
    recorder = find_window("Macro Recorder")
    name = find_role(recorder, Atspi.Role.TEXT)
    name.get_editable_text_iface().set_text_contents("Sq")
    poll(lambda: display_text(name) == "Sq" or None, "the macro's name typed")
    press(find_named(recorder, Atspi.Role.PUSH_BUTTON, "OK"))
    poll(lambda: find_named(window, Atspi.Role.PUSH_BUTTON, "input").get_state_set().contains(Atspi.StateType.ENABLED)
         or None, "the recording to start (input step enabled)", 10)
    press(find_named(window, Atspi.Role.PUSH_BUTTON, "square"))
    choose(window, "Stop Recording")
    press(find_named(window, Atspi.Role.PUSH_BUTTON, "seven"))
    poll(lambda: display_text(display) == "7." or None, "7. on the display", 10)
    choose(window, "Play...")
    player = find_window("Play Macro")
    names_list = find_role(player, Atspi.Role.LIST)
    poll(lambda: names_list.get_child_count() > 0 or None, "the macro in the list")
    item = names_list.get_child_at_index(0)
    print("listed:", item.get_name())
    item.get_action_iface().do_action(0)  # Toggle: selects the item
    poll(lambda: item.get_state_set().contains(Atspi.StateType.SELECTED) or None, "the macro selected")
    press(find_named(player, Atspi.Role.PUSH_BUTTON, "OK"))
    poll(lambda: display_text(display) == "49.0000" or None, "49.0000 on the display", 10)
    print("played:", display_text(display))


def names(title):
    window = find_window(title)
    find_named(window, Atspi.Role.LABEL, "display")
    find_named(window, Atspi.Role.TEXT, "message line")
    buttons = 0
    menu_items = 0
    for node in descendants(window):
        role = node.get_role()
        if role in (Atspi.Role.MENU_ITEM, Atspi.Role.MENU):
            menu_items += 1
        if role == Atspi.Role.PUSH_BUTTON:
            buttons += 1
            action = node.get_action_iface()
            keys = action.get_key_binding(0) if action and action.get_n_actions() else ""
            if not node.get_name() or not keys:
                print("unnamed button:", node.get_name(), keys)
        elif role in (Atspi.Role.MENU_ITEM, Atspi.Role.MENU) and not node.get_name():
            print("unnamed menu item in:", node.get_parent().get_name())
    print("buttons:", buttons)
    print("menu items:", menu_items)


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    command = sys.argv[1]
    if command == "enable":
        enable()
    elif command == "arithmetic" and len(sys.argv) == 3:
        arithmetic(sys.argv[2])
    elif command == "macro" and len(sys.argv) == 3:
        macro(sys.argv[2])
    elif command == "names" and len(sys.argv) == 3:
        names(sys.argv[2])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
