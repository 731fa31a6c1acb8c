"""WebSocket peer for the client's interop tests, over Debian's python3-websockets.

Usage: ws_peer.py CERT KEY. Listens on 127.0.0.1 with a port the system picks and TLS from the given files,
prints "listening PORT", then one line "closed PATH CODE REASON" for every connection that ends (the code
and reason of the Close frame the client sent; 1006 when none came). Ends on SIGTERM.

Paths:
  /echo             sends every message back as it came
  /fragments        sends a text and a binary message in fragments, pings and reports the pong
  /close/CODE       closes with CODE and reason "bye"
  /raw/HEX          writes the bytes HEX as they stand (frames the library would never send)
  /quiet            waits for the client
"""
import asyncio
import signal
import ssl
import sys

import websockets


async def handle(ws, path=None):
    path = ws.path
    try:
        if path == "/echo":
            async for message in ws:
                await ws.send(message)
        elif path == "/fragments":
            await ws.send(["frag", "men", "ted"])
            await ws.send([b"\x00\x01", b"", b"\x02\x03"])
            pong = await ws.ping(b"are you there")
            await asyncio.wait_for(pong, 5)
            await ws.send("pong seen")
            await ws.wait_closed()
        elif path.startswith("/close/"):
            await ws.close(int(path[len("/close/"):]), "bye")
        elif path.startswith("/raw/"):
            ws.transport.write(bytes.fromhex(path[len("/raw/"):]))
            await ws.wait_closed()
        else:
            await ws.wait_closed()
    except websockets.ConnectionClosed:
        pass
    finally:
        await ws.wait_closed()
        reason = ws.close_reason if ws.close_reason else "-"
        print(f"closed {path} {ws.close_code} {reason}", flush=True)


async def main(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    stop = asyncio.get_running_loop().create_future()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set_result, None)
    async with websockets.serve(handle, "127.0.0.1", 0, ssl=context, max_size=None, ping_interval=None,
                                close_timeout=2) as server:
        port = server.sockets[0].getsockname()[1]
        print(f"listening {port}", flush=True)
        await stop


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2]))
