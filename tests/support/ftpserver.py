#!/usr/bin/env python3
"""An FTP server for the tests: one user with one home folder, on one address
and port, logging every command and answer to standard error. It prints
"READY" on standard output once it listens, and ends when its standard input
closes, so that it never outlives the test that started it. Options make it
a hostile server: one that drips, one that announces a smaller size and sends
only that, one that announces a smaller size and sends the whole file, one
whose file grows while it is fetched or between the client's checks."""
import argparse
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=21)
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--login-delay-ms", type=int, default=0,
                        help="a slow scale: wait this long before accepting the login")
    parser.add_argument("--drip-bytes-per-second", type=int, default=0,
                        help="a server that hands files out a few bytes at a time")
    parser.add_argument("--announce-size", type=int, default=-1,
                        help="SIZE gives this many bytes and RETR sends no more than that")
    parser.add_argument("--append-after-send-hex", default="",
                        help="bytes (in hex) added to a file once it was sent: a host still writing it")
    parser.add_argument("--understate-size", type=int, default=-1,
                        help="SIZE and the answer to RETR give this many bytes; RETR sends the whole file")
    parser.add_argument("--append-after-size", type=int, default=0,
                        help="append --append-hex to a file right after answering this SIZE of it (1: the first)")
    parser.add_argument("--append-hex", default="",
                        help="the bytes (in hex) that --append-after-size adds")
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stderr, level=logging.DEBUG, format="%(message)s")
    authorizer = DummyAuthorizer()
    permissions = "elr" if args.read_only else "elradfmw"
    if args.user:
        authorizer.add_user(args.user, args.password, args.home, perm=permissions)
    else:
        authorizer.add_anonymous(args.home, perm=permissions)
    sizes_asked = {}

    class Handler(FTPHandler):
        def respond(self, resp, logfun=logging.debug):
            # The transfer's opening answer names the size, as many servers do.
            if args.understate_size >= 0 and resp[:3] in ("125", "150"):
                resp = "%s Opening BINARY mode data connection (%d bytes)." % (resp[:3], args.understate_size)
            return FTPHandler.respond(self, resp, logfun)

        def ftp_PASS(self, line):
            time.sleep(args.login_delay_ms / 1000.0)
            return FTPHandler.ftp_PASS(self, line)

        def ftp_SIZE(self, path):
            if not self.fs.isfile(self.fs.realpath(path)):
                return FTPHandler.ftp_SIZE(self, path)
            if args.announce_size >= 0:
                self.respond("213 %d" % args.announce_size)
            elif args.understate_size >= 0:
                self.respond("213 %d" % args.understate_size)
            else:
                FTPHandler.ftp_SIZE(self, path)
            # The host writes a record right after the answer, before the
            # client's next command.
            sizes_asked[path] = sizes_asked.get(path, 0) + 1
            if args.append_after_size and sizes_asked[path] == args.append_after_size:
                with open(path, "ab") as grown:
                    grown.write(bytes.fromhex(args.append_hex))

        def ftp_RETR(self, file):
            if args.announce_size < 0:
                return FTPHandler.ftp_RETR(self, file)
            with open(file, "rb") as whole:
                data = whole.read(args.announce_size)
            self.push_dtp_data(data, isproducer=False, cmd="RETR")
            return file

        def on_file_sent(self, file):
            # Runs before the next command is read: the client's next SIZE
            # already sees the longer file.
            if args.append_after_send_hex:
                with open(file, "ab") as grown:
                    grown.write(bytes.fromhex(args.append_after_send_hex))

    class DripDTPHandler(ThrottledDTPHandler):
        write_limit = args.drip_bytes_per_second
        read_limit = args.drip_bytes_per_second

    handler = Handler
    if args.drip_bytes_per_second:
        handler.dtp_handler = DripDTPHandler
    handler.authorizer = authorizer
    server = FTPServer((args.address, args.port), handler)

    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    print("READY", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
