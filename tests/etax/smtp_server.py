#!/usr/bin/python3
"""A real SMTP server for the tests (Debian's python3-aiosmtpd) on 127.0.0.1.

It offers STARTTLS with the certificate it is given and, unless told
otherwise, requires it and a login (user and password given). Every message
it accepts is written to the output folder as NNN.eml, the bytes as they
arrived, and NNN.json, the envelope and what Python's own mail parser reads
from it: the decoded subject, the headers, the body and each attachment in
base64. It prints "ready" once it listens and runs until its input closes.

  smtp_server.py PORT OUT_DIR [--cert C --key K [--implicit-tls]]
                 [--user U --password P] [--refuse-recipients]
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("out")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user")
parser.add_argument("--password")
parser.add_argument("--refuse-recipients", action="store_true")
parser.add_argument("--implicit-tls", action="store_true")
args = parser.parse_args()


class Handler:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if args.refuse_recipients:
            return "550 5.7.1 Relaying denied"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        Handler.count += 1
        base = os.path.join(args.out, "%03d" % Handler.count)
        raw = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        attachments = []
        for part in message.iter_attachments():
            attachments.append({
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            })
        body = message.get_body(preferencelist=("plain",))
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "authenticated": bool(session.authenticated),
            "subject": str(message["subject"]),
            "from": str(message["from"]),
            "to": str(message["to"]),
            "cc": str(message["cc"] or ""),
            "defects": [str(d) for d in message.defects],
            "body": body.get_content() if body is not None else "",
            "attachments": attachments,
        }
        with open(base + ".json", "w") as f:
            json.dump(record, f)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == (args.user or "").encode()
          and auth_data.password == (args.password or "").encode())
    # handled=False: the server itself answers 535 to a refused login.
    return AuthResult(success=ok, handled=False)


kwargs = {}
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    if args.implicit_tls:
        kwargs.update(ssl_context=context)
    else:
        kwargs.update(tls_context=context, require_starttls=True)
if args.user:
    # Under TLS from the first byte aiosmtpd does not know the session is
    # encrypted, so it is told not to ask for STARTTLS before the login.
    kwargs.update(auth_required=True, auth_require_tls=bool(args.cert) and not args.implicit_tls,
                  authenticator=authenticator)

controller = Controller(Handler(), hostname="127.0.0.1", port=args.port, **kwargs)
controller.start()
print("ready", flush=True)
sys.stdin.read()
controller.stop()
