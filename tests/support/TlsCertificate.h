// A self-signed certificate for the TLS servers tests start on 127.0.0.1, made with openssl.
#pragma once

#include <QProcess>
#include <QString>

struct TlsCertificate {
    QString certificate; // PEM; also what an account trusts through its CertificateFile
    QString key;         // PEM, unencrypted

    // Makes a key and a certificate for "localhost" and 127.0.0.1 in the folder; empty paths
    // when openssl fails.
    static TlsCertificate make(const QString& folder, const QString& name = QStringLiteral("server"))
    {
        const TlsCertificate made{folder + '/' + name + ".crt", folder + '/' + name + ".key"};
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                       "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", made.key, "-out",
                       made.certificate});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return {};
        return made;
    }
    bool valid() const { return !certificate.isEmpty(); }
};
