/*
 * Grabs Super key combinations on the X11 root window and turns their key presses into the pressed
 * signal. Register finds the key code for a keysym, grabs it once per lock-key state and records
 * it under a name. Qt then passes native events to nativeEventFilter, which looks the key code up
 * in those records. Without an X11 connection m_connection stays null, no filter is installed and
 * Register fails.
 */
#include "dbtool/hotkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The key is meant whatever Caps Lock and Num Lock (Mod2 on the usual layouts) stand at.
const quint16 kIgnoredModifiers[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// xcb allocates replies and errors with malloc, so they must be released with free, not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The first key code that carries `keysym` in the keyboard's current mapping; 0 when none.
xcb_keycode_t KeycodeOf(xcb_connection_t *connection, quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    // X key codes lie between 8 and 255, so the count is at most 248 and fits the quint8 of the
    // request.
    const int count = setup->max_keycode - first + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), quint8(count)), nullptr));
    if (!mapping)
        return 0;
    // The table is flat, with perCode entries for each key: with 7 per key, the entries of the
    // third key start at index 14.
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int k = 0; k < perCode; ++k)
            if (syms[code * perCode + k] == keysym)
                return xcb_keycode_t(first + code);
    return 0;
}

} // namespace

THotKeys::THotKeys(QObject *parent) : QObject(parent)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

THotKeys::~THotKeys()
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab &g : std::as_const(m_grabs))
        Ungrab(g.keycode);
    // Ungrab requests are only queued; the flush sends them to the server.
    xcb_flush(m_connection);
}

bool THotKeys::Register(const QString &name, quint32 keysym)
{
    if (!m_connection)
        return false;
    const xcb_keycode_t keycode = KeycodeOf(m_connection, keysym);
    if (keycode == 0)
        return false;
    // Checked requests: a key another client holds answers BadAccess here, not later.
    for (const quint16 extra : kIgnoredModifiers) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_4 | extra, keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A grab counts only when all four lock states succeed, so a failure also releases those
        // already taken for this key.
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)}) {
            Ungrab(keycode);
            xcb_flush(m_connection);
            return false;
        }
    }
    m_grabs.append({name, keycode});
    return true;
}

void THotKeys::Ungrab(quint8 keycode)
{
    for (const quint16 extra : kIgnoredModifiers)
        xcb_ungrab_key(m_connection, keycode, m_root, XCB_MOD_MASK_4 | extra);
}

bool THotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client and isn't part of the type.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    if (key->event != m_root)
        return false;
    // Lock bits are removed before comparing: Super with Num Lock arrives as 0x50 and becomes
    // 0x40, while Super with Shift stays different and is ignored.
    const quint16 modifiers = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const Grab &g : std::as_const(m_grabs))
        if (g.keycode == key->detail && modifiers == XCB_MOD_MASK_4) {
            emit pressed(g.name);
            return true;
        }
    return false;
}
