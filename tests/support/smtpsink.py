"""A mailbox on loopback for the backup mail tests: an SMTP server with AUTH LOGIN.

    smtpsink.py FOLDER USER PASSWORD

Prints its port on the first line, then serves until its standard input closes. Each message
is saved as FOLDER/N/ with message.eml, subject.txt, body.txt and its attachments under their
own names; every login attempt is appended to FOLDER/auth.log as "MECHANISM ok|refused".
"""
import email
import email.header
import email.policy
import os
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1:4]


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
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
          and auth_data.password == password.encode())
    with open(os.path.join(folder, "auth.log"), "a") as f:
        f.write("%s %s\n" % (mechanism, "ok" if ok else "refused"))
    return AuthResult(success=ok)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                        auth_require_tls=False)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
