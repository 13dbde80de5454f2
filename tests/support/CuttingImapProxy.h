// A small IMAP proxy in Python for tests: it forwards one client to the server and cuts the
// connection in the middle of the k-th APPEND, as a server that goes away or a broken link does.
// Start it with startPythonServer(process, cuttingImapProxy, {serverPort, k}).
#pragma once

namespace mailtest {

// Forwards one client to the server until the k-th APPEND's literal is 100 bytes in, passes on
// the server's answers for one more second, then closes both sides.
inline const char* cuttingImapProxy = R"(
import select, sys, time
target, k = int(sys.argv[1]), int(sys.argv[2])
server = socket.create_connection(('127.0.0.1', target))
data, sent, cut, until = b'', 0, None, None
while until is None or time.time() < until:
    ready, _, _ = select.select([client, server], [], [], 0.1)
    if server in ready:
        answer = server.recv(65536)
        if not answer:
            break
        client.sendall(answer)
    if client in ready and until is None:
        more = client.recv(65536)
        if not more:
            break
        data += more
        if cut is None:
            at = -1
            for _ in range(k):
                at = data.find(b' APPEND ', at + 1)
                if at < 0:
                    break
            end = data.find(b'\r\n', at) if at >= 0 else -1
            if end >= 0:
                cut = end + 2 + 100
        upto = len(data) if cut is None else min(len(data), cut)
        server.sendall(data[sent:upto])
        sent = upto
        if cut is not None and sent >= cut:
            until = time.time() + 1
client.close()
server.close()
)";

} // namespace mailtest
