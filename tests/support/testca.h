#pragma once

// A throwaway certificate authority made with the openssl command at test time, and the
// server certificates it signs: how the tests stand up a gateway whose certificate the
// programs can check.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestCa {
public:
    // Throws when the openssl command fails.
    TestCa();

    // The CA's certificate (PEM), the file a client trusts.
    QString certificateFile() const { return m_folder.filePath(QStringLiteral("ca.pem")); }

    struct Server {
        QString certificate, key; // PEM files
    };
    // A server certificate signed by this CA for `altNames` ("IP:127.0.0.1,DNS:localhost").
    Server issue(const QString &name, const QString &altNames);

private:
    void openssl(const QStringList &arguments) const;

    QTemporaryDir m_folder;
};
