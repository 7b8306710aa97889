#!/usr/bin/env python3
"""The reference update service that novatrix asks for a newer version.

It serves one publisher's folder over HTTPS (or plain HTTP with --plain, for a trial):

    oferta.txt         what is offered (below)
    UpBrendok          the offered program file (the name FISIER gives)
    UpBrendok.sig      its signature, written by `brendok-cli sign-update KEY UpBrendok 88 1.0050`
    UpBrendok.manifest its signed manifest (product, version, name, size, SHA-256), written by
                       the same command

oferta.txt, UTF-8, one setting a line; blank lines and lines starting with ";" are skipped:

    PRODUS=88          the product number the clients ask for (pr=88)
    FISIER=UpBrendok   the offered file, a plain name in the folder
    PACHET=ordanix_1.0050_amd64.deb   optional: the Debian package (with its .sig) offered to
                       packaged installs, which ask with inst=deb; without it they get no FILE
    VER=1.0050         the offered versions, newest first, each followed by its notes
    //Ce aduce versiunea 1.0050 ...
    VER=1.0049
    //...

GET /demo/UpList.php?pr=88&nj=..&lc=..&ver=1.0048&obs=.. answers (text/plain, UTF-8):

    [88]
    VER=1.0050
    //the notes of every offered version newer than the client's ver, newest first
    FILE=https://<the request's Host>/demo/files/UpBrendok
    SIZE=<the file's size in 1024-byte blocks, rounded up>
    SIG=<the signature>
    MANIFEST=<the manifest, base64>
    MANIFEST-SIG=<the manifest's signature>

and for a product it does not offer just "[0]". GET /demo/files/<name> sends a file of the
folder; any other path, or a name that would leave the folder, gets 404.

The service reads the folder once, at start, and refuses to start when the offer is incomplete
(no oferta.txt, no PRODUS, FISIER or VER, the file, its .sig or its .manifest missing) or
when a manifest does not describe what the folder offers (another product, not the newest VER,
another name, size or SHA-256: a file copied in without signing it again): restart it after
publishing a new version. It cannot check the signatures themselves (the standard library has
no Ed25519); novatrix does, and takes nothing without a manifest that verifies.

With --port 0 it takes a free port; once listening it prints "PORT <n>" on standard output.
Each request is logged as one line on standard error.
"""

import argparse
import base64
import binascii
import decimal
import hashlib
import http.server
import os
import re
import socket
import ssl
import sys
import urllib.parse

OFFER_FILE = "oferta.txt"
LIST_PATH = "/demo/UpList.php"
FILES_PATH = "/demo/files/"
SIGNATURE_BYTES = 64
MANIFEST_HEADER = "ORDANIX-UPDATE-MANIFEST 1"
MANIFEST_KEYS = ("PRODUCT", "VERSION", "FILE", "BYTES", "SHA256")
# A Host header is copied into the FILE line; anything but a host name or address and a port
# is not, so that a forged header cannot put text of its own into the reply.
HOST_PATTERN = re.compile(r"^[A-Za-z0-9.\-]+(:[0-9]{1,5})?$|^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$")


class OfferError(Exception):
    pass


