#pragma once

// The on-screen keyboard of both touch programs: an always-on-top tool window of large keys that
// never takes the focus. A tap sends the key's press and release, with the latched modifiers
// and the character a US layout gives, to this program's focused control; no key ever leaves
// the program.

#include <QPointer>
#include <QWidget>

class QToolButton;

class Tfrmtouch : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmtouch(QWidget *parent = nullptr);
    ~Tfrmtouch() override;

    // Keys by their caption as first shown ("a", "1", "Shift", "← Back", "Esc", ...).
    QToolButton *Key(const QString &caption) const;

    // What a tagged key does (the tag of the key table).
    void SpeedBtnKeyClick(int tag);
    void BitBtnCapsMouseUp();
    void SpeedBtn58Click(); // F-key mode

    bool ShiftLatched() const { return m_shift != 0; }
    bool CapsLock() const { return m_caps; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addKey(const QString &caption, int tag, int x, int y, int width);
    void send(int key, const QString &text);
    void releaseStep();
    void latch(int &state, int tag, QToolButton *button);
    void updateCaptions();

    QList<QToolButton *> m_keys;
    int m_shift = 0, m_alt = 0, m_ctrl = 0, m_win = 0;
    bool m_fKeys = false;
    bool m_caps = false;
    bool m_numKey = false;
    QString m_tapped; // the caption of the letter key tapped
    // The window that was active before a tap; given back the activation if the keyboard takes it.
    QPointer<QWidget> m_lastActive;
};

// Opens the keyboard (one at a time) at `point`, the bottom-left corner of the edit to type
// into, in screen coordinates: HallOrder's just below it, HallQuick's with its bottom 40 pixels
// above it; never further right than the screen width less 774.
void ShowTouchKeyboard(const QPoint &point);
// The keyboard when one is open.
Tfrmtouch *TouchKeyboard();
