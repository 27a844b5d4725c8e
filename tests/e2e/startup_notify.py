"""Does the program complete the startup notification, as a launcher that set it going sees it?

    startup_notify.py PROGRAM

Run on a display with a window manager. Announces a launch ("new:") with its own
DESKTOP_STARTUP_ID, starts PROGRAM with it, and listens on the root window for the
_NET_STARTUP_INFO messages every X client can hear. Prints each message; exit status
0 if the program sent "remove:" for that ID within 20 seconds, 1 if it did not.
"""
import ctypes
import ctypes.util
import os
import select
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
PROPERTY_CHANGE_MASK = 1 << 22


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]  # the union of 20 bytes, aligned as its longs


class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("startup_notify: no display")
root = x11.XDefaultRootWindow(display)
begin = x11.XInternAtom(display, b"_NET_STARTUP_INFO_BEGIN", 0)
more = x11.XInternAtom(display, b"_NET_STARTUP_INFO", 0)
x11.XSelectInput(display, root, PROPERTY_CHANGE_MASK)


def send(text):
    """Sends a message as a launcher does: in pieces of 20 bytes, the first marked as the beginning."""
    data = text.encode() + b"\0"
    for at in range(0, len(data), 20):
        event = Event()
        event.message.type = CLIENT_MESSAGE
        event.message.window = root
        event.message.message_type = begin if at == 0 else more
        event.message.format = 8
        event.message.data = (ctypes.c_long * 5).from_buffer_copy(data[at:at + 20].ljust(40, b"\0"))
        x11.XSendEvent(display, root, 0, PROPERTY_CHANGE_MASK, ctypes.byref(event))
    x11.XFlush(display)


startup_id = f"veliron-test-{os.getpid()}_TIME{int(time.time())}"
send(f'new: ID={startup_id} NAME="Велирон" SCREEN=0')
program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, DESKTOP_STARTUP_ID=startup_id),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
heard, piece, removed = [], b"", False
end = time.monotonic() + 20
try:
    while time.monotonic() < end and not removed:
        select.select([x11.XConnectionNumber(display)], [], [], 0.2)
        while x11.XPending(display) and not removed:
            event = Event()
            x11.XNextEvent(display, ctypes.byref(event))
            message = event.message
            if event.message.type != CLIENT_MESSAGE or message.message_type not in (begin, more):
                continue
            if message.message_type == begin:
                piece = b""
            chunk = bytes(message.data)[:20]
            piece += chunk.split(b"\0")[0]
            if b"\0" in chunk:
                text = piece.decode(errors="replace")
                heard.append(text)
                print(f"heard: {text}")
                removed = text.startswith("remove:") and f"ID={startup_id}" in text
finally:
    program.terminate()
    program.wait(10)
if not removed:
    print(f"no 'remove: ID={startup_id}' in 20 seconds")
sys.exit(0 if removed else 1)