class Offer:
    """What oferta.txt and the files beside it offer."""

    def __init__(self, folder):
        self.folder = os.path.realpath(folder)
        self.product = None
        self.file_name = None
        self.package_name = None  # PACHET: what packaged installs (inst=deb) are offered
        self.signatures = {}
        self.manifests = {}  # name: (manifest base64, its signature base64)
        self.versions = []  # (version text, [note lines]), newest first
        self._read(os.path.join(self.folder, OFFER_FILE))
        self._check()

    def _read(self, path):
        try:
            with open(path, encoding="utf-8-sig") as offer:
                lines = offer.read().splitlines()
        except OSError as error:
            raise OfferError(f"cannot read {path}: {error.strerror}")
        for number, line in enumerate(lines, 1):
            line = line.rstrip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("//"):
                if not self.versions:
                    raise OfferError(f"{OFFER_FILE}:{number}: a note before the first VER")
                self.versions[-1][1].append(line)
                continue
            key, equals, value = line.partition("=")
            key, value = key.strip().upper(), value.strip()
            if not equals or not value:
                raise OfferError(f"{OFFER_FILE}:{number}: not KEY=value: {line}")
            if key == "PRODUS":
                self.product = value
            elif key == "FISIER":
                self.file_name = value
            elif key == "PACHET":
                self.package_name = value
            elif key == "VER":
                self.versions.append((value, []))
            else:
                raise OfferError(f"{OFFER_FILE}:{number}: unknown key {key}")

    def _check(self):
        if self.product is None or not self.product.isdigit():
            raise OfferError(f"{OFFER_FILE} names no product number (PRODUS=88)")
        if self.file_name is None or self.path_of(self.file_name) is None:
            raise OfferError(f"{OFFER_FILE} names no file of the folder (FISIER=UpBrendok)")
        if not self.versions:
            raise OfferError(f"{OFFER_FILE} offers no version (VER=1.0050)")
        for version, _ in self.versions:
            if version_number(version) is None:
                raise OfferError(f"{OFFER_FILE}: VER={version} is not a version number")
        if self.package_name is not None and self.path_of(self.package_name) is None:
            raise OfferError(f"{OFFER_FILE} names no package of the folder (PACHET=...deb)")
        for name in (self.file_name, self.package_name):
            if name is not None:
                self.signatures[name] = self._signature_of(name)
                self.manifests[name] = self._manifest_of(name)

    def _signature_of(self, name):
        signature_path = self.path_of(name + ".sig")
        if signature_path is None:
            raise OfferError(f"{name}.sig is missing: sign the file with "
                             f"brendok-cli sign-update KEY {name}")
        with open(signature_path, encoding="ascii", errors="replace") as signature_file:
            signature = signature_file.read().strip()
        try:
            decoded = base64.b64decode(signature, validate=True)
        except (binascii.Error, ValueError):
            decoded = b""
        if len(decoded) != SIGNATURE_BYTES:
            raise OfferError(f"{name}.sig does not hold an Ed25519 signature")
        return signature

    def _manifest_of(self, name):
        """The signed manifest of `name`, once it is seen to describe what is offered."""
        path = self.path_of(name + ".manifest")
        remedy = (f"sign the file with brendok-cli sign-update KEY {name} "
                  f"{self.product} {self.versions[0][0]}")
        if path is None:
            raise OfferError(f"{name}.manifest is missing: {remedy}")
        lines = {}
        with open(path, encoding="ascii", errors="replace") as manifest_file:
            for line in manifest_file.read().splitlines():
                key, _, value = line.strip().partition("=")
                lines[key.strip().upper()] = value.strip()
        try:
            text = base64.b64decode(lines.get("MANIFEST", ""), validate=True).decode("ascii")
            signature = base64.b64decode(lines.get("MANIFEST-SIG", ""), validate=True)
        except (binascii.Error, ValueError):
            raise OfferError(f"{name}.manifest is not a signed manifest: {remedy}")
        fields = text.split("\n")
        if (len(signature) != SIGNATURE_BYTES or len(fields) != 7 or fields[0] != MANIFEST_HEADER
                or fields[6] != ""):
            raise OfferError(f"{name}.manifest is not a signed manifest: {remedy}")
        values = {}
        for field, key in zip(fields[1:6], MANIFEST_KEYS):
            found, _, value = field.partition("=")
            if found != key:
                raise OfferError(f"{name}.manifest is not a signed manifest: {remedy}")
            values[key] = value
        with open(os.path.join(self.folder, name), "rb") as offered:
            digest = hashlib.sha256()
            size = 0
            while chunk := offered.read(1 << 16):
                digest.update(chunk)
                size += len(chunk)
        if (values["PRODUCT"] != self.product
                or version_number(values["VERSION"]) != version_number(self.versions[0][0])
                or values["FILE"] != name or values["BYTES"] != str(size)
                or values["SHA256"] != digest.hexdigest()):
            raise OfferError(f"{name}.manifest does not describe {name} as offered "
                             f"(product, newest VER, name, size, SHA-256): {remedy}")
        return lines["MANIFEST"], lines["MANIFEST-SIG"]

    def offered_name(self, install):
        """The file offered to an install: the package to a packaged one (None: nothing)."""
        return self.package_name if install == "deb" else self.file_name

    def path_of(self, name):
        """The path of a plain file name of the folder, or None: no folders, no way out."""
        if not name or name in (".", "..") or any(c in name for c in "/\\\0"):
            return None
        path = os.path.realpath(os.path.join(self.folder, name))
        if os.path.dirname(path) != self.folder or not os.path.isfile(path):
            return None
        return path

    def reply(self, product, client_version, name, file_url):
        if product != self.product:
            return "[0]\n"
        newest = self.versions[0][0]
        lines = [f"[{self.product}]", f"VER={newest}"]
        since = version_number(client_version)
        for version, notes in self.versions:
            if since is not None and version_number(version) <= since:
                break
            lines.extend(notes)
        if name is not None:
            blocks = (os.path.getsize(os.path.join(self.folder, name)) + 1023) // 1024
            manifest, manifest_signature = self.manifests[name]
            lines += [f"FILE={file_url}", f"SIZE={blocks}", f"SIG={self.signatures[name]}",
                      f"MANIFEST={manifest}", f"MANIFEST-SIG={manifest_signature}"]
        return "\n".join(lines) + "\n"


