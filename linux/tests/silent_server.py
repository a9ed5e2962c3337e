#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""A server on 127.0.0.1 that accepts every connection and never answers.

Prints "port N" once it listens; holds each connection open until it is ended.
"""
import socket
import sys

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print("port %d" % listener.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
    print("accepted", flush=True)
    sys.stdout.flush()
