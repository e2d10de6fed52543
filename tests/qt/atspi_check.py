#!/usr/bin/env python3
"""What a screen reader sees of a wizard: runs `tramvel run FORM` in a real window and walks
its accessible tree through the AT-SPI registry, as assistive technology does. Checks the names
and roles of the window, the frame, the panes, the image area, the groove and the buttons, then
presses Next through the button's accessible action and listens for the step announcement, and
checks that the content of each step is named by its labels (with labelled-by relations) and
that nothing of a hidden step is on view.

Needs a session bus and an X server (run under dbus-run-session and xvfb-run). Exits 77 when
pyatspi or the display is missing."""

import json
import os
import subprocess
import sys
import time

try:
    import gi  # noqa: F401
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print(f"skipped: {e}")
    sys.exit(77)

if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    print("skipped: needs an X display and a session bus")
    sys.exit(77)

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


def states(o):
    return o.getState()


def showing(o):
    return states(o).contains(pyatspi.STATE_SHOWING)


def walk(o):
    yield o
    for c in o:
        if c is not None:
            yield from walk(c)


def labelled_by(o):
    names = []
    for r in o.getRelationSet():
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def hidden_pages_show_nothing(app, what):
    """No descendant of a page that is not showing is itself showing."""
    stray = []
    for page in (o for o in walk(app) if o.getRole() == pyatspi.ROLE_PAGE_TAB):
        if showing(page):
            continue
        stray += [f"{o.getRoleName()} {o.name!r}" for o in walk(page) if o is not page and showing(o)]
    check(not stray, f"{what}: nothing of a hidden step is on view (showing: {stray})")


# The sample's content as a reader should find it: role, name, and the label it is labelled by
# (None: its own caption names it).
SAMPLE_CONTENT = {
    2: [(pyatspi.ROLE_CHECK_BOX, "Program files", None),
        (pyatspi.ROLE_CHECK_BOX, "Documentation", None),
        (pyatspi.ROLE_CHECK_BOX, "Examples", None),
        (pyatspi.ROLE_COMBO_BOX, "Setup type:", "Setup type:"),
        (pyatspi.ROLE_TEXT, "Install folder:", "Install folder:")],
    4: [(pyatspi.ROLE_PROGRESS_BAR, "Installed: 100%", "Installed: 100%")],
}


def check_content(app, page_name, expected):
    pages = [o for o in walk(app) if o.getRole() == pyatspi.ROLE_PAGE_TAB and o.name == page_name]
    if not check(len(pages) == 1, f"one page named {page_name!r}"):
        return
    roles = {role for role, _, _ in expected}
    found = [(o.getRole(), o.name, labelled_by(o)) for o in walk(pages[0]) if o.getRole() in roles]
    for role, name, label in expected:
        match = [f for f in found if f[0] == role and f[1] == name]
        check(len(match) == 1, f"step {page_name[:20]!r}...: one {pyatspi.role.ROLE_NAMES[role]} named "
              f"{name!r}" + ("" if len(match) == 1 else f" (found {found!r})"))
        if match and label:
            check(match[0][2] == [label],
                  f"  labelled by {label!r} (labelled by {match[0][2]!r})")
    unnamed = [f for f in found if not f[1]]
    check(not unnamed, f"  no control of the step without a name ({unnamed})")


def find_app(name, proc, timeout=30):
    end = time.time() + timeout
    while time.time() < end and proc.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                # The window is there once the frame's buttons are.
                if any(o.getRole() == pyatspi.ROLE_PUSH_BUTTON for o in walk(app)):
                    return app
        time.sleep(0.2)
    return None


def run_loop_until(done, then, timeout=20, settle=0.5):
    """Runs the event loop, calling then() first, until done() has held for settle seconds
    (so that a second event of the kind would still be heard) or timeout seconds passed: a
    loaded machine may take seconds to deliver."""
    end = time.time() + timeout
    held = [None]

    def poll():
        now = time.time()
        if done():
            held[0] = held[0] or now
        else:
            held[0] = None
        if now >= end or (held[0] and now - held[0] >= settle):
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(100, lambda: (then(), False)[1])
    GLib.timeout_add(100, poll)
    pyatspi.Registry.start()


def wait_until(done, timeout=20):
    end = time.time() + timeout
    while not done() and time.time() < end:
        time.sleep(0.2)