def version_number(text):
    """1.0050 as an exact number (versions compare as decimals), or None."""
    try:
        number = decimal.Decimal(text.strip())
    except (decimal.InvalidOperation, AttributeError):
        return None
    return number if number.is_finite() else None


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "UpdateService"
    protocol_version = "HTTP/1.1"
    # A client that stops sending (or never finishes the TLS handshake) frees its thread.
    timeout = 60

    def setup(self):
        super().setup()
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()

    def do_GET(self):
        target = urllib.parse.urlsplit(self.path)
        if target.path == LIST_PATH:
            self.send_list(urllib.parse.parse_qs(target.query))
        elif target.path.startswith(FILES_PATH):
            self.send_named_file(urllib.parse.unquote(target.path[len(FILES_PATH):]))
        else:
            self.send_text(404, "not found\n")

    def send_list(self, query):
        def first(name):
            return query.get(name, [""])[0]

        offer = self.server.offer
        name = offer.offered_name(first("inst"))
        url = f"{self.server.scheme}://{self.host()}{FILES_PATH}{urllib.parse.quote(name or '')}"
        try:
            reply = offer.reply(first("pr").strip(), first("ver"), name, url)
        except OSError:
            # The file went away after the start (a publisher copying a new version in).
            self.send_text(503, "the offered file is missing\n")
            return
        self.send_text(200, reply)

    def send_named_file(self, name):
        path = self.server.offer.path_of(name)
        if path is None:
            self.send_text(404, "not found\n")
            return
        with open(path, "rb") as source:
            size = os.fstat(source.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            while chunk := source.read(1 << 16):
                self.wfile.write(chunk)

    def send_text(self, status, text):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def host(self):
        host = (self.headers.get("Host") or "").strip()
        if HOST_PATTERN.match(host):
            return host
        address, port = self.server.server_address[:2]
        return f"[{address}]:{port}" if ":" in address else f"{address}:{port}"

    def log_message(self, format, *args):
        sys.stderr.write(f"{self.log_date_time_string()} {self.client_address[0]} "
                         f"{format % args}\n")
        sys.stderr.flush()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, offer, tls):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, Handler)
        self.offer = offer
        self.scheme = "https" if tls else "http"
        if tls:
            # The handshake happens on the first read, in the connection's own thread, so a
            # slow or silent client cannot hold up the others at accept().
            self.socket = tls.wrap_socket(self.socket, server_side=True,
                                          do_handshake_on_connect=False)

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        sys.stderr.write(f"{client_address[0]} connection ended: {error!r}\n")
        sys.stderr.flush()


def parse_arguments():
    parser = argparse.ArgumentParser(description="The reference update service for novatrix.")
    parser.add_argument("--folder", required=True, help="the publisher's folder (oferta.txt)")
    parser.add_argument("--port", type=int, default=443, help="0 takes a free port")
    parser.add_argument("--listen", default="127.0.0.1", help="the address to listen on")
    parser.add_argument("--cert", help="the server's certificate chain (PEM)")
    parser.add_argument("--key", help="the certificate's private key (PEM)")
    parser.add_argument("--plain", action="store_true", help="plain HTTP, for a trial")
    arguments = parser.parse_args()
    if not arguments.plain and not (arguments.cert and arguments.key):
        parser.error("HTTPS needs --cert and --key (or --plain for plain HTTP)")
    return arguments


def main():
    arguments = parse_arguments()
    try:
        offer = Offer(arguments.folder)
    except OfferError as error:
        print(f"update-service: {error}", file=sys.stderr)
        return 1
    tls = None
    if not arguments.plain:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.minimum_version = ssl.TLSVersion.TLSv1_2
        try:
            tls.load_cert_chain(arguments.cert, arguments.key)
        except (OSError, ssl.SSLError) as error:
            print(f"update-service: cannot use the certificate: {error}", file=sys.stderr)
            return 1
    try:
        server = Server((arguments.listen, arguments.port), offer, tls)
    except OSError as error:
        print(f"update-service: cannot listen on {arguments.listen}:{arguments.port}: "
              f"{error.strerror}", file=sys.stderr)
        return 1
    print(f"PORT {server.server_address[1]}", flush=True)
    print(f"update-service: product {offer.product}, version {offer.versions[0][0]}, "
          f"{offer.file_name}", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
