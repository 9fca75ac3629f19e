#!/usr/bin/python3
"""The test command's SMTP servers on 127.0.0.1, for the mail tests.

Two servers in one process: "plain", which offers no TLS but would take a
login over the plain connection (so a client that sends its password there
is caught), and "starttls", which offers STARTTLS with a throw-away
certificate and takes a login only after it. Every message received is
written to the spool folder as one JSON file (envelope, headers, decoded
parts, whether the session was in TLS and who logged in); every login tried
is appended to auth.log there. Runs until it is sent SIGTERM.
"""

import argparse
import email
import email.policy
import itertools
import json
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

counter = itertools.count(1)
lock = threading.Lock()


def write_json(spool, name, record):
    tmp = os.path.join(spool, "." + name + ".part")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(record, f, ensure_ascii=False, indent=1)
    os.rename(tmp, os.path.join(spool, name))


class Recorder:
    def __init__(self, server, spool):
        self.server = server
        self.spool = spool

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        parts = []
        for part in msg.walk():
            if part.is_multipart():
                continue
            parts.append({"type": part.get_content_type(),
                          "charset": part.get_content_charset(),
                          "encoding": part.get("Content-Transfer-Encoding", ""),
                          "body": part.get_content()})
        headers = {}
        for key, value in msg.items():
            headers.setdefault(key.lower(), []).append(str(value))
        with lock:
            seq = next(counter)
        record = {
            "server": self.server,
            "seq": seq,
            "tls": session.ssl is not None,
            "auth_user": session.auth_data.decode() if isinstance(session.auth_data, bytes) else None,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "content_type": msg.get_content_type(),
            "headers": headers,
            "parts": parts,
            "raw": raw.decode("utf-8", "replace"),
        }
        write_json(self.spool, "msg-%06d-%s.json" % (seq, self.server), record)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # An address of the reserved domain "refused.invalid" is refused, so
        # that the tests can see a server's error reply.
        if address.lower().endswith("@refused.invalid"):
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"


class Authenticator:
    def __init__(self, server, spool, user, password):
        self.server = server
        self.spool = spool
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == self.user and auth_data.password == self.password
        with lock:
            with open(os.path.join(self.spool, "auth.log"), "a", encoding="utf-8") as f:
                f.write("%s %s %s tls=%s\n" % (self.server, auth_data.login.decode(errors="replace"),
                                               "ok" if ok else "refused", session.ssl is not None))
        # handled=False: the server itself answers a refusal (535).
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--spool", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--plain-port", type=int, required=True)
    ap.add_argument("--tls-port", type=int, required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password-file", required=True)
    ap.add_argument("--ready", required=True)
    args = ap.parse_args()
    with open(args.password_file, encoding="utf-8") as f:
        password = f.read().strip()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

    plain = Controller(Recorder("plain", args.spool), hostname="127.0.0.1", port=args.plain_port,
                       auth_require_tls=False,
                       authenticator=Authenticator("plain", args.spool, args.user, password))
    tls = Controller(Recorder("starttls", args.spool), hostname="127.0.0.1", port=args.tls_port,
                     tls_context=context, auth_require_tls=True,
                     authenticator=Authenticator("starttls", args.spool, args.user, password))
    plain.start()
    tls.start()
    with open(args.ready, "w") as f:
        f.write("ready\n")

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    plain.stop()
    tls.stop()


if __name__ == "__main__":
    main()
