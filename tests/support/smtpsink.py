"""A mailbox on loopback for the backup mail tests: an SMTP server with AUTH LOGIN.

    smtpsink.py FOLDER USER PASSWORD [--starttls CERT KEY | --tls CERT KEY]

--starttls offers STARTTLS and takes no command but EHLO, NOOP and QUIT, AUTH included, before
it; --tls speaks TLS from the first byte (smtps); without either the server is plain and offers
no STARTTLS, taking AUTH in clear. Prints its port on the first line, then serves until its
standard input closes. Each message is saved as FOLDER/N/ with message.eml, subject.txt,
body.txt and its attachments under their own names; every login attempt is appended to
FOLDER/auth.log as "MECHANISM ok|refused tls|plain".
"""
import argparse
import email
import email.header
import email.policy
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

arguments = argparse.ArgumentParser()
arguments.add_argument("folder")
arguments.add_argument("user")
arguments.add_argument("password")
security = arguments.add_mutually_exclusive_group()
security.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
security.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
options = arguments.parse_args()
folder = options.folder


class Handler:
    async def handle_DATA(self, server, session, envelope):
        number = len([n for n in os.listdir(folder) if n.isdigit()])
        target = os.path.join(folder, str(number))
        partial = target + ".part"
        os.mkdir(partial)
        raw = envelope.original_content or envelope.content
        with open(os.path.join(partial, "message.eml"), "wb") as f:
            f.write(raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        with open(os.path.join(partial, "subject.txt"), "w", encoding="utf-8") as f:
            f.write(str(message["Subject"]))
        for part in message.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name:
                with open(os.path.join(partial, name), "wb") as f:
                    f.write(part.get_payload(decode=True))
            elif part.get_content_type() == "text/plain":
                with open(os.path.join(partial, "body.txt"), "w", encoding="utf-8") as f:
                    f.write(part.get_content())
        os.rename(partial, target)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == options.user.encode()
          and auth_data.password == options.password.encode())
    # Whether the password came over TLS, implicit or after STARTTLS.
    encrypted = server.transport.get_extra_info("ssl_object") is not None
    with open(os.path.join(folder, "auth.log"), "a") as f:
        f.write("%s %s %s\n" % (mechanism, "ok" if ok else "refused", "tls" if encrypted else "plain"))
    # handled=False: aiosmtpd then answers a refusal itself (535) instead of leaving the client
    # waiting for a reply.
    return AuthResult(success=ok, handled=False)


def server_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


parameters = {"authenticator": authenticate, "auth_require_tls": False}
if options.starttls:
    parameters.update(tls_context=server_context(*options.starttls), require_starttls=True,
                      auth_require_tls=True)
elif options.tls:
    # aiosmtpd's AUTH-after-TLS check knows only STARTTLS; this session is TLS throughout.
    parameters.update(ssl_context=server_context(*options.tls))

probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, **parameters)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
