#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The about page's fetch: one plain HTTP GET of "/" on the about server (its host a setting
// of the build), with a limit on its whole time and a cap on the size of the answer.

// The text between the first `start` and the next `end` after it, both found without regard
// to case; empty when either is missing.
QString ExtractBetween(const QString &text, const QString &start, const QString &end);

// The about server's message as a tray balloon shows it: a balloon (Qt's own, or a desktop
// notifier that reads markup) could take the server's text for markup, so the characters that
// make markup are shown by their full-width look-alikes.
QString BalloonText(const QString &message);

struct TAboutResult {
    bool Success = false;
    QString WebAddress;   // at most 40 characters
    QString AboutAddress; // at most 80 characters
    QString Message;
};

// Reads the markers of the about server's page ("<title>[/.../]" and the description).
TAboutResult ParseAboutPage(const QString &body, const QString &host);

class TGetABout : public QObject {
    Q_OBJECT
public:
    // The whole fetch, however slowly the server answers.
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxBytes = 256 * 1024;

    TGetABout(const QString &host, int port = 80, QObject *parent = nullptr, int limitMs = kTimeoutMs);
    // Starts the fetch; `done` follows once, also on every failure.
    void Start();

signals:
    void done(const TAboutResult &result);

private:
    void Finished();

    QString m_host;
    int m_port;
    int m_limitMs;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
};
