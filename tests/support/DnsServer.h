// Test helper: a DNS server on 127.0.0.1 (Debian's python3-dnslib, UDP, a free port) answering
// from fixed zones, given on its standard input. Each name of the zones' lines "name TYPE data" (the data as a zone file
// writes it) gets those records; a name listed as "name SERVFAIL" fails; "name SILENT" is never
// answered; every other name is NXDOMAIN. Each question is written to standard error as
// "name TYPE", one a line.
#pragma once

#include <QProcess>
#include <QString>

// Zones with each kind of answer the check of domains meets: an MX, only an A or an AAAA record, a
// null MX, no record for mail, a server failure, no answer, an IDN domain in its A-label form.
// Every other name is NXDOMAIN (missing.example).
inline const QString domainKindZones = QStringLiteral("has-mx.example MX 10 mx.has-mx.example.\n"
                                                      "only-a.example A 192.0.2.1\n"
                                                      "only-aaaa.example AAAA 2001:db8::1\n"
                                                      "null-mx.example MX 0 .\n"
                                                      "no-records.example TXT \"nothing for mail\"\n"
                                                      "servfail.example SERVFAIL\n"
                                                      "silent.example SILENT\n"
                                                      "xn--bcher-kva.example MX 10 mx.xn--bcher-kva.example.\n");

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
