#!/usr/bin/env python3
"""A display that does not answer at first: a socket for display :PROXY in front of the real
display :REAL that closes its first N connections as soon as they arrive (what a client
sees from a display too busy to answer) and passes every later one through. Prints "ready"
once it listens; writes each refusal as a line "refused" to stderr; runs until killed.
Only the standard library.
Usage: refusing_display.py REAL PROXY N   (display numbers, without the colon)"""
import os
import signal
import socket
import sys
import threading

SOCKET_FOLDER = "/tmp/.X11-unix"


def pass_through(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, real_path):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.connect(real_path)
    except OSError:
        client.close()
        return
    for source, sink in ((client, server), (server, client)):
        threading.Thread(target=pass_through, args=(source, sink), daemon=True).start()


def main():
    real, proxy, refusals = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # A kill ends the server through the finally below, which removes its socket.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    real_path = os.path.join(SOCKET_FOLDER, "X" + real)
    path = os.path.join(SOCKET_FOLDER, "X" + proxy)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(16)
    print("ready", flush=True)
    try:
        while True:
            client, _ = listener.accept()
            if refusals > 0:
                refusals -= 1
                client.close()
                print("refused", file=sys.stderr, flush=True)
                continue
            serve(client, real_path)
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
