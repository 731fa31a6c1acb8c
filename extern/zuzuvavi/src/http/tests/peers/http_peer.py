"""HTTPS peer for the client's interop tests, over Debian's python3-aiohttp.

Usage: http_peer.py CERT KEY. Listens on 127.0.0.1 with a port the system picks, prints "listening PORT",
then "request METHOD PATH RANGE IF-RANGE" for every request ("-" for an absent header). Ends on SIGTERM.

Paths:
  /hello                 a short text
  /gzip, /deflate        a text sent with that content coding
  /chunked               a text sent in chunks, without a length
  /hop/N                 302 to /hop/N-1 (relative), /hop/0 goes to /hello; /hop307/N keeps the method
  /to-http               302 to plain http://
  /file/VALIDATOR/PLAN   a 1 MiB file. VALIDATOR: etag, weak or modified. The first request is cut after
                         294,912 bytes; a later request with a range is answered by PLAN: resume (206 when the
                         If-Range matches), 503 (once, then as resume) or ignore (200 with the whole file)
"""
import asyncio
import gzip
import signal
import ssl
import sys
import zlib

from aiohttp import web

TEXT = ("Ashveil interop text. " * 400).encode()
FILE = bytes((i * 7 + i // 251) % 256 for i in range(1 << 20))
CUT = 294912
ETAG = '"v1-interop"'
WEAK = 'W/"v1-interop"'
MODIFIED = "Wed, 16 Dec 2026 10:00:00 GMT"

counts = {}


def log(request):
    range_ = request.headers.get("Range", "-")
    if_range = request.headers.get("If-Range", "-")
    print(f"request {request.method} {request.path} {range_} {if_range}", flush=True)


async def hello(request):
    return web.Response(body=b"hello from the peer", content_type="text/plain")


async def coded(request):
    coding = request.match_info["coding"]
    body = gzip.compress(TEXT) if coding == "gzip" else zlib.compress(TEXT)
    return web.Response(body=body, headers={"Content-Encoding": coding, "Content-Type": "text/plain"})


async def chunked(request):
    response = web.StreamResponse(headers={"Content-Type": "text/plain"})
    response.enable_chunked_encoding()
    await response.prepare(request)
    for start in range(0, len(TEXT), 1000):
        await response.write(TEXT[start:start + 1000])
    await response.write_eof()
    return response


async def hop(request):
    n = int(request.match_info["n"])
    kind = request.match_info["kind"]
    target = "/hello" if n == 0 else f"/{kind}/{n - 1}"
    if kind == "hop307":
        raise web.HTTPTemporaryRedirect(target)
    raise web.HTTPFound(target)


async def to_http(request):
    port = request.transport.get_extra_info("sockname")[1]
    return web.Response(status=302, body=b"this page is not the file",
                        headers={"Location": f"http://127.0.0.1:{port}/hello"})


def validator_headers(validator):
    if validator == "etag":
        return {"ETag": ETAG}
    if validator == "weak":
        return {"ETag": WEAK}
    return {"Last-Modified": MODIFIED}


async def file(request):
    validator = request.match_info["validator"]
    plan = request.match_info["plan"]
    count = counts.get(request.path, 0) + 1
    counts[request.path] = count
    headers = validator_headers(validator)
    range_ = request.headers.get("Range")
    if count == 1:
        response = web.StreamResponse(headers={**headers, "Content-Length": str(len(FILE))})
        await response.prepare(request)
        await response.write(FILE[:CUT])
        await response.drain()
        request.transport.close()
        return response
    if range_ is None or plan == "ignore":
        return web.Response(body=FILE, headers=headers)
    if plan == "503" and count == 2:
        return web.Response(status=503, body=b"Service Unavailable, try later")
    if_range = request.headers.get("If-Range")
    strong = headers.get("ETag", "") if not headers.get("ETag", "").startswith("W/") else None
    if if_range is not None and if_range not in (strong, headers.get("Last-Modified")):
        return web.Response(body=FILE, headers=headers)
    start = int(range_.split("=")[1].split("-")[0])
    if start >= len(FILE):
        return web.Response(status=416, headers={**headers, "Content-Range": f"bytes */{len(FILE)}"})
    return web.Response(status=206, body=FILE[start:],
                        headers={**headers, "Content-Range": f"bytes {start}-{len(FILE) - 1}/{len(FILE)}"})


@web.middleware
async def logged(request, handler):
    log(request)
    return await handler(request)


async def main(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    app = web.Application(middlewares=[logged])
    app.add_routes([
        web.get("/hello", hello),
        web.get("/{coding:gzip|deflate}", coded),
        web.get("/chunked", chunked),
        web.get("/{kind:hop|hop307}/{n:[0-9]+}", hop),
        web.get("/to-http", to_http),
        web.get("/file/{validator}/{plan}", file),
    ])
    runner = web.AppRunner(app, access_log=None)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0, ssl_context=context)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    print(f"listening {port}", flush=True)
    stop = asyncio.get_running_loop().create_future()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set_result, None)
    await stop
    await runner.cleanup()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2]))
