#!/usr/bin/env python3
"""An FTP server for the tests: one user with one home folder, on one address
and port, logging every command and answer to standard error. It prints
"READY" on standard output once it listens, and ends when its standard input
closes, so that it never outlives the test that started it."""
import argparse
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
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
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stderr, level=logging.DEBUG, format="%(message)s")
    authorizer = DummyAuthorizer()
    permissions = "elr" if args.read_only else "elradfmw"
    if args.user:
        authorizer.add_user(args.user, args.password, args.home, perm=permissions)
    else:
        authorizer.add_anonymous(args.home, perm=permissions)
    class Handler(FTPHandler):
        def ftp_PASS(self, line):
            time.sleep(args.login_delay_ms / 1000.0)
            return FTPHandler.ftp_PASS(self, line)

    handler = Handler if args.login_delay_ms else FTPHandler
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
