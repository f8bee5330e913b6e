#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QString>

struct xcb_connection_t;

// Desktop-wide hot keys: the Windows (Super) key with one other key, grabbed on the X11 root
// window through the application's own X connection. Other desktops (Wayland, the offscreen
// platform) offer no such keys to a program, and every registration there fails.
class THotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit THotKeys(QObject *parent = nullptr);
    ~THotKeys() override;

    // Grabs Super + the key named by its X keysym, reported under `name`. False when the
    // desktop offers no hot keys, the key is missing or another program holds it.
    bool Register(const QString &name, quint32 keysym);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void pressed(const QString &name);

private:
    struct Grab {
        QString name;
        quint8 keycode;
    };
    void Ungrab(quint8 keycode);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QList<Grab> m_grabs;
};
