// A TCP port on 127.0.0.1 for a server a test starts.
#pragma once

#include <QTcpServer>

// A port nothing listens on at the moment.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
