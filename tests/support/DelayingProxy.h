// Test helper: a TCP relay on 127.0.0.1, run by Debian's Python as a child process, that holds
// every chunk a server sends for a while before passing it on, as a distant server would. What
// it relays is left as it is (TLS included).
#pragma once

#include <QProcess>

class DelayingProxy
{
public:
    // Relays to the port, holding each answer of the server for delayMs.
    DelayingProxy(quint16 upstream, int delayMs)
    {
        proxy_.start("/usr/bin/python3", {"-c", script, QString::number(upstream), QString::number(delayMs / 1000.0)});
        if (proxy_.waitForStarted() && proxy_.waitForReadyRead(10000))
            port_ = quint16(proxy_.readLine().trimmed().toUInt());
    }
    ~DelayingProxy()
    {
        proxy_.kill();
        proxy_.waitForFinished();
    }
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // 0 when it did not start.
    quint16 port() const { return port_; }

private:
    static constexpr const char* script = R"(
import socket, sys, threading, time
upstream, delay = int(sys.argv[1]), float(sys.argv[2])
listener = socket.socket()
listener.bind(('127.0.0.1', 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)
def relay(source, target, hold):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if hold:
                time.sleep(hold)
            target.sendall(data)
    except OSError:
        pass
    finally:
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass
while True:
    client, _ = listener.accept()
    server = socket.create_connection(('127.0.0.1', upstream))
    threading.Thread(target=relay, args=(client, server, 0), daemon=True).start()
    threading.Thread(target=relay, args=(server, client, delay), daemon=True).start()
)";
    QProcess proxy_;
    quint16 port_ = 0;
};
