#!/usr/bin/env python3
"""Serves a folder of pack files over HTTPS on the loopback address.

  packserver.py --root DIR --cert CERT.pem --key KEY.pem --port-file FILE
                [--port N] [--exit-with-parent]

Listens on 127.0.0.1 at a free port (or --port) and writes "https-port
http-port" to the port file once it is listening. GET /<name> answers with
the file <name> of the root folder. A path may start with words that change
the answer, for tests:

  /status/<code>/...       answers with that HTTP status and no body
  /short/...               sends half the file (and says so in Content-Length)
  /long/...                sends the file and 4096 bytes more, all declared
  /long-unsized/...        the same without Content-Length, ending by closing
  /redirect-https/...      redirects to the rest of the path on this server
  /redirect-http/...       redirects to the rest of the path over plain HTTP
  /slow/...                declares the whole file, then sends a byte at a time
  /altered/...             sends the file with its last byte changed (same size)

The plain HTTP listener serves the same paths; it exists so that a client
that follows a redirect to http:// would get an answer.
"""

import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_handler(root, ports):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):  # quiet
            pass

        def do_GET(self):
            parts = [p for p in self.path.split("?", 1)[0].split("/") if p]
            self.answer(parts)

        def answer(self, parts):
            if not parts:
                return self.status(404)
            word = parts[0]
            if word == "status" and len(parts) >= 2 and parts[1].isdigit():
                return self.status(int(parts[1]))
            if word in ("redirect-https", "redirect-http"):
                rest = "/".join(parts[1:])
                if word == "redirect-https":
                    where = "https://127.0.0.1:%d/%s" % (ports["https"], rest)
                else:
                    where = "http://127.0.0.1:%d/%s" % (ports["http"], rest)
                self.send_response(302)
                self.send_header("Location", where)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            mode = None
            if word in ("short", "long", "long-unsized", "slow", "altered"):
                mode = word
                parts = parts[1:]
            if len(parts) != 1:
                return self.status(404)
            data = self.read(parts[0])
            if data is None:
                return self.status(404)
            if mode == "short":
                return self.body(data[: len(data) // 2])
            if mode == "altered" and data:
                return self.body(data[:-1] + bytes([data[-1] ^ 0xFF]))
            if mode == "long":
                return self.body(data + b"\0" * 4096)
            if mode == "long-unsized":
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(data + b"\0" * 4096)
                self.close_connection = True
                return None
            if mode == "slow":
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    for i in range(len(data)):
                        self.wfile.write(data[i : i + 1])
                        self.wfile.flush()
                        time.sleep(0.2)
                except OSError:
                    pass
                self.close_connection = True
                return None
            return self.body(data)

        def read(self, name):
            # Plain names inside the root only.
            if name in (".", "..") or "\\" in name or name.startswith("."):
                return None
            path = os.path.join(root, name)
            if os.path.realpath(os.path.dirname(path)) != os.path.realpath(root) or not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def status(self, code):
            self.send_response(code)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def body(self, data):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                self.wfile.write(data)
            except OSError:
                pass

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--exit-with-parent", action="store_true", help="stop when the starting process ends")
    args = parser.parse_args()

    ports = {}
    handler = make_handler(os.path.abspath(args.root), ports)
    secure = Server(("127.0.0.1", args.port), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = Server(("127.0.0.1", 0), handler)
    ports["https"] = secure.server_address[1]
    ports["http"] = plain.server_address[1]
    threading.Thread(target=plain.serve_forever, daemon=True).start()

    if args.exit_with_parent:
        # A test that dies leaves no server behind.
        parent = os.getppid()

        def watch_parent():
            while os.getppid() == parent:
                time.sleep(0.5)
            os._exit(0)

        threading.Thread(target=watch_parent, daemon=True).start()

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d %d\n" % (ports["https"], ports["http"]))
    os.replace(tmp, args.port_file)
    try:
        secure.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
