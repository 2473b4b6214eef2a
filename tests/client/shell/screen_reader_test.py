#!/usr/bin/python3
"""What a screen reader finds in kestrix, read over the accessibility bus (AT-SPI).

kestrix runs on a private X server and a private session bus with its own accessibility bus,
against the stand-in service. The script logs in with the keyboard, opens 投资日历, reads the
list as a table and follows an item with the keyboard, checking names and roles on the way.

usage: screen_reader_test.py KESTRIX KESTRIX_SERVICE ASSETS_DIR LIB_DIR
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KESTRIX, SERVICE, ASSETS, LIBS = (os.path.abspath(a) for a in sys.argv[1:5])
HOST = "127.61.7.3"  # clear of the addresses the other tests pick
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir={dir}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
"""

processes = []
libc = ctypes.CDLL("libc.so.6", use_errno=True)


def die_with_parent():
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG: nothing outlives a crashed test


def start(args, env=None, **kw):
    p = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, preexec_fn=die_with_parent,
                         **kw)
    processes.append(p)
    return p


def wait_for(what, predicate, timeout=30.0):
    step("waiting for " + what)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def step(text):
    print(text, file=sys.stderr, flush=True)


def stop(signum, frame):
    raise SystemExit("stopped by signal %d" % signum)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def private_session(tmp):
    """A session bus without service activation, an X server, and the accessibility bus."""
    with open(os.path.join(tmp, "bus.conf"), "w") as f:
        f.write(BUS_CONFIG.format(dir=tmp))
    bus = start(["dbus-daemon", "--config-file=" + os.path.join(tmp, "bus.conf"), "--nofork",
                 "--print-address=1"], stdout=subprocess.PIPE)
    address = bus.stdout.readline().decode().strip()
    check(address, "dbus-daemon gave no address")

    read_fd, write_fd = os.pipe()
    # -noreset: the accessibility bus launcher connects and leaves again, and a server that resets
    # when its last client leaves drops whoever connects during the reset (kestrix, at random).
    start(["Xvfb", "-displayfd", str(write_fd), "-noreset", "-screen", "0", "1280x1024x24",
           "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    check(display != ":", "Xvfb gave no display")

    env = dict(os.environ)
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"):
        env[name] = tmp
    env.update(DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=display, LANG="zh_CN.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
    return env


def program_folder(tmp):
    """A program folder of kestrix's own, pointing at the stand-in service."""
    app = os.path.join(tmp, "kestrix")
    os.makedirs(os.path.join(app, "config"))
    shutil.copy(KESTRIX, os.path.join(app, "kestrix"))
    os.symlink(LIBS, os.path.join(app, "lib"))
    for folder in ("images", "app", "dll"):
        shutil.copytree(os.path.join(ASSETS, folder), os.path.join(app, folder))
    for name in ("put.dat", "法律声明.txt"):
        shutil.copy(os.path.join(ASSETS, "config", name), os.path.join(app, "config", name))
    with open(os.path.join(app, "config", "config.ini"), "w") as f:
        f.write("[config]\nservicehost={0}\nbalancehost={0}\nwebsite=http://{0}:10009/\n"
                "headertype=QVCLNT\nheaderversion=QV0200\ncpid=0\n".format(HOST))
    return os.path.join(app, "kestrix")


def walk(node, depth=0):
    """Every accessible below `node`, the web pages' insides left out."""
    if node is None or depth > 40:
        return
    yield node
    try:
        if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
            return
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # the tree changes while it is read
        return
    for child in children:
        yield from walk(child, depth + 1)


def find(app, role, name=None):
    for node in walk(app):
        try:
            if node.getRole() == role and (name is None or node.name == name):
                return node
        except Exception:
            pass
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    return node is not None and node.getState().contains(pyatspi.STATE_FOCUSED)


def keys(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=20)


def main():
    global pyatspi
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(150)  # the whole walk, processes stopped on the way out
    tmp = tempfile.mkdtemp(prefix="kx-a11y-")
    try:
        env = private_session(tmp)
        os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")})
        import pyatspi  # reads the bus address from the environment

        data = os.path.join(tmp, "service")
        os.makedirs(data)
        service = start([SERVICE, "--host", HOST, "--data", data], stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT)
        wait_for("the stand-in service", lambda: b"ready" in service.stdout.readline())

        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", KESTRIX_FORCE_ONLINE="1",
                   QTWEBENGINE_DISABLE_SANDBOX="1", QT_QPA_PLATFORM="xcb")
        errors = open(os.path.join(tmp, "kestrix.err"), "w+")
        client = start([program_folder(tmp)], env=env, stderr=errors)

        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == client.pid:
                    return a
            return None

        app = wait_for("kestrix on the accessibility bus", application, 60)

        # The login window: fields named by their labels, the focus in the user name.
        user = wait_for("the user name field", lambda: find(app, pyatspi.ROLE_TEXT, "用户名"))
        password = find(app, pyatspi.ROLE_PASSWORD_TEXT, "密码")
        check(password is not None, "no password field named 密码")
        for role, name in ((pyatspi.ROLE_CHECK_BOX, "记住密码"),
                           (pyatspi.ROLE_PUSH_BUTTON, "登录"),
                           (pyatspi.ROLE_PUSH_BUTTON, "代理设置"),
                           (pyatspi.ROLE_LINK, "新用户注册"), (pyatspi.ROLE_LINK, "忘记密码")):
            check(find(app, role, name) is not None, "login window: no %s named %s" % (role, name))
        wait_for("the focus in 用户名", lambda: focused(user))
        keys(env, "type", "--delay", "30", "demo")
        keys(env, "key", "Return")
        wait_for("the focus in 密码", lambda: focused(password))
        keys(env, "type", "--delay", "30", "demo123")
        keys(env, "key", "Return")

        # The list of 参考资讯, shown at login: the keyboard makes a cell of it the current one.
        def filled_table(name):
            t = find(app, pyatspi.ROLE_TABLE, name)
            return t if t is not None and showing(t) and t.queryTable().nRows > 0 else None

        def tab_into(table):
            cells = table.queryTable()

            def list_focused():
                return focused(table) or any(
                    focused(cells.getAccessibleAt(0, c)) for c in range(cells.nColumns))

            for _ in range(40):
                if list_focused():
                    return
                keys(env, "key", "Tab")
            check(list_focused(), "Tab never reaches the list " + table.name)

        first_list = wait_for("the 参考资讯 list", lambda: filled_table("参考资讯"), 60)
        tab_into(first_list)
        keys(env, "key", "Right")

        # The main window: channel buttons by their captions; open 投资日历 as a screen reader
        # does, by its press action.
        button = wait_for("the 投资日历 button",
                          lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "投资日历"))
        for caption in ("参考资讯", "每月前瞻信息", "精彩回顾"):
            check(find(app, pyatspi.ROLE_PUSH_BUTTON, caption) is not None, "no button " + caption)
        check(find(app, pyatspi.ROLE_TEXT, "查询关键字") is not None, "no search field name")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("Press" in names, "投资日历 has no press action: %s" % names)
        action.doAction(names.index("Press"))

        # The list as a table: rows of cells, the read mark named, titles as text.
        table = wait_for("the 投资日历 list", lambda: filled_table("投资日历"), 60)
        cells = table.queryTable()
        titles = [cells.getAccessibleAt(r, 3).name for r in range(cells.nRows)]
        check(all(titles), "rows without a title: %s" % titles)
        marks = {cells.getAccessibleAt(r, 2).name for r in range(cells.nRows)}
        check(marks <= {"未读", "已读"} and marks, "read marks read as %s" % marks)
        check(cells.getAccessibleAt(0, 3).getRole() == pyatspi.ROLE_TABLE_CELL, "cell role")

        # Follow the first item with the keyboard: Tab into the list, Enter on the first title.
        check(cells.getAccessibleAt(0, 2).name == "未读", "the first item is read already")
        tab_into(table)
        keys(env, "key", "Right", "Right", "Right")
        keys(env, "key", "Return")
        wait_for("the item marked read", lambda: cells.getAccessibleAt(0, 2).name == "已读", 30)

        # Only what is shown has the focus: the cell just followed, none in the list of the page
        # left behind (参考资讯, shown at login, now hidden).
        def focused_cells():
            found = []
            for node in walk(app):
                try:
                    if node.getRole() == pyatspi.ROLE_TABLE_CELL and focused(node):
                        found.append((node.parent.name if node.parent else "", showing(node)))
                except Exception:
                    pass
            return found

        check(focused_cells() == [("投资日历", True)],
              "cells with the focus: %s" % focused_cells())

        # Standard error holds only what a user or packager should act on.
        errors.seek(0)
        noise = [line.strip() for line in errors
                 if "qt.webenginecontext" in line or "QAccessibleTable" in line]
        check(not noise, "noise on standard error: %s" % noise)
        print("ok: logged in, opened 投资日历, read %d items, followed the first" % len(titles))
        return 0
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
