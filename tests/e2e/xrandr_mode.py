"""Sets the mode of the X server's one output as a user's xrandr does, to each
"WIDTH HEIGHT" read from stdin, and answers each with that line once the server took
it. On Xvfb, xrandr's own --newmode leaves no mode for --addmode to find (a mode no
client holds is dropped), so this client makes, adds and sets each mode in one
connection and holds it until stdin ends. libXrandr comes with openbox and x11-utils."""
import ctypes
import sys

X = ctypes.CDLL("libX11.so.6")
R = ctypes.CDLL("libXrandr.so.2")


class ModeInfo(ctypes.Structure):
    _fields_ = [("id", ctypes.c_ulong), ("width", ctypes.c_uint), ("height", ctypes.c_uint),
                ("dotClock", ctypes.c_ulong), ("hSyncStart", ctypes.c_uint), ("hSyncEnd", ctypes.c_uint),
                ("hTotal", ctypes.c_uint), ("hSkew", ctypes.c_uint), ("vSyncStart", ctypes.c_uint),
                ("vSyncEnd", ctypes.c_uint), ("vTotal", ctypes.c_uint), ("name", ctypes.c_char_p),
                ("nameLength", ctypes.c_uint), ("modeFlags", ctypes.c_ulong)]


class Resources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong)),
                ("nmode", ctypes.c_int), ("modes", ctypes.POINTER(ModeInfo))]


X.XOpenDisplay.restype = ctypes.c_void_p
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XSynchronize.argtypes = [ctypes.c_void_p, ctypes.c_int]
R.XRRGetScreenResources.restype = ctypes.POINTER(Resources)
R.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
R.XRRFreeScreenResources.argtypes = [ctypes.POINTER(Resources)]
R.XRRCreateMode.restype = ctypes.c_ulong
R.XRRCreateMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ModeInfo)]
R.XRRAddOutputMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
R.XRRSetCrtcConfig.argtypes = [ctypes.c_void_p, ctypes.POINTER(Resources), ctypes.c_ulong, ctypes.c_ulong,
                               ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ushort,
                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
R.XRRSetScreenSize.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int]

display = X.XOpenDisplay(None)
if not display:
    sys.exit("xrandr_mode: no display")
X.XSynchronize(display, 1)  # an error ends this at once, with Xlib's own message
root = X.XDefaultRootWindow(display)

for request in sys.stdin:
    width, height = (int(v) for v in request.split())
    res = R.XRRGetScreenResources(display, root).contents
    mode = next((res.modes[i].id for i in range(res.nmode)
                 if (res.modes[i].width, res.modes[i].height) == (width, height)), 0)
    if not mode:
        name = f"{width}x{height}".encode()
        info = ModeInfo(0, width, height, 60 * (width + 224) * (height + 24), width + 32, width + 112, width + 224, 0,
                        height + 3, height + 7, height + 24, name, len(name), 0)
        mode = R.XRRCreateMode(display, root, ctypes.byref(info))
        R.XRRAddOutputMode(display, res.outputs[0], mode)
    output = ctypes.c_ulong(res.outputs[0])
    # As xrandr goes about it: the output off, the screen to its new size, the output on in the new mode.
    if R.XRRSetCrtcConfig(display, ctypes.byref(res), res.crtcs[0], 0, 0, 0, 0, 1, None, 0) or \
            (R.XRRSetScreenSize(display, root, width, height, width * 254 // 960, height * 254 // 960), 0)[1] or \
            R.XRRSetCrtcConfig(display, ctypes.byref(res), res.crtcs[0], 0, 0, 0, mode, 1, ctypes.byref(output), 1):
        sys.exit(f"xrandr_mode: the server refused {width}x{height}")
    print(width, height, flush=True)
