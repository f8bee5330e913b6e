#!/usr/bin/env python3
"""A stand-in SMS gateway for testing the programs, run by hand or by the tests on this machine.

It is a test stand-in, not a gateway: it keeps its accounts' passwords in clear in
accounts.txt, so never give it a real account's password.

It keeps its state in plain files in one folder (by default SmsGateway/ beside this script),
re-read on every request so that a person or a test can edit them while it runs:

  accounts.txt        one account a line: user<TAB>password<TAB>balance in tenths of a message
  refused_words.txt   one refused word a line; a text containing one is refused
  delivered.txt       appended by the gateway: time<TAB>user<TAB>number<TAB>text (line breaks
                      in the text written as \\n)
  logins.txt          appended by the gateway for every login that reaches it: time<TAB>user
  forced_codes.txt    lines "Call=code": the next such call answers that code and does nothing
                      else (to watch how the programs take an unusual answer); the line is used up

A message costs ten tenths per number taken. A number is taken when it is eleven digits
beginning with "1"; the others come back as refused numbers.

Requests are POST /<call> with a form-encoded body; answers are form-encoded, always with
"code". Start: smsgateway.py [--folder DIR] [--host 127.0.0.1] [--port 8960] [--cert FILE
--key FILE]; port 0 picks a free one. The first line written is "listening on HOST:PORT".

The programs speak only HTTPS to a gateway whose certificate they can check, so give it a
certificate (PEM) and its key: with --cert and --key it serves HTTPS, without them plain HTTP,
which the programs refuse. For a certificate of your own, make a CA and sign one for the
gateway's address, then name ca.pem in the programs' setting SMS_CA_File:

  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 \\
      -subj "/CN=SMS test CA" -keyout ca.key -out ca.pem
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \\
      -keyout gateway.key -out gateway.csr
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > gateway.ext
  openssl x509 -req -in gateway.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \\
      -extfile gateway.ext -out gateway.pem
"""

import argparse
import os
import re
import secrets
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode

NOT_LOGGED_IN = 10054
PRICE = 10  # tenths of a message per number taken
NUMBER = re.compile(r"^1\d{10}$")