def main():
    tramvel, form_file = sys.argv[1], sys.argv[2]
    with open(form_file, encoding="utf-8") as f:
        form = json.load(f)
    caption = form["form"]["caption"]
    panes = sorted(
        (c["properties"]["PaneIndex"], c["properties"]["Caption"])
        for c in form["controls"] if c["class"] == "Tramvel.WizardPane")
    names = [cap.split("\n")[0].strip() for _, cap in panes]

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               QT_QPA_PLATFORM="xcb")
    app_proc = subprocess.Popen([tramvel, "run", form_file], env=env)
    try:
        app = find_app("tramvel", app_proc)
        if not check(app is not None,
                     f"the application appears on the desktop (exit {app_proc.poll()})"):
            return
        everything = list(walk(app))

        def by_role(role):
            return [o for o in everything if o.getRole() == role]

        windows = by_role(pyatspi.ROLE_FRAME)
        check(len(windows) == 1 and windows[0].name == caption,
              f"one window, named by the form's caption {caption!r}")
        panels = [o for o in by_role(pyatspi.ROLE_PANEL) if o.name == caption]
        check(len(panels) == 1, "the frame is a grouping named after the form")

        pages = by_role(pyatspi.ROLE_PAGE_TAB)
        check(sorted(p.name for p in pages) == sorted(names),
              "each pane is a page named by its caption's first line")
        current = [p.name for p in pages if showing(p)]
        check(current == [names[0]], "only the first step's page is showing")
        hidden_pages_show_nothing(app, "on the first step")

        images = [o for o in by_role(pyatspi.ROLE_IMAGE) if showing(o)]
        check(len(images) == 1 and images[0].name in (names[0], caption),
              "the image area is a graphic named by the pane's or the frame's caption")
        separators = [o for o in by_role(pyatspi.ROLE_SEPARATOR) if showing(o)]
        check(len(separators) == 1, "the groove is one separator")

        buttons = {b.name: b for b in by_role(pyatspi.ROLE_PUSH_BUTTON)}
        check(set(buttons) >= {"Back", "Next", "Cancel"},
              f"Back, Next and Cancel buttons, named without arrows ({sorted(buttons)})")
        check(all(states(b).contains(pyatspi.STATE_FOCUSABLE) for b in buttons.values()),
              "every button can take the focus")
        step1 = f"Step 1 of {len(names)}"
        check(step1 in buttons["Next"].description,
              f"the focused Next button tells the first step ({step1})")

        # Next through its accessible action, with listeners on what a reader speaks: the
        # focused button's new description, and a notification that shows.
        heard, notified = [], []

        # Qt 6.4 sends the object in place of the new text, so the text is read from the
        # event's source, as a screen reader reads the description of its focus.
        def on_description(event):
            text = event.any_data if isinstance(event.any_data, str) else ""
            heard.append(text or event.source.description)

        def on_showing(event):
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                notified.append(event.source.name)

        listeners = [(on_description, "object:property-change:accessible-description"),
                     (on_showing, "object:state-changed:showing")]
        for callback, kind in listeners:
            pyatspi.Registry.registerEventListener(callback, kind)

        def press_next():
            action = buttons["Next"].queryAction()
            for i in range(action.nActions):
                if action.getName(i) in ("Press", "press", "click"):
                    action.doAction(i)
                    return
            action.doAction(0)

        run_loop_until(lambda: heard and notified, then=press_next)
        for callback, kind in listeners:
            pyatspi.Registry.deregisterEventListener(callback, kind)
        step2 = f"Step 2 of {len(names)}"
        announcement = f"{names[1]} {step2}"
        check(heard == [announcement],
              f"pressing Next changes the focused button's description once to "
              f"{announcement!r} (heard {heard!r})")
        check(notified == [announcement],
              f"and shows one notification saying so (notified {notified!r})")
        pages = [o for o in walk(app) if o.getRole() == pyatspi.ROLE_PAGE_TAB]
        check([p.name for p in pages if showing(p)] == [names[1]],
              "the second step's page is showing")
        hidden_pages_show_nothing(app, "on the second step")
        for index, expected in SAMPLE_CONTENT.items():
            check_content(app, names[index - 1], expected)

        # Leaving the step with the combo box: none of its items stays on view.
        def showing_pages():
            return [p.name for p in walk(app) if p.getRole() == pyatspi.ROLE_PAGE_TAB
                    and showing(p)]

        press_next()
        wait_until(lambda: showing_pages() == [names[2]])
        pages = [o for o in walk(app) if o.getRole() == pyatspi.ROLE_PAGE_TAB]
        check([p.name for p in pages if showing(p)] == [names[2]], "the third step's page is showing")
        hidden_pages_show_nothing(app, "on the third step")
        items = [o.name for o in walk(app) if o.getRole() == pyatspi.ROLE_LIST_ITEM and showing(o)]
        check(not items, f"no list item of the second step is showing ({items})")

        cancel = buttons["Cancel"].queryAction()
        cancel.doAction(0)
        try:
            code = app_proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 3, f"Cancel pressed through its action closes the wizard (exit {code})")
    finally:
        if app_proc.poll() is None:
            app_proc.terminate()
            app_proc.wait(timeout=10)


main()
if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
