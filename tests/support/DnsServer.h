// Test helper: a DNS server on 127.0.0.1 (Debian's python3-dnslib, UDP, a free port) answering
// from fixed zones, given on its standard input. Each name of the zones' lines "name TYPE data" (the data as a zone file
// writes it) gets those records; a name listed as "name SERVFAIL" fails; "name SILENT" is never
// answered; every other name is NXDOMAIN. Each question is written to standard error as
// "name TYPE", one a line.
#pragma once

#include <QProcess>
#include <QString>

inline quint16 startDnsServer(QProcess& server, const QString& zones)
{
    const QString script = QStringLiteral(R"(
import sys, socket
from dnslib import DNSRecord, RR, QTYPE, RCODE
zones = {}
for line in sys.stdin.read().splitlines():
    parts = line.split(None, 2)
    if parts:
        zones.setdefault(parts[0].lower().rstrip('.') + '.', []).append(parts[1:])
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(('127.0.0.1', 0))
print(sock.getsockname()[1], flush=True)
while True:
    data, peer = sock.recvfrom(4096)
    request = DNSRecord.parse(data)
    name = str(request.q.qname).lower()
    print(name, QTYPE[request.q.qtype], file=sys.stderr, flush=True)
    reply = request.reply()
    entries = zones.get(name)
    if entries is None:
        reply.header.rcode = RCODE.NXDOMAIN
    elif ['SILENT'] in entries:
        continue
    elif ['SERVFAIL'] in entries:
        reply.header.rcode = RCODE.SERVFAIL
    else:
        for kind, value in entries:
            if QTYPE.reverse[kind] == request.q.qtype:
                reply.add_answer(*RR.fromZone(name + ' 60 IN ' + kind + ' ' + value))
    sock.sendto(reply.pack(), peer)
)");
    server.start("/usr/bin/python3", {"-c", script});
    server.write(zones.toUtf8());
    server.closeWriteChannel();
    if (!server.waitForReadyRead(10000))
        return 0;
    return server.readLine().trimmed().toUShort();
}