class Gateway:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.sessions = {}  # token -> user
        os.makedirs(folder, exist_ok=True)
        for name in ("accounts.txt", "refused_words.txt", "delivered.txt", "logins.txt", "forced_codes.txt"):
            path = self.path(name)
            if not os.path.exists(path):
                open(path, "a", encoding="utf-8").close()

    def path(self, name):
        return os.path.join(self.folder, name)

    def lines(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return [line.rstrip("\r\n") for line in f]

    def write_lines(self, name, lines):
        tmp = self.path(name + ".tmp")
        with open(tmp, "w", encoding="utf-8") as f:
            f.writelines(line + "\n" for line in lines)
        os.replace(tmp, self.path(name))

    def accounts(self):
        result = {}
        for line in self.lines("accounts.txt"):
            parts = line.split("\t")
            if len(parts) == 3 and parts[0]:
                result[parts[0]] = [parts[1], int(parts[2] or 0)]
        return result

    def save_accounts(self, accounts):
        self.write_lines("accounts.txt", [f"{u}\t{p}\t{b}" for u, (p, b) in accounts.items()])

    def forced(self, call):
        lines = self.lines("forced_codes.txt")
        for i, line in enumerate(lines):
            name, _, code = line.partition("=")
            if name.strip() == call and code.strip().lstrip("-").isdigit():
                del lines[i]
                self.write_lines("forced_codes.txt", lines)
                return int(code)
        return None

    def refused_word(self, text):
        for word in self.lines("refused_words.txt"):
            if word.strip() and word.strip() in text:
                return word.strip()
        return None

    def handle(self, call, args):
        with self.lock:
            if call == "SkInit":
                with open(self.path("logins.txt"), "a", encoding="utf-8") as f:
                    f.write(f"{time.strftime('%Y-%m-%d %H:%M:%S')}\t{args.get('user', '')}\n")
            code = self.forced(call)
            if code is not None:
                return {"code": code}
            method = getattr(self, "call_" + call, None)
            if method is None:
                return {"code": -3}
            return method(args)

    def user_of(self, args):
        return self.sessions.get(args.get("token", ""))

    def call_SkInit(self, args):
        account = self.accounts().get(args.get("user", ""))
        if account is None:
            return {"code": 7010}
        if account[0] != args.get("password", ""):
            return {"code": 7011}
        token = secrets.token_hex(16)
        self.sessions[token] = args["user"]
        return {"code": 0, "token": token}

    def call_SkLogout(self, args):
        self.sessions.pop(args.get("token", ""), None)
        return {"code": 0}

    def call_SkQueryAccu(self, args):
        user = self.user_of(args)
        if user is None or user not in self.accounts():
            return {"code": NOT_LOGGED_IN}
        return {"code": 0, "balance": self.accounts()[user][1]}

    def call_SkCheckContent(self, args):
        if self.user_of(args) is None:
            return {"code": NOT_LOGGED_IN, "answer": "用户未登录"}
        word = self.refused_word(args.get("text", ""))
        if word:
            return {"code": 7035, "answer": f"短信内容含有非法关键字({word})，请修改后再发送"}
        return {"code": 0, "answer": "内容合法"}

    def call_SkMultiSend(self, args):
        user = self.user_of(args)
        if user is None:
            return {"code": -NOT_LOGGED_IN}
        text = args.get("text", "")
        numbers = [n.strip() for n in re.split(r"[\r\n,;]+", args.get("numbers", "")) if n.strip()]
        if not numbers or not text.strip():
            return {"code": -2}
        if self.refused_word(text):
            return {"code": 7035}
        taken = [n for n in numbers if NUMBER.match(n)]
        failed = [n for n in numbers if not NUMBER.match(n)]
        accounts = self.accounts()
        if accounts[user][1] < PRICE * len(taken):
            return {"code": 7020}
        accounts[user][1] -= PRICE * len(taken)
        self.save_accounts(accounts)
        stamp = time.strftime("%Y-%m-%d %H:%M:%S")
        flat = text.replace("\\", "\\\\").replace("\r", "").replace("\n", "\\n")
        with open(self.path("delivered.txt"), "a", encoding="utf-8") as f:
            for number in taken:
                f.write(f"{stamp}\t{user}\t{number}\t{flat}\n")
        return {"code": 7061 if failed else 0, "failed": ",".join(failed)}

    def call_SkModifyPwd(self, args):
        user = self.user_of(args)
        accounts = self.accounts()
        if user is None or user not in accounts:
            return {"code": NOT_LOGGED_IN}
        accounts[user][0] = args.get("password", "")
        self.save_accounts(accounts)
        return {"code": 0}


def make_handler(gateway):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode("utf-8", "replace")
            args = {k: v[0] for k, v in parse_qs(body, keep_blank_values=True).items()}
            answer = gateway.handle(self.path.strip("/"), args)
            data = urlencode(answer).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "application/x-www-form-urlencoded; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, fmt, *args):
            sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), fmt % args))

    return Handler


class TlsServer(ThreadingHTTPServer):
    """Serves HTTPS: each connection's handshake runs on its own thread, so a client that
    stalls or refuses the certificate holds up no other."""

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            sys.stderr.write("%s TLS handshake with %s failed: %s\n" % (time.strftime("%H:%M:%S"),
                                                                       client_address[0], error))
            return
        with request:
            super().finish_request(request, client_address)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--folder", default=os.path.join(here, "SmsGateway"))
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8960)
    parser.add_argument("--cert", help="the gateway's certificate (PEM): serve HTTPS")
    parser.add_argument("--key", help="the certificate's private key (PEM)")
    options = parser.parse_args()
    if bool(options.cert) != bool(options.key):
        parser.error("--cert and --key go together")
    handler = make_handler(Gateway(options.folder))
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(options.cert, options.key)
        server = TlsServer((options.host, options.port), handler, context)
    else:
        server = ThreadingHTTPServer((options.host, options.port), handler)
    host, port = server.server_address[:2]
    print(f"listening on {host}:{port}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
