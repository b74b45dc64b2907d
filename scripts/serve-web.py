#!/usr/bin/env python3
"""Serves the web build on a loopback port with Python's standard HTTP server.

    scripts/serve-web.py [--port N] [--also URLDIR=FOLDER]... [ROOT]

ROOT defaults to build/web. Prints the page's address as its first line, then serves until
stopped. --also serves FOLDER under /URLDIR/ too (the web test's replays). Port 0 (the
default) takes any free port.
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    mounts = {}

    def translate_path(self, path):
        # /URLDIR/... from its own folder; the request path is cleaned by the base class, so
        # nothing outside ROOT or a mounted folder can be reached.
        clean = path.split("?", 1)[0].split("#", 1)[0]
        for prefix, folder in self.mounts.items():
            if clean.startswith("/" + prefix + "/"):
                rest = "/" + clean[len(prefix) + 2:]
                return super().translate_path(rest).replace(self.directory, folder, 1)
        return super().translate_path(path)

    def end_headers(self):
        # A rebuilt game is picked up on the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("SUNRISE_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1.")
    ap.add_argument("root", nargs="?", default=os.path.join(here, "..", "build", "web"))
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--also", action="append", default=[], metavar="URLDIR=FOLDER")
    a = ap.parse_args()
    root = os.path.realpath(a.root)
    if not os.path.isfile(os.path.join(root, "sunrise.html")):
        sys.exit(f"serve-web: no sunrise.html in {root}; build it with scripts/web.sh")
    mounts = {}
    for item in a.also:
        name, sep, folder = item.partition("=")
        if not sep or not name or "/" in name or not os.path.isdir(folder):
            sys.exit(f"serve-web: --also needs URLDIR=FOLDER, got {item}")
        mounts[name] = os.path.realpath(folder)
    Handler.mounts = mounts
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/sunrise.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
