#!/usr/bin/env python3
"""Loopback server for the browser probes: serves a folder and a few /probe/ answers.

Usage: server.py FOLDER PORT-FILE. Binds an ephemeral port on 127.0.0.1 and writes it to PORT-FILE.
"""
import http.server
import socketserver
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/probe/text":
            self.answer(200, b"twelve bytes", [("X-Probe", "yes")])
        elif self.path == "/probe/missing":
            self.answer(404, b"not here")
        elif self.path == "/probe/stall":
            # Headers and half a body, then silence until the client gives up.
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * 50)
            self.wfile.flush()
            time.sleep(5)
        else:
            super().do_GET()

    def do_POST(self):
        if self.path != "/probe/echo":
            self.answer(404, b"")
            return
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.answer(200, self.headers.get("X-Probe-Tag", "").encode() + b"|" + body)

    def answer(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    folder, port_file = sys.argv[1], sys.argv[2]
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = Server(("127.0.0.1", 0), handler)
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
