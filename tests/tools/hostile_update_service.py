#!/usr/bin/env python3
"""An update service that sends far more than it announced, for the updater's tests.

GET /demo/UpList.php answers with the text of --reply, "{BASE}" replaced by this service's
own http://127.0.0.1:<port>. GET /demo/files/<anything> streams --body-bytes bytes (generated,
never held whole), with their length announced unless --no-length; when the client stops
reading, "SENT <n>" on standard error tells how many bytes the socket took before that.
Prints "PORT <n>" once listening on a free port of 127.0.0.1.
"""

import argparse
import http.server
import sys

CHUNK = b"\x7fELF" + bytes(range(256)) * 256  # about 64 KiB


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        options = self.server.options
        if self.path.startswith("/demo/UpList.php"):
            body = options.reply_text.replace("{BASE}", self.server.base).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if options.no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(options.body_bytes))
        self.end_headers()
        sent = 0
        try:
            while sent < options.body_bytes:
                chunk = CHUNK[:options.body_bytes - sent]
                self.wfile.write(chunk)
                sent += len(chunk)
            self.wfile.flush()
        except OSError:
            pass
        sys.stderr.write(f"SENT {sent}\n")
        sys.stderr.flush()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reply", required=True, help="file with the list's reply")
    parser.add_argument("--body-bytes", type=int, required=True)
    parser.add_argument("--no-length", action="store_true")
    options = parser.parse_args()
    with open(options.reply, encoding="utf-8") as reply:
        options.reply_text = reply.read()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.options = options
    server.base = f"http://127.0.0.1:{server.server_address[1]}"
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
