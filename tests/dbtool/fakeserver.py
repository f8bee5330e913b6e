#!/usr/bin/python3
# A fake PostgreSQL server on 127.0.0.1:<port>, as another account would run it on a port the
# engine freed: it takes TLS when asked (with its own certificate, when given one), then asks
# the client for a password (3: in clear, 5: MD5) and writes, per connection, the hex of every
# byte the client sent after that request, one line each.
import socket
import ssl
import struct
import sys

port, ask = int(sys.argv[1]), int(sys.argv[2])
context = None
if len(sys.argv) > 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])


def read(conn, n):
    data = b''
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            raise EOFError
        data += part
    return data


def packet(conn):
    size = struct.unpack('!I', read(conn, 4))[0]
    return read(conn, size - 4)


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(('127.0.0.1', port))
listener.listen(8)
print('listening', flush=True)
while True:
    conn, _ = listener.accept()
    got = b''
    try:
        body = packet(conn)
        if struct.unpack('!I', body[:4])[0] == 80877103:  # SSLRequest
            if context:
                conn.sendall(b'S')
                conn = context.wrap_socket(conn, server_side=True)
            else:
                conn.sendall(b'N')
            packet(conn)  # the startup message
        request = struct.pack('!I', ask) + (b'salt' if ask == 5 else b'')
        conn.sendall(b'R' + struct.pack('!I', 4 + len(request)) + request)
        conn.settimeout(5)
        while True:
            part = conn.recv(4096)
            if not part:
                break
            got += part
    except Exception:
        pass
    finally:
        conn.close()
    print('got ' + got.hex(), flush=True)
